#!/bin/sh
# `make run FILE=...` hands the program exactly one argument, spaces and quotes included, and
# `make run` builds the application alone (the tests and benchmarks are left to `make test`).
root=$1
name="a b'c \$HOME.vdr"
line=$(make -s -n -C "$root" run BUILD=/nonexistent FILE="$name" | tail -n 1)
eval "set -- $line"
if [ $# -ne 2 ] || [ "$2" != "$name" ]; then
  echo "make run passes $# words: $line"
  exit 1
fi
line=$(make -s -n -C "$root" run BUILD=/nonexistent | tail -n 1)
eval "set -- $line"
[ $# -eq 1 ] || { echo "make run without FILE passes arguments: $line"; exit 1; }
builds=$(make -s -n -C "$root" run BUILD=/nonexistent | grep 'cmake --build')
case "$builds" in
  *"--target orvanta"*) ;;
  *) echo "make run builds more than the application: $builds"; exit 1 ;;
esac
[ "$(printf '%s\n' "$builds" | wc -l)" -eq 1 ] || { echo "make run builds twice: $builds"; exit 1; }
