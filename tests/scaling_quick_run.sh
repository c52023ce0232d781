#!/usr/bin/env bash
# Runs the scaling study in a quick mode (a tiny min time, the two smallest
# D), and checks that every family of the given forms ran, and that no
# benchmark reported an error.
#   scaling_quick_run.sh STUDY FORM...
set -euo pipefail
study=$1
shift
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$study" --benchmark_min_time=0.001 --benchmark_filter='/(15|60)$' \
  --benchmark_out="$out/quick.csv" --benchmark_out_format=csv >"$out/console.txt"

status=0
if grep -n "ERROR OCCURRED" "$out/console.txt"; then
  echo "expected no benchmark to report an error" >&2
  status=1
fi
for form in "$@"; do
  for padding in benign adversarial; do
    for row in "$form/$padding/15" "$form/$padding/60"; do
      if ! grep -q "^\"$row\"," "$out/quick.csv"; then
        echo "expected a row $row in the study's CSV output" >&2
        status=1
      fi
    done
  done
done
[ $status -eq 0 ] || cat "$out/console.txt" >&2
exit $status
