#!/bin/sh
# An animation made, started and exported as a new user does: y = sin(x + t) typed and graphed
# (t declared when asked; choosing the ranges says that t has no value, and so does the graph),
# t clicked in the statement and Graph > Animate runs the graph over t, and Graph > Export
# Animation > Animated GIF writes a GIF file and the page that shows it. Each step waits for what
# the next one needs instead of sleeping.
# Usage: animation_session_test.sh <orvanta> <output dir>
app=$1
out=$2
. "$(dirname "$0")/session_helpers.sh"
begin_session animation_session

capture() { import -window "$win" "$1" 2>/dev/null; }
scratch="$out/animation_session_step"
caret=40
gif="$out/animation_session.gif"
page="$out/animation_session.html"
rm -f "$gif" "$page"

# graph_menu KEYS...: the Graph menu from the keyboard (its first item highlighted), then KEYS.
graph_menu() { xdotool key --delay 150 F10 Right Right Right Right Right "$@"; }
# graph_item Y [X2 Y2]: the Graph menu opened by a click, its item at height Y (window points)
# clicked, and then the submenu item at X2, Y2 once the submenu is shown. The pointer is then
# moved off the graph, so no tip is shown over it.
graph_item() {
  xdotool mousemove --window "$win" 316 8 click 1
  wait_for 20 "the Graph menu" menus 1
  if [ -n "$2" ]; then
    xdotool mousemove --window "$win" 346 "$1"
    wait_for 20 "the submenu" menus 2
    xdotool mousemove --window "$win" "$2" "$1" mousemove --window "$win" "$2" "$3" click 1
  else
    xdotool mousemove --window "$win" 346 "$1" click 1
  fi
  xdotool mousemove --window "$win" 600 450
  wait_for 20 "the menu to close" menus 0
}
# menus N: N menus are shown (windows of the program's name: a menu and its submenu).
menus() { [ "$(shown_named Orvanta)" -eq "$1" ]; }
shown_named() {
  n=0
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && n=$((n + 1))
  done
  echo $n
}

# The graph's plot area within the window (inside its frame, so the selection band is left out).
plot() { convert "$1" -crop 280x120+50+70 +repage "$2"; }
# Two captures a moment apart show different frames of the plot.
moving() {
  capture "${scratch}_m1.png" && sleep 0.4 && capture "${scratch}_m2.png" || return 1
  plot "${scratch}_m1.png" "${scratch}_p1.png" && plot "${scratch}_m2.png" "${scratch}_p2.png" &&
    [ "$(differing "${scratch}_p1.png" "${scratch}_p2.png")" -gt 200 ] 2>/dev/null
}
# A GIF file starts with its signature and version, "GIF87a" or "GIF89a".
gif_signature() { head -c 6 "$1" 2>/dev/null; }
written() { [ -s "$page" ] && case "$(gif_signature "$gif")" in GIF87a | GIF89a) true ;; *) false ;; esac; }

start_program Untitled "$app"
wait_for 20 "the notebook at rest" settled "$out/animation_session_start.png"
xdotool type --delay 60 'y = sin(x + t)'
xdotool key --delay 100 Escape Escape
# New 2-D Graph > its first kind, the curve.
graph_menu Down Up Right Return
wait_for 20 "the question declaring t" visible "Declare"
xdotool key Return
wait_for 20 "the question to close" gone "Declare"
wait_for 20 "the Graph Variables dialog" visible "Graph Variables"
xdotool key Return
wait_for 20 "the Graph Variables dialog to close" gone "Graph Variables"
# Choosing the ranges evaluates the curve: t has no value yet.
wait_for 60 "the message that t has no value" visible "Error"
xdotool key Return
wait_for 20 "the message to close" gone "Error"
wait_for 60 "the graph" changed "$out/animation_session_start.png" 2000
wait_for 30 "the graph at rest" settled "$out/animation_session_graph.png"

# t clicked in the statement, then Animate: the graph runs over t.
xdotool mousemove --window "$win" 107 53 click 1
graph_item 97
visible "Error" && fail "Animate with t selected raised a message"
wait_for 60 "the graph to animate" moving
cp "${scratch}_m2.png" "$out/animation_session_animating.png"

# Export Animation > Animated GIF (its third item) through the Save Animation dialog.
graph_item 143 520 187
wait_for 20 "the dialog \"Save Animation\"" visible "Save Animation"
xdotool key ctrl+a
xdotool type --delay 30 "$gif"
xdotool key Return
wait_for 60 "the animation written as a GIF file beside its page" written
visible "Error" && fail "exporting the animation raised a message"
grep -q "$(basename "$gif")" "$page" || fail "the page does not show $(basename "$gif")"
stop_program
echo "the graph animated over t and was exported as a $(gif_signature "$gif") file of $(wc -c < "$gif") bytes"
