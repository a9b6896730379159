#!/bin/sh
# A user's session in the real program on an X display: types x^2 + 2*x*x = 9 into a new
# statement, double-clicks the left side, chooses Manipulate > Simplify, then edits the premise
# (9 becomes 91) and clicks empty space, so the conclusion is replayed. The notebook area is
# compared with a golden image that was looked at (3x^2 = 91 below the edited premise).
# Each step waits, with a time limit, for what the next one needs (a window, the focus, the
# notebook area showing the step's result) instead of sleeping: a loaded machine only makes the
# session slower, and a step that never comes names itself.
# Usage: typing_session_test.sh <orvanta> <golden.png> <output dir>
app=$1
golden=$2
out=$3
export QT_QPA_PLATFORM=xcb
area="$out/typing_session.png"

detail=""
log="$out/typing_session.log"
shot=typing_session_full.png
. "$(dirname "$0")/session_helpers.sh"
# Preferences of its own: no other program started at the same time writes them.
own_home typing_session_home
"$app" > "$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
# The program gives a window the focus when the splash ends (until then the focus follows the
# pointer); the session takes it to the document window after that.
some_focus() { xdotool getwindowfocus >/dev/null 2>&1; }
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ]; }

# The notebook area of the screen into a file, and the count of its pixels that differ from
# another such file.
capture() { import -window root -crop 700x400+80+80 +repage "$1" 2>/dev/null; }
# The blinking caret alone changes about ten pixels.
scratch="$out/step"
caret=20
# step NAME COUNT WHAT: waits until the area differs from the last step's in more than COUNT
# pixels, and keeps it as step NAME.
last=""
step() {
  wait_for 20 "$3" changed "$last" "$2"
  last="$out/step_$1.png"
  mv "$out/step_b.png" "$last"
}
# clicked_step NAME COUNT WHAT CLICK...: as step, after the xdotool arguments CLICK; a click that a
# loaded machine lost (nothing changed within a try) is made again, up to three times.
clicked_step() {
  name=$1 count=$2 what=$3
  shift 3
  for try in 1 2 3; do
    xdotool "$@"
    comes_within 5 changed "$last" "$count" && break
    [ "$try" -lt 3 ] || wait_for 20 "$what" changed "$last" "$count"
  done
  last="$out/step_$name.png"
  mv "$out/step_b.png" "$last"
}
matches_golden() {
  capture "$area" || return 1
  differing_now=$(differing "$area" "$golden")
  detail="pixels differing from the golden image: $differing_now (see $area)"
  [ "$differing_now" -le 150 ] 2>/dev/null
}

# The document window comes up under the splash; a click on the splash ends it (a key would
# find no focus without a window manager), else it ends by itself after four seconds.
wait_for 30 "the document window" window_found Untitled
if splash=$(window_named Orvanta); then
  xdotool mousemove --window "$splash" 20 20 click 1
  wait_for 20 "the end of the splash" gone Orvanta
fi
wait_for 20 "a window of the program with the focus" some_focus
xdotool windowactivate --sync "$win" 2>/dev/null
xdotool windowfocus "$win" 2>/dev/null
wait_for 10 "the focus on the document window" focused
last="$out/step_start.png"
capture "$last"

xdotool type --delay 60 'x^2 + 2*x*x = 9'
step typed 100 "the typed statement"
clicked_step selected 300 "the left side selected" mousemove 135 143 click --repeat 2 --delay 120 1
xdotool mousemove 335 93 click 1
wait_for 20 "the Manipulate menu" visible Orvanta
xdotool mousemove 350 137 click 1
wait_for 20 "the Manipulate menu to close" gone Orvanta
step simplified 300 "the simplified conclusion"
clicked_step caret 100 "the caret after the 9" mousemove 193 143 click 1
xdotool type --delay 80 '1'
step edited 30 "the 1 after the 9"
xdotool mousemove 600 450 click 1
wait_for 30 "the replayed conclusion to match $golden" matches_golden
echo "$detail"
