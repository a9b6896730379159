#!/bin/sh
# The program at rest with one notebook window on a virtual X display under a window manager: the
# share of one processor it uses over 30 seconds (its user and system time from /proc/PID/stat),
# first untouched, then with a caret blinking after "y=x" is typed, and how often it read
# /proc/meminfo and woke up meanwhile when strace is there; and the time from SIGTERM to its exit
# with the untouched notebook, and with an untouched notebook of 20,000 statements open, sent once
# the program is at rest (with the processor time it took to get there).
# The aims are 0.3 % or less at rest (only the caret's blink and auto-save wake it) and 0.5 s or
# less from SIGTERM to exit.
# Usage: idle_cpu.sh <orvanta> (it starts its own Xvfb when no display is set)
app=$1
if [ -z "$DISPLAY" ]; then
  exec sh "$(dirname "$0")/../tests/app/on_own_display.sh" 1280x1024x24 sh "$0" "$@"
fi
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
home=$(mktemp -d)
pid=
trap 'kill -KILL $pid $wm 2>/dev/null; rm -rf "$home"' EXIT
# Starts the program with empty preferences (and the notebook given, if any), and waits past the
# splash and the first paint.
start() {
  rm -rf "$home"/.config "$home"/.local
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share QT_QPA_PLATFORM=xcb "$app" "$@" >/dev/null 2>&1 &
  pid=$!
  sleep 8
}
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
seconds=30
measure() {
  before=$(ticks)
  sleep $seconds
  after=$(ticks)
  echo "idle CPU $1: $(echo "scale=2; 100 * ($after - $before) / $hz / $seconds" | bc) % of one processor over $seconds s (aim: 0.3 % or less)"
  if command -v strace >/dev/null 2>&1; then
    calls=$(timeout 10 strace -f -e trace=openat,poll,ppoll -p "$pid" 2>&1)
    echo "  in 10 s: $(echo "$calls" | grep -c /proc/meminfo) reads of /proc/meminfo, $(echo "$calls" | grep -c 'poll(') polls"
  fi
}
# Waits (at most a minute) until the program is at rest: no processor time used over a second.
at_rest() {
  tries=0
  before=$(ticks)
  while [ "$tries" -lt 60 ]; do
    sleep 1
    after=$(ticks)
    [ "$after" = "$before" ] && return 0
    before=$after
    tries=$((tries + 1))
  done
  echo "  (not at rest after a minute)"
}
# The time from SIGTERM to the program's end (its exit reaped by wait), sent once it is at rest.
quit_time() {
  at_rest
  echo "processor time from start to rest $1: $(echo "scale=2; $(ticks) / $hz" | bc) s"
  start_ns=$(date +%s%N)
  kill -TERM "$pid"
  wait "$pid"
  end_ns=$(date +%s%N)
  echo "SIGTERM to exit $1: $(echo "scale=3; ($end_ns - $start_ns) / 1000000000" | bc) s (aim: 0.5 s or less)"
}
start
measure "untouched"
quit_time "with an untouched notebook"
long=$(mktemp --suffix=.vdr)
trap 'kill -KILL $pid $wm 2>/dev/null; rm -rf "$home" "$long"' EXIT
sh "$(dirname "$0")/../tests/app/long_notebook.sh" "$long" 20000
start "$long"
quit_time "with an untouched notebook of 20,000 statements"
if command -v xdotool >/dev/null 2>&1; then
  start
  xdotool type --delay 100 "y=x"
  sleep 2
  measure "with a blinking caret"
fi
