#!/bin/sh
# Runs a command on the current X display with openbox managing its windows, as on a desktop.
# The command starts only once openbox has taken the display (it names itself on the root window),
# so that no window is mapped before there is a manager; an openbox that ends early is started again.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
  tries=$((tries + 1))
  if [ "$tries" -gt 600 ]; then
    echo "openbox did not take the display in 60 s"
    kill "$wm" 2>/dev/null
    exit 1
  fi
  if ! kill -0 "$wm" 2>/dev/null; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
  fi
  sleep 0.1
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
