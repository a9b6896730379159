#!/bin/sh
# on_own_display.sh SCREEN COMMAND...: runs COMMAND on a virtual X display of its own (SCREEN as
# WIDTHxHEIGHTxDEPTH). Xvfb takes the first free display number itself, under the number's lock
# (-displayfd), and writes it once it accepts clients, so servers started at the same moment never
# share a number and the command never starts before its server is there.
screen=$1
shift
dir=$(mktemp -d)
server=
stop() {
  [ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }
  rm -rf "$dir"
}
trap 'stop; exit 143' TERM INT HUP
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
tries=0
until grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; do
  tries=$((tries + 1))
  if [ "$tries" -gt 900 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "Xvfb did not start:"
    cat "$dir/log"
    stop
    exit 1
  fi
  sleep 0.1
done
DISPLAY=:$(cat "$dir/display")
export DISPLAY
"$@"
status=$?
stop
exit $status
