#!/bin/sh
# The program copied alone into an empty folder starts and shows its first window: its images and
# other resources are compiled in. The source and build folders are out of its reach, each hidden
# under an empty folder in a mount namespace of its own (where the system allows one).
# Usage: copied_program_test.sh <orvanta> <source folder> <build folder> <output dir>
app=$1
source=$2
build=$3
out=$4
. "$(dirname "$0")/session_helpers.sh"
begin_session copied_program
alone=$(mktemp -d)
trap '[ -z "$pid" ] || kill -KILL $pid 2>/dev/null; rm -rf "$alone"' EXIT
cp "$app" "$alone/orvanta"
# A home of its own outside both folders, and the system's fonts.
mkdir -p "$alone/home"
export HOME="$alone/home" XDG_CONFIG_HOME="$alone/home/.config" XDG_DATA_HOME="$alone/home/.local/share"
unset FONTCONFIG_FILE
hide='for folder in "$@"; do mount -t tmpfs none "$folder" || exit 1; done; cd / && exec "$0"'
if unshare --user --map-root-user --mount sh -c "$hide" true "$build" "$source" 2>/dev/null; then
  unshare --user --map-root-user --mount sh -c "$hide" "$alone/orvanta" "$build" "$source" > "$log" 2>&1 &
  hidden=yes
else
  echo "no mount namespace here: the copy runs with the source folder in reach"
  sh -c 'cd / && exec "$0"' "$alone/orvanta" > "$log" 2>&1 &
fi
pid=$!
# Its first window shown, the splash over.
wait_for 60 "the window \"Untitled\"" window_found Untitled
wait_for 30 "the end of the splash" gone Orvanta
grep -qi "assertion" "$log" && fail "the copied program reported an assertion"
# The window is drawn: its capture is not one flat colour.
import -window "$win" "$out/copied_program.png" 2>/dev/null || fail "no capture of the window"
colours=$(convert "$out/copied_program.png" -format '%k' info: 2>/dev/null)
[ "${colours:-0}" -gt 2 ] || fail "the window shows $colours colours (see $out/copied_program.png)"
stop_program
echo "the program copied alone to $alone started${hidden:+ with its source and build folders hidden}"
