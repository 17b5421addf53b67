#!/usr/bin/env bash
# The program as an operator starts it on a busy desktop: the real program, freshly started on a
# display with a window manager (openbox) while busy processes take the processors, making its year
# file and its postal codes as it starts. Enter on the empty log-in opens a box; it must stand over the log-in as the display shows
# them, read from the display itself (xwininfo, xprop), and stay there while it is open:
#   - as it opens, over where the log-in really stands (its frame is moved by another client just
#     before, behind the window manager's back, as a busy manager's framing leaves it);
#   - after the window manager puts the box elsewhere late, long after it showed;
#   - after the log-in itself is moved.
# A box the operator drags with the mouse stays where it was dropped. A first start's notice (no
# owner) stands in the middle of the screen.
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
  app=$(mktemp -d) || exit 1
  trap 'kill "${burners[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$app"' EXIT
  # The program finds everything beside itself.
  cp -r "$build/app/." "$app/" || exit 1
  ln -f "$build/orvane" "$app/orvane" 2>/dev/null || cp "$build/orvane" "$app/orvane" || exit 1
  # Processors kept busy for as long as the start takes, as on a desk running other programs.
  for ((i = 0; i < ${2:-2}; ++i)); do
    ( end=$((SECONDS + 30)); while [ "$SECONDS" -lt "$end" ]; do :; done ) &
    burners+=($!)
  done
  bash "$here/under-window-manager.sh" --run bash "$0" --on-display "$app"
  exit $?
fi

app=$2
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# The outer frame of a window as the display shows it: "x y width height", or nothing before the
# window manager has framed it. Read with the shell's own means: on a busy machine every process
# started to read a line is dear.
frame_of() {
  local line x= y= w= h= shown= extents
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
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null)
  [[ $extents =~ =\ *([0-9]+),\ *([0-9]+),\ *([0-9]+),\ *([0-9]+) ]] || return 1
  local l=${BASH_REMATCH[1]} r=${BASH_REMATCH[2]} t=${BASH_REMATCH[3]} b=${BASH_REMATCH[4]}
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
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
# The owner's frame; "screen" for the whole screen.
owner_frame() {
  if [ "$1" = screen ]; then
    xwininfo -root | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print 0, 0, w, h }'
  else
    frame_of "$1"
  fi
}

pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; }
trap cleanup EXIT

# Waits (up to the seconds given) for a shown, framed window of the program other than those named.
# Prints its id.
shown_window() {
  local seconds=$1 deadline w skip
  shift
  deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      skip=
      for other in "$@"; do [ "$w" = "$other" ] && skip=1; done
      [ -z "$skip" ] && frame_of "$w" >/dev/null && { echo "$w"; return 0; }
    done
    sleep 0.05
  done
  return 1
}

# Whether the box stands over its owner for the next half second or so, sampled every fifth.
stays_over() {
  local box=$1 owner=$2 what=$3 b o
  for _ in 1 2 3; do
    b=$(frame_of "$box") && o=$(owner_frame "$owner") || { fail "$what: the box or its owner vanished"; return 1; }
    centred "$b" "$o" || { fail "$what: box at $(describe "$b") over $(describe "$o")"; return 1; }
    sleep 0.2
  done
}
# Whether the box comes back over its owner within three seconds, and then stays.
comes_back_over() {
  local box=$1 owner=$2 what=$3 b= o= deadline=$((SECONDS + 3))
  while [ "$SECONDS" -le "$deadline" ]; do
    b=$(frame_of "$box") && o=$(owner_frame "$owner") && centred "$b" "$o" && { stays_over "$@"; return; }
    sleep 0.1
  done
  fail "$what: box at $(describe "$b") over $(describe "$o")"
}

ASAN_OPTIONS=detect_leaks=0 "$app/orvane" >"$app/program.log" 2>&1 &
pid=$!

login=
notice=
pressed=0
deadline=$((SECONDS + 40))
while [ -z "$login" ] && [ "$SECONDS" -lt "$deadline" ]; do
  kill -0 "$pid" 2>/dev/null || break
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    frame=$(frame_of "$w") || continue
    if [ "$w" = "$notice" ]; then
      # Still there: a key that came before the box could take it is pressed again, as an operator would.
      [ "$SECONDS" -gt "$pressed" ] && { xdotool key --window "$w" Return; pressed=$SECONDS; }
    elif [ -z "$notice" ] && [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "우편번호 업그레이드" ]; then
      # The first start's notice has no owner: the middle of the screen.
      notice=$w
      sleep 0.3
      b=$(frame_of "$w") && o=$(owner_frame screen) && ! centred "$b" "$o" \
        && fail "the first start's notice at $(describe "$b") on a screen $(describe "$o")"
      xdotool key --window "$w" Return
      pressed=$SECONDS
    elif [ "$(xwininfo -id "$w" 2>/dev/null | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }')" = 356x230 ]; then
      login=$w
    fi
  done
  sleep 0.05
done
if [ -z "$login" ]; then
  echo "FAILED: no log-in window within 40 s (notice: ${notice:-none})"; cat "$app/program.log"; exit 1
fi
frame=$(frame_of "$login")
read -r lx ly lw lh <<<"$frame"

# The window manager's frame around the log-in is moved behind the window manager's back.
parent=$(xwininfo -children -id "$login" | awk '/Parent window id:/ { print $4 }')
xdotool windowmove "$parent" $((lx - 150)) $((ly - 120))
sleep 0.3
# Enter, pressed again each second until the box shows: a key that came before the log-in could
# take it is pressed again, as an operator would.
box=
for _ in $(seq 15); do
  xdotool key --window "$login" Return
  box=$(shown_window 1 "$login" $notice) && break
done
[ -n "$box" ] || { echo "FAILED: no box over the log-in within 15 s"; exit 1; }
sleep 0.3
stays_over "$box" "$login" "as it opens"

# The window manager puts the box elsewhere, late.
xdotool windowmove "$box" 20 30
comes_back_over "$box" "$login" "put elsewhere by the window manager"

# The log-in is moved: its box goes along.
xdotool windowmove "$login" 200 150
comes_back_over "$box" "$login" "after the log-in moved"

# The operator drags the box by its title: it stays where it was dropped.
read -r bx by bw bh <<<"$(frame_of "$box")"
xdotool mousemove --sync $((bx + bw / 2)) $((by + 8)) mousedown 1
for step in 1 2 3 4 5; do xdotool mousemove --sync $((bx + bw / 2 + 30 * step)) $((by + 8 + 20 * step)); sleep 0.05; done
xdotool mouseup 1
sleep 0.5
dragged=$(frame_of "$box")
centred "$dragged" "$(frame_of "$login")" && fail "the box the operator dragged went back over the log-in"

xdotool key --window "$box" Return
[ "$failures" -eq 0 ] && echo "the box stood over the log-in"
exit $((failures > 0))
