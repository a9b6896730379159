#!/bin/sh
# A damaged notebook (a file cut short) chosen in the Open dialog: with Return alone the message
# comes and nothing opens; with Alt held as Return chooses it, the message comes and what could be
# read opens as an untitled copy. The file is left as it was.
# Usage: lenient_open_session_test.sh <orvanta> <output dir>
app=$1
out=$2
. "$(dirname "$0")/session_helpers.sh"
begin_session lenient_open_session

# A notebook of 80 statements, cut in the middle of one at 1,500 bytes.
whole="$out/lenient_open_whole.vdr"
cut="$out/lenient_open_cut.vdr"
{
  printf '~v320 200\n~w143 5 289 549 0 0 0 0 ~f? 14 12 10\n'
  printf '? 3 1 1 1 ? ? ? "Helvetica" ? ? ? 1 ? 1 1\n"Times" 12 ? ? 15 0 c n 100 0 0 0 k 468\n'
  printf 'm"?t  ?d  page ?p"\n? 1 26177 26178 26115 26178 1 1 1 1 0 0\n'
  printf '8405120 0 -1 0 0 -1 -1 -1 -1 -1 1\n1 0 0 2 1 1 0 0 0 0 ? ? ? ? ? ? ? ? \n'
  for i in $(seq 1 80); do printf '~A(x+%d=2*y)~p0\n0 ' "$i"; done
  printf '~e\n'
} > "$whole"
head -c 1500 "$whole" > "$cut"
before=$(cksum < "$cut")

# open_cut KEYS...: File > Open, the cut notebook's path typed, chosen by KEYS (xdotool key
# arguments); the message that follows is shown and dismissed.
open_cut() {
  xdotool key ctrl+o
  wait_for 20 "the Open dialog" visible Open
  xdotool type --delay 20 "$cut"
  xdotool "$@"
  wait_for 20 "the message about the damaged file" visible Error
  import -window root "$out/lenient_open_message.png" 2>/dev/null
  xdotool key Return
  wait_for 20 "the message to close" gone Error
}

start_program Untitled "$app"
open_cut key Return
visible "Untitled 2" && fail "a strict open of the damaged notebook opened a window"
open_cut keydown alt key Return keyup alt
wait_for 20 "the untitled copy of what could be read" visible "Untitled 2"
import -window root "$out/lenient_open_copy.png" 2>/dev/null
visible "$(basename "$cut")" && fail "the damaged notebook opened under its own name"
[ "$(cksum < "$cut")" = "$before" ] || fail "the damaged file was changed"
stop_program
echo "a damaged notebook opened nothing alone and, with Alt held as it was chosen, opened as an untitled copy"
