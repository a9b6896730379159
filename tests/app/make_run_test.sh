#!/bin/sh
# `make run FILE=...` hands the program exactly one argument, spaces and quotes included.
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
