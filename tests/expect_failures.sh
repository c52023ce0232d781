#!/usr/bin/env bash
# Runs GoogleTest tests against a faulty build, and passes only if each of
# the named tests fails there: proof that they catch the fault.
#   expect_failures.sh TEST_BINARY NAME=VALUE FILTER FAILING_TEST...
# NAME=VALUE is put in the environment, to point the tests at the faulty
# build; FILTER selects the tests to run.
set -uo pipefail
binary=$1 assignment=$2 filter=$3
shift 3
out=$(env "$assignment" "$binary" --gtest_filter="$filter" 2>&1)
status=$?
echo "$out"
if [ $status -eq 0 ]; then
  echo "expected the tests to fail with $assignment" >&2
  exit 1
fi
missed=0
for test in "$@"; do
  if ! grep -qF "[  FAILED  ] $test" <<<"$out"; then
    echo "expected $test to fail with $assignment" >&2
    missed=1
  fi
done
exit $missed
