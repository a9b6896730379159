#!/bin/sh
# Keys stay in the notebook in front, on an X display under a window manager: a comment is being
# typed in one notebook when a second notebook is made and then brought to the front by the window
# manager; what is typed next changes the second notebook and leaves the first one's comment as it
# was. Screenshots of both windows are left in the output folder.
# Usage: comment_keys_session_test.sh <orvanta> <output dir>
app=$1
out=$2
. "$(dirname "$0")/session_helpers.sh"
begin_session comment_keys_session

# The pixels of the window $win into a file, for `settled` and `changed`.
capture() { import -window "$win" "$1" 2>/dev/null; }
scratch="$out/comment_keys_step"
caret=20
empty_click() { xdotool mousemove --window "$win" 400 300 click 1; }

start_program Untitled "$app"
first=$win
wait_for 20 "the first notebook at rest" settled "$out/comment_keys_start.png"
# A comment started by Alt+Return, its text being typed.
empty_click
xdotool key alt+Return
xdotool type --delay 60 'hello'
wait_for 20 "the comment" changed_to "$out/comment_keys_start.png" 100 "$out/comment_keys_comment.png"

# A second notebook (File > New), then the first one in front again and the second brought
# forward by the window manager, as a click on its title would.
xdotool key ctrl+n
wait_for 30 "the window \"Untitled 2\"" visible "Untitled 2"
second=$(window_named "Untitled 2")
xdotool windowactivate --sync "$first" 2>/dev/null
wait_for 20 "\"Untitled\" to be the active window" active_is Untitled
xdotool windowactivate --sync "$second" 2>/dev/null
wait_for 20 "\"Untitled 2\" to be the active window" active_is "Untitled 2"
win=$second
wait_for 20 "the second notebook at rest" settled "$out/comment_keys_second_before.png"

xdotool type --delay 60 'zz'
wait_for 20 "the keys in \"Untitled 2\"" changed_to "$out/comment_keys_second_before.png" 30 \
  "$out/comment_keys_second_after.png"
# The first notebook brought forward again shows its comment as it was typed (a covered window
# cannot be captured): only the caret, gone with the end of the editing, may differ.
xdotool windowactivate --sync "$first" 2>/dev/null
wait_for 20 "\"Untitled\" to be the active window again" active_is Untitled
win=$first
wait_for 20 "the first notebook at rest" settled "$out/comment_keys_first_after.png"
rows() { convert "$1" -crop "300x60+0+20" +repage "$2"; }
rows "$out/comment_keys_comment.png" "${scratch}_rows_before.png"
rows "$out/comment_keys_first_after.png" "${scratch}_rows_after.png"
[ "$(differing "${scratch}_rows_before.png" "${scratch}_rows_after.png")" -le "$caret" ] ||
  fail "the keys typed into \"Untitled 2\" changed \"Untitled\" (see $out/comment_keys_first_after.png)"
stop_program
echo "keys typed after another notebook came to the front went to that notebook, not to the comment behind"
