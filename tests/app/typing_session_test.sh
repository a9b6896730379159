#!/bin/sh
# A user's session in the real program on an X display: types x^2 + 2*x*x = 9 into a new
# statement, double-clicks the left side, chooses Manipulate > Simplify, then edits the premise
# (9 becomes 91) and clicks empty space, so the conclusion is replayed. The notebook area is
# compared with a golden image that was looked at (3x^2 = 91 below the edited premise).
# Usage: typing_session_test.sh <orvanta> <golden.png> <output dir>
app=$1
golden=$2
out=$3
export QT_QPA_PLATFORM=xcb
"$app" > "$out/typing_session.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
# Wait for the document window, then end the splash with a key.
win=""
for _ in $(seq 1 100); do
  win=$(xdotool search --name "Untitled" 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.2
done
[ -n "$win" ] || { echo "no document window"; cat "$out/typing_session.log"; exit 1; }
sleep 3
xdotool key shift
sleep 1
xdotool windowactivate --sync "$win" 2>/dev/null
xdotool windowfocus "$win" 2>/dev/null
sleep 0.5
xdotool type --delay 60 'x^2 + 2*x*x = 9'
sleep 0.7
xdotool mousemove 121 337 click --repeat 2 --delay 120 1
sleep 0.7
xdotool mousemove 335 93 click 1
sleep 0.7
xdotool mousemove 350 137 click 1
sleep 1.5
xdotool mousemove 177 337 click 1
sleep 0.5
xdotool type --delay 80 '1'
sleep 0.7
xdotool mousemove 600 450 click 1
sleep 2
import -window root "$out/typing_session_full.png"
convert "$out/typing_session_full.png" -crop 700x400+80+80 +repage "$out/typing_session.png"
differing=$(compare -metric AE -fuzz 10% "$out/typing_session.png" "$golden" null: 2>&1)
echo "pixels differing from the golden image: $differing"
[ "${differing%%.*}" -le 150 ] 2>/dev/null || { echo "see $out/typing_session.png"; exit 1; }
