#!/usr/bin/env bash
# Renders samples of the study's CSV output with one of its plot scripts, each
# to a temporary file, and checks that each SVG has a line for each of the
# eight families (gnuplot leaves a family with no points out of the key).
#   plot_renders.sh GNUPLOT PLOT_SCRIPT SAMPLE_CSV...
set -euo pipefail
gnuplot=$1 script=$2
shift 2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

status=0
for sample in "$@"; do
  svg="$out/$(basename "$sample" .csv).svg"
  if ! "$gnuplot" -c "$script" "$sample" "$svg" 2>"$out/errors" || [ -s "$out/errors" ]; then
    echo "expected $sample to plot without a word from gnuplot:" >&2
    cat "$out/errors" >&2
    status=1
    continue
  fi
  grep -q "<svg" "$svg" || { echo "expected an SVG document from $sample" >&2; status=1; }
  for family in defect/benign defect/adversarial fixed/benign fixed/adversarial hardened/benign hardened/adversarial seeded/benign seeded/adversarial; do
    grep -q ">$family<" "$svg" || { echo "expected a line for $family from $sample" >&2; status=1; }
  done
done
exit $status
