#!/bin/sh
# The program at rest with one notebook window on a virtual X display under a window manager: the
# share of one processor it uses over 30 seconds (its user and system time from /proc/PID/stat),
# first untouched, then with a caret blinking after "y=x" is typed, and how often it read
# /proc/meminfo and woke up meanwhile when strace is there.
# The aim is 0.3 % or less: at rest only the caret's blink and auto-save wake it.
# Usage: idle_cpu.sh <orvanta> (it starts its own Xvfb when no display is set)
app=$1
if [ -z "$DISPLAY" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" sh "$0" "$@"
fi
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
home=$(mktemp -d)
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share QT_QPA_PLATFORM=xcb "$app" >/dev/null 2>&1 &
pid=$!
trap 'kill -KILL $pid $wm 2>/dev/null; rm -rf "$home"' EXIT
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
seconds=30
measure() {
  before=$(ticks)
  sleep $seconds
  after=$(ticks)
  echo "idle CPU $1: $(echo "scale=2; 100 * ($after - $before) / $hz / $seconds" | bc) % of one processor over $seconds s (aim: 0.3 % or less)"
  if command -v strace >/dev/null 2>&1; then
    calls=$(timeout 10 strace -f -e trace=openat,poll -p "$pid" 2>&1)
    echo "  in 10 s: $(echo "$calls" | grep -c /proc/meminfo) reads of /proc/meminfo, $(echo "$calls" | grep -c 'poll(') polls"
  fi
}
# Past the splash and the first paint.
sleep 8
measure "untouched"
if command -v xdotool >/dev/null 2>&1; then
  xdotool type --delay 100 "y=x"
  sleep 2
  measure "with a blinking caret"
fi
