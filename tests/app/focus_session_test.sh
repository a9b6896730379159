#!/bin/sh
# Where the keyboard goes in the real program under a window manager: after start-up (with and
# without a file on the command line) the document window is the active one, the palette shows
# beside it without taking the focus, and typed keys reach the notebook; after Escape closes a
# menu, the next keys reach the notebook again instead of opening a menu.
# Each step waits, with a time limit, for a condition (a window, the focus, the notebook area
# changing) instead of sleeping.
# Usage: focus_session_test.sh <orvanta> <notebook.vdr> <output dir>
app=$1
notebook=$2
out=$3
export QT_QPA_PLATFORM=xcb
pid=""
trap '[ -z "$pid" ] || kill -KILL $pid 2>/dev/null' EXIT

log="$out/focus_session.log"
shot=focus_session_full.png
. "$(dirname "$0")/session_helpers.sh"
# Preferences of its own: no other program started at the same time reads or writes them.
own_home focus_session_home

# The document window's inside into a file, and the count of pixels that differ from another.
capture() { import -window "$win" "$1" 2>/dev/null; }
scratch="$out/focus"
caret=40
# settled: two captures in a row agree but for the caret; the second is kept as FILE.
settled() {
  capture "$out/focus_a.png" && capture "$1" || return 1
  [ "$(differing "$out/focus_a.png" "$1")" -le 40 ] 2>/dev/null
}

# session TITLE ARGS...: starts the program, checks the focus and typing, and ends it.
session() {
  title=$1
  shift
  "$app" "$@" > "$out/focus_session.log" 2>&1 &
  pid=$!
  wait_for 30 "the window \"$title\"" window_found "$title"
  wait_for 20 "the end of the splash" gone Orvanta
  wait_for 20 "the palette beside \"$title\"" palette_shown
  wait_for 20 "\"$title\" to be the active window (not the palette)" active_is "$title"
  wait_for 20 "the notebook at rest" settled "$out/focus_start.png"

  # Keys typed at once reach the notebook.
  xdotool type --delay 60 'x+1'
  wait_for 20 "the typed x+1 in \"$title\"" changed "$out/focus_start.png" 60
  active_is "$title" || fail "typing moved the focus away from \"$title\""
  wait_for 20 "the notebook at rest" settled "$out/focus_typed.png"

  # F10 opens the first menu and Escape closes it; the next keys go to the notebook.
  xdotool key F10
  wait_for 20 "the first menu" visible Orvanta
  xdotool key Escape
  wait_for 20 "the menu to close" gone Orvanta
  # An E would open the Edit menu if the menu bar kept the keyboard.
  xdotool type --delay 60 'e'
  wait_for 20 "the e typed after the menu in \"$title\"" changed "$out/focus_typed.png" 20
  visible Orvanta && fail "the keys after Escape opened a menu"

  # Killed: a polite quit would ask whether to save the typing.
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}

session Untitled
session "$(basename "$notebook")" "$notebook"
echo "the document window had the keyboard after start and after a menu, with and without a file"
