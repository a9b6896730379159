#!/bin/sh
# Runs a command on the current X display with openbox managing its windows, as on a desktop.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
