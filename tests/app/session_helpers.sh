# Shared by the X display session scripts: failing with the program's output, waiting on a
# condition instead of sleeping, and finding shown windows by title.
# The sourcing script sets $out, $log (the program's output file), $shot (the screenshot name on
# failure), $pid (the program), optionally $detail (a line added to a failure), and for `changed`
# a `capture FILE` function, $scratch (a path prefix for its two captures) and $caret (the pixels
# the blinking caret alone may change between them); `settled` uses the same three.

fail() {
  echo "$*"
  [ -z "$detail" ] || echo "$detail"
  import -window root "$out/$shot" 2>/dev/null && echo "see $out/$shot"
  echo "program output:"
  cat "$log"
  exit 1
}

# The session's time ($ORVANTA_SESSION_SECONDS, set by the test below its time limit): no wait
# outlasts it, so a slow step fails naming itself instead of the session being ended from outside.
session_end=$(($(date +%s) + ${ORVANTA_SESSION_SECONDS:-3600}))

# Each step's limit is what the step takes at most on a quiet machine; a loaded one (ctest -j8
# beside other builds) may be several times slower, so the wait is that many times longer.
slower=${ORVANTA_SLOWER:-4}

# wait_for SECONDS WHAT COMMAND...: runs COMMAND until it succeeds, or fails naming WHAT.
wait_for() {
  limit=$(($1 * slower))
  what=$2
  shift 2
  deadline=$(($(date +%s) + limit))
  within="$limit s"
  [ "$deadline" -le "$session_end" ] || { deadline=$session_end; within="the rest of the session's time"; }
  until "$@"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" 2>/dev/null
      fail "the program ended (exit status $?) while waiting for $what"
    fi
    [ "$(date +%s)" -lt "$deadline" ] || fail "waited $within for $what in vain"
    sleep 0.1
  done
}

# comes_within SECONDS COMMAND...: runs COMMAND until it succeeds (true) or the time, stretched for
# a loaded machine as wait_for's is, has passed (false); fails only when the program ended.
comes_within() {
  deadline=$(($(date +%s) + $1 * slower))
  shift
  until "$@"; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended (exit status $?) while waiting"
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# A shown window of that title (the splash and the menus have only the newer title property,
# which `xdotool search` does not look at).
window_named() {
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w" && return 0
  done
  return 1
}
visible() { window_named "$1" >/dev/null; }
# window_found TITLE: sets $win to the shown window of that title.
window_found() { win=$(window_named "$1") && [ -n "$win" ]; }
gone() { ! visible "$1"; }

# The count of pixels of one capture that differ from another's.
differing() {
  n=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1)
  echo "${n%%.*}"
}
# changed FROM COUNT: the capture differs from FROM in more than COUNT pixels and has stopped
# changing (two captures in a row agree but for the caret).
changed() {
  capture "${scratch}_a.png" && capture "${scratch}_b.png" || return 1
  [ "$(differing "${scratch}_a.png" "${scratch}_b.png")" -le "$caret" ] 2>/dev/null &&
    [ "$(differing "${scratch}_b.png" "$1")" -gt "$2" ] 2>/dev/null
}

# changed_to FROM COUNT FILE: `changed`, with its settled capture kept as FILE.
changed_to() { changed "$1" "$2" && cp "${scratch}_b.png" "$3"; }

# settled FILE: two captures in a row (a short pause apart) agree but for the caret; the second
# is kept as FILE.
settled() {
  capture "${scratch}_s.png" && sleep 0.2 && capture "$1" || return 1
  [ "$(differing "${scratch}_s.png" "$1")" -le "$caret" ] 2>/dev/null
}

# Whether the active window has that title; whether the palette (titled "Palette" and the version)
# is shown.
active_is() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ]; }
palette_shown() { xdotool search --onlyvisible --name '^Palette ' >/dev/null 2>&1; }

# own_home NAME: the program gets a home of its own, $out/NAME, with no preferences or recovered
# notebooks of another run.
own_home() {
  home="$out/$1"
  rm -rf "$home"
  mkdir -p "$home"
  export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
}

# start_program TITLE COMMAND...: runs the program's command in the background (its output in
# $log, its id in $pid) and waits until the window TITLE ($win) is shown, the splash has ended and
# the window is the active one.
start_program() {
  title=$1
  shift
  "$@" > "$log" 2>&1 &
  pid=$!
  # The window's id is taken in the same look that finds it shown: a window unmapped for a moment
  # between two looks would leave $win empty, and a capture of no window waits for a click.
  wait_for 30 "the window \"$title\"" window_found "$title"
  wait_for 20 "the end of the splash" gone Orvanta
  xdotool windowactivate --sync "$win" 2>/dev/null
  wait_for 20 "\"$title\" to be the active window" active_is "$title"
}

# Ends the program at once (a polite quit could ask whether to save).
stop_program() {
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}

# begin_session NAME: the program on X with no web host, killed when the script ends, its output
# in $out/NAME.log, the screenshot of a failure $out/NAME_full.png and a home of its own.
begin_session() {
  export QT_QPA_PLATFORM=xcb
  unset ORVANTA_WEB_HOST
  pid=""
  trap '[ -z "$pid" ] || kill -KILL $pid 2>/dev/null' EXIT
  log="$out/$1.log"
  shot="$1_full.png"
  own_home "$1_home"
}
