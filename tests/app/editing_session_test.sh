#!/bin/sh
# Editing as a new user does, on an X display under a window manager:
# - after a click in empty space, Alt+Return (the Enter of keyboards without a keypad) starts a
#   comment: "hello comment" gets the comment's icon, not a math statement's;
# - with 12 selected in 12+34+56 = 102, a right click on 34 highlights the sum the menu will act
#   on while the menu is open (not the old selection);
# - after a click in empty space, typing starts a new statement and leaves the one edited before.
# Screenshots of both are left in the output folder.
# Usage: editing_session_test.sh <orvanta> <output dir>
app=$1
out=$2
. "$(dirname "$0")/session_helpers.sh"
begin_session editing_session

# The document window's pixels into a file, for `settled`.
capture() { import -window "$win" "$1" 2>/dev/null; }
scratch="$out/editing_session_step"
caret=20
# mean FILE W H X Y: the mean brightness (0 to 1) of that part of a capture.
mean() { convert "$1" -crop "$2x$3+$4+$5" +repage -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null; }
darker_than() { awk -v m="$1" -v limit="$2" 'BEGIN { exit !(m < limit) }'; }
# The window's inside, from its top left (the menu bar included): the first statement's row is at
# y = 53; 12 starts at x = 28, + 34 at x = 47.
row=53
empty_click() { xdotool mousemove --window "$win" 400 300 click 1; }

start_program Untitled "$app"
# Each step waits for the window to show its change and settle: a loaded machine may still be
# drawing the last one when the step's keys are sent.
wait_for 20 "the notebook at rest" settled "$out/editing_session_start.png"
xdotool type --delay 60 '12+34+56=102'
empty_click
wait_for 20 "the typed statement" changed_to "$out/editing_session_start.png" 100 "$out/editing_session_typed.png"

# A comment started by Alt+Return after a click in empty space.
xdotool key alt+Return
xdotool type --delay 60 'hello comment'
empty_click
wait_for 20 "the comment" changed_to "$out/editing_session_typed.png" 100 "$out/editing_session_comment.png"
# The icon column of the row below the statement holds the comment's brown icon, not the blue one
# of a statement.
brown=$(convert "$out/editing_session_comment.png" -crop "12x14+5+$((row + 6))" +repage -fx 'r - b > 0.25' \
  -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null)
darker_than 0.05 "$brown" ||
  fail "the text typed after Alt+Return has a statement's icon (see $out/editing_session_comment.png)"

# 12 selected, then the menu of 34.
xdotool mousemove --window "$win" 36 $row click --repeat 2 --delay 120 1
wait_for 20 "12 selected" changed_to "$out/editing_session_comment.png" 30 "$out/editing_session_selected.png"
darker_than "$(mean "$out/editing_session_selected.png" 10 6 30 $((row - 6)))" 0.5 || fail "12 is not highlighted"
darker_than "$(mean "$out/editing_session_selected.png" 14 6 50 $((row - 6)))" 0.5 && fail "more than 12 is highlighted"
# The right click selects the operand under the mouse, 34, and its menu acts on it. The menu opens
# at the pointer, down and to the right of it: the part above and left of it shows.
operand_highlighted() {
  capture "$out/editing_session_menu.png" &&
    darker_than "$(mean "$out/editing_session_menu.png" 4 5 56 $((row - 5)))" 0.5 &&
    ! darker_than "$(mean "$out/editing_session_menu.png" 14 6 28 $((row - 6)))" 0.5
}
xdotool mousemove --window "$win" 61 $row mousedown 3
wait_for 20 "the right-click menu" visible Orvanta
wait_for 20 "34, which the open menu acts on, alone to be highlighted (see $out/editing_session_menu.png)" \
  operand_highlighted
import -window root "$out/editing_session_menu_full.png"
xdotool key Escape
xdotool mouseup 3
wait_for 20 "the right-click menu to close" gone Orvanta
# A click in empty space ends the editing of the statement: what is typed next starts a new one.
empty_click
xdotool type --delay 60 '7'
empty_click
xdotool type --delay 60 '8'
empty_click
wait_for 20 "the typing after a click in empty space" changed_to "$out/editing_session_selected.png" 30 \
  "$out/editing_session_after_click.png"
row_of() { convert "$1" -crop "200x12+20+$((row - 6))" +repage "$2"; }
row_of "$out/editing_session_comment.png" "${scratch}_row_before.png"
row_of "$out/editing_session_after_click.png" "${scratch}_row_after.png"
[ "$(differing "${scratch}_row_before.png" "${scratch}_row_after.png")" -le "$caret" ] ||
  fail "typing after a click in empty space went into the statement (see $out/editing_session_after_click.png)"
stop_program
echo "the context menu highlights what it acts on; Alt+Return starts a comment"
