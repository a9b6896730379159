#!/bin/sh
# A notebook of 20,000 statements (taller than 32,767 scroll steps) scrolls to its end: End shows
# the same rows as End in a notebook of 64 statements that ends alike (the last ten rows differ
# from the rest, so a view stopped short of the end shows other rows), Home shows its start, and
# the thumb dragged past the bottom of its bar gives the view of End. Statement counts that differ
# by a multiple of 16 keep the rows at the same place in the last view.
# Usage: long_notebook_test.sh <orvanta> <output dir>
app=$1
out=$2
. "$(dirname "$0")/session_helpers.sh"
begin_session long_notebook

# notebook FILE COUNT: the notebook of COUNT statements (see long_notebook.sh).
notebook() { sh "$(dirname "$0")/long_notebook.sh" "$1" "$2"; }
long="$out/long_notebook.vdr"
short="$out/long_notebook_short.vdr"
notebook "$long" 20000
notebook "$short" 64

# The notebook area of the document window (its bars and title left out).
capture() { import -window "$win" -crop 250x480+0+40 +repage "$1" 2>/dev/null; }
scratch="$out/long_notebook_step"
caret=20
# same_as FILE: the view settles and shows what FILE shows.
same_as() {
  settled "${scratch}_now.png" || return 1
  detail="pixels differing from $1: $(differing "${scratch}_now.png" "$1") (see ${scratch}_now.png)"
  [ "$(differing "${scratch}_now.png" "$1")" -le "$caret" ] 2>/dev/null
}
# The view after KEY, into FILE: the view at rest before the key, then changed by it and at rest.
view_after() {
  wait_for 30 "the view before $1" settled "${scratch}_before.png"
  xdotool key "$1"
  wait_for 30 "the view after $1" changed_to "${scratch}_before.png" 200 "$2"
}

start_program "$(basename "$short")" "$app" "$short"
view_after End "$out/long_notebook_short_end.png"
view_after Home "$out/long_notebook_short_home.png"
[ "$(differing "$out/long_notebook_short_end.png" "$out/long_notebook_short_home.png")" -gt 200 ] ||
  fail "the end of the short notebook looks like its start"
stop_program

start_program "$(basename "$long")" "$app" "$long"
xdotool key End
wait_for 60 "End to show the last statements" same_as "$out/long_notebook_short_end.png"
import -window root "$out/long_notebook_end.png"
xdotool key Home
wait_for 60 "Home to show the first statements" same_as "$out/long_notebook_short_home.png"

# The thumb, at the top of the vertical bar (below the menu bar and the up arrow), dragged far
# below the window.
set -- $(xwininfo -id "$win" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
xdotool mousemove --window "$win" $(($1 - 7)) 45 mousedown 1
for y in 100 300 600 900 1200; do xdotool mousemove --window "$win" $(($1 - 7)) $y; sleep 0.2; done
xdotool mouseup 1
wait_for 60 "the thumb dragged to the bottom to show the last statements" same_as "$out/long_notebook_short_end.png"
stop_program
echo "a notebook of 20,000 statements scrolls to its end by End and by its thumb"
