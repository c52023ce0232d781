#!/usr/bin/env bash
# Renders a small sample of the study's CSV output with the plot script, to a
# temporary file, and checks that the SVG has a line for each of the six
# families.
#   plot_renders.sh GNUPLOT PLOT_SCRIPT SAMPLE_CSV
set -euo pipefail
gnuplot=$1 script=$2 sample=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$gnuplot" -e "data='$sample'; output='$out/plot.svg'" "$script"

status=0
grep -q "<svg" "$out/plot.svg" || { echo "expected an SVG document" >&2; status=1; }
for family in defect/benign defect/adversarial fixed/benign fixed/adversarial hardened/benign hardened/adversarial; do
  grep -q ">$family<" "$out/plot.svg" || { echo "expected a key entry for $family" >&2; status=1; }
done
exit $status
