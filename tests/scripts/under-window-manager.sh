#!/usr/bin/env bash
# Runs the window tests on a real X display with a window manager, as an operator's desktop has:
# a virtual display (Xvfb) with openbox, the test program drawing through X (xcb). There the window
# manager, not Qt, decides the buttons of a window's frame.
# usage: under-window-manager.sh TEST_PROGRAM [GTEST_FILTER]
set -u
tests=$1
filter=${2:-'WindowOpeningTest.FixedSize*:WindowOpeningTest.Nothing*:WindowOpeningTest.TheText*:FormSizeTest.*:frmSplashTest.TheNotice*:ArchiverTest.TheResultBox*:ArchiverTest.TheArchivers*'}
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/setup.sh installs it)"; exit 77; }
done
# The server picks a display number no other server on the machine has (other test runs may have
# displays of their own) and writes it to the file once it listens.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 300); do [ -s "$number_file" ] && break; sleep 0.1; done
display=":$(tr -dc '0-9' <"$number_file")"
rm -f "$number_file"
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 1 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
xprop -root >/dev/null 2>&1 || { echo "the virtual display did not start"; exit 1; }
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# The window manager is ready once it announces itself on the root window.
for _ in $(seq 1 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { echo "openbox did not start"; exit 1; }
QT_QPA_PLATFORM=xcb ORVANE_TEST_WM=1 "$tests" --gtest_filter="$filter" "${@:3}"
