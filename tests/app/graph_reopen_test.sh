#!/bin/sh
# A notebook with a 2-D curve and a 3-D surface, made as a user makes them (typed statements, the
# Graph menu from the keyboard, the Graph Variables dialog), saved through the Save dialog, closed
# and opened again, alone and beside another notebook: no dialog asks about the names the notebook
# holds, and both plots draw as they did before saving (the saddle, not an error in its frame).
# Each step waits, with a time limit, for what the next one needs instead of sleeping.
# Usage: graph_reopen_test.sh <orvanta> <output dir>
app=$1
out=$2
export QT_QPA_PLATFORM=xcb
notebook="$out/graph_reopen.vdr"
rm -f "$notebook"
pid=""
trap '[ -z "$pid" ] || kill -KILL $pid 2>/dev/null' EXIT

log="$out/graph_reopen.log"
shot=graph_reopen_full.png
. "$(dirname "$0")/session_helpers.sh"
own_home graph_reopen_home

# The document window's inside into a file; `changed` and `settled` compare two in a row.
capture() { import -window "$win" "$1" 2>/dev/null; }
scratch="$out/graph_reopen_step"
caret=40
# The plot areas of the two graphs (inside their frames, so the selection's band is left out).
plots() {
  convert "$1" -crop 330x140+25+70 +repage "$2_curve.png" &&
    convert "$1" -crop 190x190+30+250 +repage "$2_surface.png"
}

# graph EXTRA: Graph > New 2-D Graph (EXTRA "Up") or New 3-D Graph (EXTRA "") > first item.
graph() {
  # shellcheck disable=SC2086
  xdotool key --delay 150 F10 Right Right Right Right Right Down $1 Right Return
}
# A click on empty space at the right ends editing and leaves nothing selected.
rest_at() {
  xdotool mousemove --window "$win" 600 420 click 1
  wait_for 30 "the notebook at rest" settled "$1"
}

start_program Untitled "$app"
wait_for 20 "the notebook at rest" settled "$out/graph_reopen_start.png"
xdotool type --delay 60 'y = x^2'
xdotool key --delay 100 Escape Escape
graph Up
wait_for 30 "the curve" changed "$out/graph_reopen_start.png" 2000
capture "$out/graph_reopen_curve.png"
# A new statement below the curve, and its surface through the Graph Variables dialog.
xdotool mousemove --window "$win" 220 260 click 1
xdotool type --delay 60 'z = x^2 - y^2'
xdotool key --delay 100 Escape Escape
graph ""
wait_for 20 "the Graph Variables dialog" visible "Graph Variables"
xdotool key Return
wait_for 20 "the Graph Variables dialog to close" gone "Graph Variables"
wait_for 60 "the surface" changed "$out/graph_reopen_curve.png" 2000
rest_at "$out/graph_reopen_made.png"

# Saved through the Save dialog, under its own title.
xdotool key ctrl+s
wait_for 20 "the dialog \"Save the notebook as:\"" visible "Save the notebook as:"
xdotool key ctrl+a
xdotool type --delay 30 "$notebook"
xdotool key Return
wait_for 20 "the window to take the notebook's name" visible "$(basename "$notebook")"
[ -s "$notebook" ] || fail "no notebook was written at $notebook"
stop_program

start_program "$(basename "$notebook")" "$app" "$notebook"
rest_at "$out/graph_reopen_reopened.png"
for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
  name=$(xdotool getwindowname "$w" 2>/dev/null)
  case "$name" in
    "$(basename "$notebook")" | "Palette "*) ;;
    *) fail "a window \"$name\" opened with the notebook" ;;
  esac
done
# same_plots SHOT: the window at rest, kept as SHOT, draws both plots as they did before saving
# (a loaded machine may still be drawing them).
same_plots() {
  settled "$1" || return 1
  plots "$out/graph_reopen_made.png" "$out/graph_reopen_before"
  plots "$1" "$out/graph_reopen_after"
  for part in curve surface; do
    n=$(differing "$out/graph_reopen_before_$part.png" "$out/graph_reopen_after_$part.png")
    detail="the $part: $n pixels differ (see $out/graph_reopen_made.png and $1)"
    [ "$n" -le 60 ] 2>/dev/null || return 1
  done
  detail=""
}
wait_for 60 "both graphs drawn as before saving" same_plots "$out/graph_reopen_reopened.png"
stop_program

# Opened through File > Open beside the notebook the program starts with.
start_program Untitled "$app"
xdotool key ctrl+o
wait_for 20 "the Open dialog" visible "Open"
xdotool key ctrl+a
xdotool type --delay 30 "$notebook"
xdotool key Return
wait_for 30 "the window \"$(basename "$notebook")\"" window_found "$(basename "$notebook")"
rest_at "$out/graph_reopen_beside.png"
wait_for 60 "both graphs drawn as before saving beside another notebook" same_plots "$out/graph_reopen_beside.png"
stop_program
echo "both graphs drew as saved after reopening, alone and beside another notebook"
