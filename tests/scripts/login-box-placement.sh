#!/usr/bin/env bash
# The program as an operator starts it on a busy desktop: the real program, freshly started on a
# display with a window manager (openbox) while busy processes take the processors, making its year
# file and its postal codes as it starts. Enter on the empty log-in opens a box; it must stand over the log-in as the display shows
# them, read from the display itself (xwininfo, xprop), and stay there while it is open:
#   - as it opens, over where the log-in really stands (its frame is moved by another client just
#     before, behind the window manager's back, as a busy manager's framing leaves it);
#   - after the log-in itself is moved.
# A box a program moves for the operator, or the operator drags with the mouse, stays where it was
# put. A first start's notice (no owner) stands in the middle of the screen.
# usage: login-box-placement.sh BUILD_DIR [BURNERS]
# A fresh installation every run, started on a fresh display by a user with no settings yet.
set -u
if [ "${1:-}" != "--on-display" ]; then
  for tool in Xvfb openbox xprop xwininfo xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/setup.sh installs it)"; exit 77; }
  done
  build=$(cd "$1" && pwd)
  here=$(cd "$(dirname "$0")" && pwd)
  burners=()
  trap 'kill "${burners[@]}" 2>/dev/null; wait 2>/dev/null' EXIT
  # Processors kept busy for as long as the start takes, as on a desk running other programs.
  for ((i = 0; i < ${2:-2}; ++i)); do
    ( end=$((SECONDS + 10)); while [ "$SECONDS" -lt "$end" ]; do :; done ) &
    burners+=($!)
  done
  # A window that vanished while it was read gives no result either way: the program is started once
  # more, afresh on a fresh display. A second time is no chance of the moment.
  for attempt in 1 2; do
    bash "$here/under-window-manager.sh" --run bash "$0" --on-display "$build"
    status=$?
    [ "$status" -eq 3 ] || exit "$status"
  done
  echo "FAILED: a window vanished in both starts"
  exit 1
fi

# A fresh installation every start: the program finds everything beside itself.
app=$(mktemp -d) || exit 1
trap 'rm -rf "$app"' EXIT
cp -r "$2/app/." "$app/" || exit 1
ln -f "$2/orvane" "$app/orvane" 2>/dev/null || cp "$2/orvane" "$app/orvane" || exit 1
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
# A window that is gone while it is read makes the run no result either way: the caller starts afresh.
vanished() { echo "vanished: $*"; tail -n 20 "$app/program.log"; exit 3; }

# The outer frame of a window as the display shows it, "x y width height", and its own size, in frame
# and client: none before the window manager has framed it or once the window is gone. Read with the
# shell's own means, and the frame's edges once a window: on a busy machine every process started to
# read a line is dear.
declare -A edges
read_window() {
  local line x= y= w= h= shown=
  frame=
  client=
  while IFS= read -r line; do
    case $line in
      *"Absolute upper-left X:"*) x=${line##*: } ;;
      *"Absolute upper-left Y:"*) y=${line##*: } ;;
      "  Width:"*) w=${line##*: } ;;
      "  Height:"*) h=${line##*: } ;;
      *"Map State: IsViewable"*) shown=1 ;;
    esac
  done < <(xwininfo -id "$1" 2>/dev/null)
  [ -n "$shown" ] && [ -n "$x" ] || return 1
  if [ -z "${edges[$1]:-}" ]; then
    [[ $(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) =~ =\ *([0-9]+),\ *([0-9]+),\ *([0-9]+),\ *([0-9]+) ]] || return 1
    edges[$1]="${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
  fi
  local l r t b
  read -r l r t b <<<"${edges[$1]}"
  frame="$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
  client="$w $h"
}
describe() { read -r x y w h <<<"$1"; echo "${x},${y} ${w}x${h}"; }
# Whether the first frame's middle is the second's, to a pixel or two of rounding.
centred() {
  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah <<<"$1"
  read -r bx by bw bh <<<"$2"
  local dx=$(((2 * ax + aw) - (2 * bx + bw))) dy=$(((2 * ay + ah) - (2 * by + bh)))
  [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ]
}
screen=$(xwininfo -root | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print 0, 0, w, h }')

pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$app"; }
trap cleanup EXIT

