#!/usr/bin/env bash
# Runs the window tests on a real X display with a window manager, as an operator's desktop has:
# a virtual display (Xvfb) with openbox, the test program drawing through X (xcb). There the window
# manager, not Qt, decides the buttons of a window's frame.
# usage: under-window-manager.sh TEST_PROGRAM [GTEST_FILTER] [TEST_PROGRAM_ARGS...]
set -u
tests=$1
filter=${2:-'WindowOpeningTest.FixedSize*:WindowOpeningTest.Nothing*:WindowOpeningTest.TheText*:FormSizeTest.*:frmSplashTest.TheNotice*:ArchiverTest.TheResultBox*:ArchiverTest.TheArchivers*'}
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/setup.sh installs it)"; exit 77; }
done
work=$(mktemp -d)
xvfb=
wm=
stop_display() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  wm=
  xvfb=
}
trap 'stop_display; rm -rf "$work"' EXIT

# Runs the command every tenth of a second until it succeeds or the seconds have passed.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}
number_written() { [ -s "$work/number" ]; }
display_answers() { xprop -root >/dev/null 2>&1; }
wm_announced_or_gone() { wm_announced || ! kill -0 "$wm" 2>/dev/null; }
wm_announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Starts a virtual display and openbox on it; says why when either does not come up. The server picks
# a display number no other server on the machine has (other test runs may have displays of their
# own) and writes it to the file once it listens.
start_display() {
  : >"$work/number"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/number" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  wait_until 10 number_written || { echo "the virtual display did not start:"; cat "$work/xvfb.log"; return 1; }
  export DISPLAY=":$(tr -dc '0-9' <"$work/number")"
  wait_until 5 display_answers || { echo "the virtual display $DISPLAY does not answer:"; cat "$work/xvfb.log"; return 1; }
  if wm_announced; then
    echo "another window manager already runs on $DISPLAY"
    return 1
  fi
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm=$!
  # The window manager is ready once it announces itself on the root window.
  wait_until 10 wm_announced_or_gone && wm_announced && return 0
  if kill -0 "$wm" 2>/dev/null; then
    echo "openbox on $DISPLAY did not announce itself within 10 s:"
  else
    wait "$wm"
    echo "openbox on $DISPLAY ended at once (exit $?):"
  fi
  cat "$work/openbox.log"
  return 1
}

started=
for _ in 1 2; do
  if start_display; then started=1; break; fi
  stop_display
done
if [ -z "$started" ]; then
  # The same window tests run on the offscreen platform in the main suite; this run adds only what a
  # window manager changes, and a machine that cannot run one cannot show it.
  echo "skipped: no window manager could be started on a virtual display here"
  exit 77
fi
QT_QPA_PLATFORM=xcb ORVANE_TEST_WM=1 "$tests" --gtest_filter="$filter" "${@:3}"
