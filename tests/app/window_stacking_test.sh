#!/bin/sh
# Where the program's windows stand under a window manager: the palette floats above its document
# window only (transient for it, not above every window of the desktop); a dialog and an alert are
# transient for the document window, stacked above it and the palette, and placed clear of the
# palette; at a scale factor of 2 the document window fits the screen, its horizontal bar in sight.
# Screenshots of each state are left in the output folder.
# Usage: window_stacking_test.sh <orvanta> <output dir>
app=$1
out=$2
. "$(dirname "$0")/session_helpers.sh"
begin_session window_stacking

# The window a window is transient for, as a decimal id (empty: none).
owner_of() {
  hex=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*# \(0x[0-9a-fA-F]*\).*/\1/p')
  [ -n "$hex" ] && printf '%d\n' "$hex"
}
# The client windows from the bottom of the stack to its top, as decimal ids.
stacking() {
  for hex in $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/ /g'); do printf '%d\n' "$hex"; done
}
# Where a window is in the stack (0 at the bottom).
stack_place() { stacking | grep -n "^$1\$" | cut -d: -f1; }
# A window's frame as x y width height (the window manager's decoration included).
frame_of() {
  xwininfo -frame -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}
# overlap A B: true when the frames of two windows share a pixel.
overlap() {
  set -- $(frame_of "$1") $(frame_of "$2")
  [ "$1" -lt $(($5 + $7)) ] && [ "$5" -lt $(($1 + $3)) ] && [ "$2" -lt $(($6 + $8)) ] && [ "$6" -lt $(($2 + $4)) ]
}
# in_front WINDOW TITLE: the window is transient for the document window and stacked above it and
# the palette, clear of the palette. The window manager may take a moment on a loaded machine: it
# is asked again for up to twenty seconds before the first failing condition is named.
front_of() {
  [ "$(owner_of "$1")" = "$doc" ] && [ "$(stack_place "$1")" -gt "$(stack_place "$doc")" ] &&
    [ "$(stack_place "$1")" -gt "$(stack_place "$palette")" ] && ! overlap "$1" "$palette"
}
in_front() {
  deadline=$(($(date +%s) + 20 * slower))
  until front_of "$1" || [ "$(date +%s)" -ge "$deadline" ]; do sleep 0.2; done
  [ "$(owner_of "$1")" = "$doc" ] || fail "\"$2\" is transient for \"$(owner_of "$1")\", not the document window $doc"
  [ "$(stack_place "$1")" -gt "$(stack_place "$doc")" ] || fail "\"$2\" is stacked below the document window"
  [ "$(stack_place "$1")" -gt "$(stack_place "$palette")" ] || fail "\"$2\" is stacked below the palette"
  overlap "$1" "$palette" && fail "\"$2\" is placed under the palette"
  return 0
}

# start COMMAND...: the program with its document window active and the palette shown.
start() {
  start_program Untitled "$@"
  doc=$win
  wait_for 20 "the palette" palette_shown
  palette=$(xdotool search --onlyvisible --name '^Palette ' | head -n 1)
}

start "$app"
# The palette belongs to the document window and is not kept above the whole desktop.
palette_owned() { [ "$(owner_of "$palette")" = "$doc" ]; }
wait_for 10 "the palette to be transient for the document window" palette_owned
xprop -id "$palette" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE && fail "the palette stays above every window"
palette_above() { [ "$(stack_place "$palette")" -gt "$(stack_place "$doc")" ]; }
wait_for 10 "the palette to be stacked above its document window" palette_above
import -window root "$out/window_stacking_start.png"

# A dialog: Graph > New 3-D Graph > Surface asks for the graph's variables.
xdotool type --delay 60 'z = x^2 - y^2'
xdotool key --delay 100 Escape Escape
xdotool key --delay 150 F10 Right Right Right Right Right Down Right Return
wait_for 20 "the Graph Variables dialog" visible "Graph Variables"
in_front "$(window_named "Graph Variables")" "Graph Variables"
import -window root "$out/window_stacking_dialog.png"
xdotool key Escape
wait_for 20 "the Graph Variables dialog to close" gone "Graph Variables"

# An alert: Help > Orvanta Help with no help folder and no host says where help comes from.
xdotool key --delay 150 F10 Left Return
wait_for 20 "the alert of Help" visible Error
in_front "$(window_named Error)" Error
import -window root "$out/window_stacking_alert.png"
xdotool key Return
stop_program

# Twice the pixels: the document window fits the screen's area, its frame included.
start env QT_SCALE_FACTOR=2 "$app"
# The program moves and sizes the window after it shows: each check waits for the final place.
screen=$(xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
inside_screen() {
  set -- $(frame_of "$doc")
  detail="the document window's frame: $*"
  [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le "${screen% *}" ] && [ $(($2 + $4)) -le "${screen#* }" ]
}
wait_for 20 "the document window at scale 2 inside the screen ($screen)" inside_screen
# Its horizontal bar (the program's grey, not the notebook's white) runs along the bottom of what
# shows of it, clear of the palette above: the panes have the window's final size.
bar_at_bottom() {
  import -window root "$out/window_stacking_scaled.png" || return 1
  set -- $(xwininfo -id "$doc" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
  bar=$(convert "$out/window_stacking_scaled.png" -crop "200x10+$(($1 + 40))+$(($2 + $4 - 20))" +repage \
    -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null)
  detail="brightness at the bottom of the document window: $bar (see $out/window_stacking_scaled.png)"
  awk -v m="$bar" 'BEGIN { exit !(m > 0.8 && m < 0.95) }'
}
wait_for 20 "the scroll bar along the bottom of the document window at scale 2" bar_at_bottom
detail=""
stop_program
echo "the palette floats over its document window; dialogs and alerts come in front of both, clear of it"
