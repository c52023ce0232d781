#!/usr/bin/env bash
# The program built as the README says, on a machine with nothing but CMake
# and a compiler:
#   1. by the compiler alone, with the README's command, which must write
#      where no other build writes;
#   2. by CMake's default configure, on a machine without GoogleTest, Google
#      Benchmark and Abseil (CMake is told they are not there): it leaves out
#      the tests, the study and the seeded form, each with one line saying
#      so and how to get them, and builds the program.
# Each program must then write its report and end with PASS.
#   builds_without_libraries.sh SOURCE_DIR CXX
set -euo pipefail
source_dir=$1 cxx=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

expect_report() { # PROGRAM
  local out
  if ! out=$("$1"); then
    echo "expected $1 to succeed" >&2
    return 1
  fi
  if [ "$(head -n 1 <<<"$out")" != "quibrel-0002: Kelpo _disabledRegions O(D) linear scan in pathfinding (CWE-407)" ] ||
    [ "$(tail -n 1 <<<"$out")" != PASS ]; then
    echo "expected the report from $1, got:" >&2
    echo "$out" >&2
    return 1
  fi
}

# 1. The README's own command, with this test's compiler, in a copy of the
# file, so that the diagnostic names the bare file. It must write where no
# other build writes: a directory that no configure (-B) and no script uses.
command=$(grep -m 1 '^mkdir -p [^ ]* && g++ ' "$source_dir/README.md" || true)
output=$(sed -n 's/.* -o \([^ ]*\)$/\1/p' <<<"$command")
if [ -z "$command" ] || [ -z "$output" ]; then
  echo "expected the README to give the compiler-only command" >&2
  status=1
else
  out_dir=${output%%/*}
  if grep -rqE -- "(-B|build=\\$\\{[0-9]:-)[^a-z]*$out_dir([ /\"]|$)|/$out_dir\\b" "$source_dir"/README.md "$source_dir"/*/README.md \
    "$source_dir"/run-tests "$source_dir"/run-checks "$source_dir"/study "$source_dir"/fuzz "$source_dir"/score \
    "$source_dir"/scripts 2>/dev/null || [ "$out_dir" = build ]; then
    echo "expected the compiler-only build to write where no other build writes, not in $out_dir/" >&2
    status=1
  fi
  cp "$source_dir/quibrel-0002-test" "$work/"
  (cd "$work" && eval "${command//g++/\"\$cxx\"}") && expect_report "$work/$output" || status=1
fi

# 2.
if ! cmake -S "$source_dir" -B "$work/build" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_absl=ON >"$work/configure.txt" 2>&1; then
  echo "expected the configure to succeed:" >&2
  cat "$work/configure.txt" >&2
  exit 1
fi
for line in \
  "GoogleTest not found: the tests are left out (apt-get install libgtest-dev, or -DQUIBREL_TESTS=OFF)" \
  "Google Benchmark not found: the scaling study is left out (apt-get install libbenchmark-dev, or -DQUIBREL_STUDY=OFF)" \
  "Abseil not found: the study leaves out its seeded form (apt-get install libabsl-dev)"; do
  if ! grep -qxF "$line" "$work/configure.txt"; then
    echo "expected the configure to say, on a line of its own: $line" >&2
    status=1
  fi
done
if cmake --build "$work/build" -j 2 >"$work/build.txt" 2>&1; then
  expect_report "$work/build/quibrel-0002-test" || status=1
else
  echo "expected the build to succeed:" >&2
  cat "$work/build.txt" >&2
  status=1
fi
exit $status