# The program's window standing for the given one (transient for it), shown or not yet: the box.
box_for() {
  local w
  for w in $(xdotool search --pid "$pid" 2>/dev/null); do
    [[ $(xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null) =~ \#\ (0x[0-9a-f]+) ]] || continue
    [ "$((BASH_REMATCH[1]))" -eq "$1" ] && { echo "$w"; return 0; }
  done
  return 1
}
# Both frames, box and owner, as the display has them now; a vanished one ends the run as no result.
frames() {
  read_window "$box" || vanished "the box, $1"
  b=$frame
  read_window "$login" || vanished "the log-in, $1"
  o=$frame
}
# Whether the box stands over the log-in, and still a moment later.
stays_over() {
  for _ in 1 2; do
    frames "$1"
    centred "$b" "$o" || { fail "$1: box at $(describe "$b") over $(describe "$o")"; return 1; }
    sleep 0.1
  done
}
# Whether the box comes back over the log-in within three seconds, and then stays.
comes_back_over() {
  local deadline=$((SECONDS + 3))
  while [ "$SECONDS" -le "$deadline" ]; do
    frames "$1"
    centred "$b" "$o" && { stays_over "$1"; return; }
    sleep 0.05
  done
  fail "$1: box at $(describe "$b") over $(describe "$o")"
}

ASAN_OPTIONS=detect_leaks=0 "$app/orvane" >"$app/program.log" 2>&1 &
pid=$!

# The first start's notice, told by its title, then the log-in: a frameless tool window of the
# log-in's size (the program's main window, once the log-in has closed, is neither).
login=
lost=
notice=
pressed=0
deadline=$((SECONDS + 40))
find_login() {
  # A log-in that went before its box showed and none shown anew: the program went past it.
  [ -n "$login" ] && deadline=$((SECONDS + 5)) && lost=1
  login=
  while [ -z "$login" ] && [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || break
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      read_window "$w" || continue
      if [ "$w" = "$notice" ]; then
        # Still there: a key that came before the notice could take it is pressed again, as an
        # operator would, but only long after the first, so that it cannot fall on the log-in.
        [ "$SECONDS" -ge "$((pressed + 4))" ] && { xdotool key --window "$w" Return 2>/dev/null; pressed=$SECONDS; }
      elif [ -z "$notice" ] && [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "우편번호 업그레이드" ]; then
        # The first start's notice has no owner: the middle of the screen.
        notice=$w
        sleep 0.2
        read_window "$w" && ! centred "$frame" "$screen" \
          && fail "the first start's notice at $(describe "$frame") on a screen $(describe "$screen")"
        xdotool key --window "$w" Return 2>/dev/null
        pressed=$SECONDS
      elif [ "$client" = "356 230" ] && [[ $(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null) = *_UTILITY* ]]; then
        login=$w
        return 0
      fi
    done
    sleep 0.05
  done
  [ -n "$lost" ] && vanished "the log-in, before its box showed"
  echo "FAILED: no log-in window within 40 s (notice: ${notice:-none})"
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do echo "shown: $(xdotool getwindowname "$w")"; done
  cat "$app/program.log"
  exit 1
}

# Enter on the log-in, its frame moved just before. Should the log-in's window be gone before its box
# shows (shown anew), the new one is taken.
box=
while [ -z "$box" ]; do
  find_login
  # A key meant for the notice that fell on the log-in has opened its box before the frame was moved.
  box_for "$login" >/dev/null && vanished "a box over the log-in before Enter was pressed"
  read -r lx ly lw lh <<<"$frame"
  # The window manager's frame around the log-in is moved behind the window manager's back.
  parent=$(xwininfo -children -id "$login" 2>/dev/null | awk '/Parent window id:/ { print $4 }')
  [ -n "$parent" ] || continue
  xdotool windowmove "$parent" $((lx - 150)) $((ly - 120)) 2>/dev/null
  # The first Enter once the log-in holds the focus, as an operator presses it.
  for _ in $(seq 20); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$login" ] && break
    sleep 0.05
  done
  # A key that came before the log-in could take it is pressed again, as an operator would, but never
  # once the box is there, shown or not yet (the key would close it), and only seconds after the
  # last, long after the program could have taken it.
  pressed=-10
  until=$((SECONDS + 15))
  while [ "$SECONDS" -lt "$until" ]; do
    read_window "$login" || break
    if box=$(box_for "$login"); then
      read_window "$box" && break
    elif [ "$SECONDS" -ge "$((pressed + 4))" ]; then
      xdotool key --window "$login" Return 2>/dev/null
      pressed=$SECONDS
    fi
    box=
    sleep 0.05
  done
  [ "$SECONDS" -lt "$until" ] || break
done
[ -n "$box" ] || { echo "FAILED: no box over the log-in within 15 s"; exit 1; }
sleep 0.2
stays_over "as it opens"

# The log-in is moved: its box goes along.
xdotool windowmove "$login" 200 150 2>/dev/null
comes_back_over "after the log-in moved"

# A program moves the box for the operator: it stays there.
xdotool windowmove "$box" 20 30 2>/dev/null
sleep 0.4
frames "after a program moved it"
moved=$b
sleep 0.4
frames "a while after a program moved it"
{ centred "$b" "$o" || [ "$b" != "$moved" ]; } && fail "the box a program moved stands at $(describe "$b"), not where it was put"

# The operator drags the box by its title: it stays where it was dropped.
frames "before the drag"
read -r bx by bw bh <<<"$b"
xdotool mousemove --sync $((bx + bw / 2)) $((by + 8)) mousedown 1
for step in 1 2 3 4; do xdotool mousemove --sync $((bx + bw / 2 + 40 * step)) $((by + 8 + 25 * step)); sleep 0.05; done
xdotool mouseup 1
sleep 0.4
frames "after the drag"
[ "$b" = "$moved" ] && fail "the box the operator dragged did not move"
centred "$b" "$o" && fail "the box the operator dragged went back over the log-in"

[ "$failures" -eq 0 ] && echo "the box stood over the log-in"
exit $((failures > 0))
