#!/bin/sh
# long_notebook.sh FILE COUNT: writes a notebook of COUNT statements of two fraction bars each (so
# that 20,000 of them pass 32,767 scroll steps), the last ten with 2 where the others have 1.
awk -v n="$2" 'BEGIN {
  printf "~v320 200\n~w143 5 289 549 0 0 0 0 "
  for (i = 1; i <= n; i++) {
    v = i > n - 10 ? 2 : 1
    printf "~A(1/(%d/3)=1)~p0\n0 ", v
  }
  printf "~e\n"
}' > "$1"
