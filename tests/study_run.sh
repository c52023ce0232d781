#!/usr/bin/env bash
# study/run as a user runs it from another directory, in a quick mode: a
# relative OUTDIR lands where the caller stands, the study builds in a
# Release build of its own, and machine.txt describes that build from its
# CMakeCache.txt and gives the online core count. The run is partial (one
# family) and of one repetition, which Google Benchmark gives no median:
# gnuplot has nothing to warn of, and summary.md gives that run's times and
# says so.
#   study_run.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
caller="$work/caller's dir"
build="$work/study build"
mkdir -p "$caller/out dir"
committed=$(cat "$source_dir"/study/results/* "$source_dir"/README.md "$source_dir"/study/README.md | cksum)
cp "$source_dir/study/results/work.csv" "$caller/out dir/"

if ! (cd "$caller" && STUDY_BUILD_DIR=$build "$source_dir/study/run" "out dir" \
  --benchmark_filter='^hardened/benign/(15|15360)$' --benchmark_repetitions=1 --benchmark_min_time=0.001 \
  >"$work/log" 2>&1); then
  echo "expected study/run to succeed:" >&2
  cat "$work/log" >&2
  exit 1
fi

status=0
for file in scaling.txt scaling.csv scaling.svg machine.txt summary.md; do
  [ -s "$caller/out dir/$file" ] || { echo "expected $file in the caller's out dir" >&2; status=1; }
done
grep -qxF "wrote $caller/out dir: scaling.txt, scaling.csv, scaling.svg, machine.txt and summary.md" "$work/log" ||
  { echo "expected study/run to name each file it wrote" >&2; status=1; }
[ "$(cat "$source_dir"/study/results/* "$source_dir"/README.md "$source_dir"/study/README.md | cksum)" = "$committed" ] ||
  { echo "expected the committed results and the READMEs' quotes of them to stay as they were" >&2; status=1; }
if grep -i 'warning' "$work/log" | grep -v 'Library was built as DEBUG'; then
  echo "expected no warning from a run of one family" >&2
  status=1
fi
summary="$caller/out dir/summary.md"
if ! grep -qE '^\| hardened/benign \| [0-9.]+ µs \| [0-9.]+ µs \| [0-9.]+× \|' "$summary" ||
  ! grep -qF "One run of each benchmark, without repetitions" "$summary"; then
  echo "expected summary.md to give the times of the single run, and say that they are" >&2
  cat "$summary" >&2
  status=1
fi

cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
machine="$caller/out dir/machine.txt"
expect_line() { # TEXT
  grep -qxF -- "$1" "$machine" || { echo "expected machine.txt to hold the line: $1" >&2; status=1; }
}
[ "$(cache CMAKE_BUILD_TYPE)" = Release ] || { echo "expected a Release build in $build" >&2; status=1; }
expect_line "compiler: $(cache QUIBREL_CXX_COMPILER)"
expect_line "build: CMake Release, flags: $(cache CMAKE_CXX_FLAGS_RELEASE)"
grep -q "^cpu: .*, $(getconf _NPROCESSORS_ONLN) cores online, " "$machine" ||
  { echo "expected the online core count in machine.txt" >&2; status=1; }
[ $status -eq 0 ] || cat "$machine" >&2
exit $status
