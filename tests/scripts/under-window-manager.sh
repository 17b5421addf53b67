#!/usr/bin/env bash
# Runs the window tests on a real X display with a window manager, as an operator's desktop has:
# a virtual display (Xvfb) with openbox, the test program drawing through X (xcb). There the window
# manager, not Qt, decides the buttons of a window's frame and where a window finally stands.
# usage: under-window-manager.sh TEST_PROGRAM [GTEST_FILTER] [TEST_PROGRAM_ARGS...]
#        under-window-manager.sh --run COMMAND [ARGS...]   (any command; its exit status counts and
#                                                          is passed on)
# With ORVANE_WM_STARTS=n in the environment the run is made n times, each on a fresh display with a
# fresh openbox and a fresh test program, as an operator's desktop starts afresh.
#
# Skipped (77) only where the tools are missing. A display or window manager that does not come up,
# or a filter that matches no test, fails the run and says why: a run that shows nothing must not
# pass for one that showed the windows right.
set -u
command=()
if [ "$1" = "--run" ]; then
  shift
  command=("$@")
  set -- "$1"
fi
tests=$1
filter=${2:-'WindowOpeningTest.FixedSize*:WindowOpeningTest.Nothing*:WindowOpeningTest.TheText*:FormSizeTest.*:frmSplashTest.TheNotice*:ArchiverTest.TheResultBox*:ArchiverTest.TheArchivers*:MessageService.UnderAWindowManager*'}
starts=${ORVANE_WM_STARTS:-1}
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/setup.sh installs it)"; exit 77; }
done

work=$(mktemp -d) || { echo "no temporary folder could be made"; exit 1; }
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

# openbox and the test program get folders of their own: a CI user may have no home, a home that is
# not writable, or an openbox configuration of its own there (another theme, other placement rules).
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME/openbox" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset SESSION_MANAGER DESKTOP_STARTUP_ID
# The system's own configuration, as a fresh desktop has it; a small one where the system has none
# (openbox then still runs, on its built-in theme).
config="$work/rc.xml"
if [ -r /etc/xdg/openbox/rc.xml ]; then
  cp /etc/xdg/openbox/rc.xml "$config"
else
  cat >"$config" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
</openbox_config>
EOF
fi

# Runs the command every fiftieth of a second until it succeeds or the seconds (by the clock) have
# passed: thirty-odd runs each wait here for their display and window manager.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.02
  done
}
display_answers() { xprop -root >/dev/null 2>&1; }
xvfb_alive() { kill -0 "$xvfb" 2>/dev/null; }
wm_announced_or_gone() { wm_announced || ! kill -0 "$wm" 2>/dev/null; }
wm_announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Starts a virtual display and openbox on it; says why when either does not come up. The server picks
# a display number no other server on the machine has (other test runs have displays of their own)
# and writes it to the file once it listens. It does not reset when its last client leaves: the probe
# that asks whether it answers is such a client, and openbox connecting during that reset could not
# open the display. Its fonts are its own built-in ones, so a machine without the X font packages
# still starts it. Keys do not repeat: a key a busy machine holds down between its press and its
# release would otherwise fall, repeated, on whatever window comes next.
start_display() {
  # The number comes through a pipe, read as soon as the server writes it; a server that ends first
  # closes the pipe, and the read ends with it.
  rm -f "$work/number"
  mkfifo "$work/number" || return 1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -fp built-ins -r -ardelay 30000 \
    3>"$work/number" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  local number=
  read -r -t 15 number <"$work/number"
  number=$(printf '%s' "$number" | tr -dc '0-9')
  if [ -z "$number" ]; then
    if xvfb_alive; then echo "the virtual display did not start within 15 s:"; else echo "the virtual display ended at once:"; fi
    cat "$work/xvfb.log"
    ls -ld /tmp/.X11-unix 2>&1
    return 1
  fi
  export DISPLAY=":$number"
  wait_until 10 display_answers || { echo "the virtual display $DISPLAY does not answer:"; cat "$work/xvfb.log"; return 1; }
  if wm_announced; then
    echo "another window manager already runs on $DISPLAY"
    return 1
  fi
  openbox --sm-disable --config-file "$config" >"$work/openbox.log" 2>&1 &
  wm=$!
  # The window manager is ready once it announces itself on the root window.
  wait_until 15 wm_announced_or_gone && wm_announced && return 0
  if kill -0 "$wm" 2>/dev/null; then
    echo "openbox on $DISPLAY did not announce itself within 15 s:"
  else
    wait "$wm"
    echo "openbox on $DISPLAY ended at once (exit $?):"
  fi
  cat "$work/openbox.log"
  xvfb_alive || { echo "the virtual display had ended:"; cat "$work/xvfb.log"; }
  return 1
}

status=0
for ((start = 1; start <= starts; ++start)); do
  started=
  # A second display is tried before giving up: one server or window manager may fail by a cause of
  # the moment (a display number taken in between, a machine briefly overloaded).
  for attempt in 1 2; do
    if start_display; then started=1; break; fi
    stop_display
    echo "(attempt $attempt of 2)"
  done
  if [ -z "$started" ]; then
    echo "no window manager could be started on a virtual display (start $start of $starts)"
    exit 1
  fi
  if ((${#command[@]})); then
    QT_QPA_PLATFORM=xcb "${command[@]}" || status=$?
    stop_display
    continue
  fi
  QT_QPA_PLATFORM=xcb ORVANE_TEST_WM=1 "$tests" --gtest_filter="$filter" "${@:3}" 2>&1 | tee "$work/run.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  stop_display
  # The filter must name tests, else the run would pass having shown nothing.
  if ! grep -Eq '^\[==========\] [1-9][0-9]* tests? from' "$work/run.log"; then
    echo "no test matches the filter '$filter'"
    exit 1
  fi
done
exit "$status"
