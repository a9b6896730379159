# Shared by the X display session scripts: failing with the program's output, waiting on a
# condition instead of sleeping, and finding shown windows by title.
# The sourcing script sets $out, $log (the program's output file), $shot (the screenshot name on
# failure), $pid (the program), optionally $detail (a line added to a failure), and for `changed`
# a `capture FILE` function, $scratch (a path prefix for its two captures) and $caret (the pixels
# the blinking caret alone may change between them).

fail() {
  echo "$*"
  [ -z "$detail" ] || echo "$detail"
  import -window root "$out/$shot" 2>/dev/null && echo "see $out/$shot"
  echo "program output:"
  cat "$log"
  exit 1
}

# wait_for SECONDS WHAT COMMAND...: runs COMMAND until it succeeds, or fails naming WHAT.
wait_for() {
  limit=$1
  what=$2
  shift 2
  deadline=$(($(date +%s) + limit))
  until "$@"; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for $what"
    [ "$(date +%s)" -lt "$deadline" ] || fail "waited ${limit} s for $what in vain"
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
