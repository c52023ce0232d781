#!/usr/bin/env bash
# Every script and command-line program of the project answers as GNU tools
# do: --help with a usage line on stdout and status 0; a bad option, or a
# missing argument where one is needed, with a usage line on stderr, nothing
# on stdout, and status 2. Then the installer as a user who is not root: it
# names what is missing and lets the caller go on.
#   scripts_test.sh REPOSITORY BUILD_DIR
# shellcheck disable=SC2015 # each check is "test && test || fail", and fail never fails
set -uo pipefail
repository=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "$*" >&2 && failures=$((failures + 1)); }

# The command, and whether it needs an argument.
commands=(
  "run-tests|no" "run-checks|no" "study/work|no" "study/run|no" "study/report-ratio|no"
  "study/measure-work|yes" "fuzz/run|no" "fuzz/measure-inputs|yes" "fuzz/fit-work-model|no"
  "fuzz/score-fuzzers|no" "fuzz/time-planted-fault|no" "scripts/count-instructions|yes"
  "scripts/install-prerequisites|yes" "scripts/quote-into|yes" "tools/sarif/validate|no"
  "score/score|yes" "score/run|no" "score/convert.js|yes" "score/scorecard_table.js|yes" "scripts/skipped-tests|yes" "variants/measure|no" "variants/write-expected|no"
  "variants/count-work|yes" "variants/labels.js|yes"
  "scripts/sources|yes" "tools/prettier/check|no" ".ci/run|no"
  "$build/fuzz/quibrel-0002-write-inputs|yes" "$build/fuzz/quibrel-0002-work-counts|yes"
  "$build/fuzz/quibrel-0002-fuzz-cost|yes" "$build/fuzz/quibrel-0002-fuzz-agree|yes"
  "$build/study/quibrel-0002-work|no"
  "$build/fuzz/quibrel-0002-fuzz-canary-defect-grow-100x|yes" "fuzz/check_canaries.js|yes"
  "fuzz/check_cost_signal.js|yes" "fuzz/fit_work_model.js|yes" "fuzz/score_fuzzers.js|yes"
)
# The suite's work program, where the build holds the suite (the fuzz and
# libc++ builds leave it out).
if [ -x "$build/variants/quibrel-0002-variants-work" ]; then
  commands+=("$build/variants/quibrel-0002-variants-work|no")
fi
# The timing program is Google Benchmark's, which a build without it leaves
# out (tests/CMakeLists.txt skips the study's tests there with the reason).
if [ -x "$build/study/quibrel-0002-scaling" ]; then
  commands+=("$build/study/quibrel-0002-scaling|no")
else
  echo "$build/study/quibrel-0002-scaling is not built (no Google Benchmark): its answers are not checked"
fi
for entry in "${commands[@]}"; do
  command=${entry%%|*} needs=${entry#*|}
  [[ $command == /* ]] || command=$repository/$command
  name=${command#"$repository"/}
  # The JavaScript is run by node, as the scripts that call it run it.
  run=("$command")
  [[ $command == *.js ]] && run=(node "$command")
  out=$("${run[@]}" --help 2>"$work/err") status=$?
  [ $status -eq 0 ] && [[ $out == usage:* ]] ||
    fail "expected $name --help to print a usage line on stdout and exit 0, got $status: $out $(cat "$work/err")"
  out=$("${run[@]}" --no-such-option 2>"$work/err") status=$?
  [ $status -eq 2 ] && [ -z "$out" ] && grep -q '^usage:' "$work/err" ||
    fail "expected $name --no-such-option to print a usage line on stderr only and exit 2, got $status: $out $(cat "$work/err")"
  if [ "$needs" = yes ]; then
    out=$("${run[@]}" 2>"$work/err") status=$?
    [ $status -eq 2 ] && [ -z "$out" ] && grep -q '^usage:' "$work/err" ||
      fail "expected $name with no argument to print a usage line on stderr only and exit 2, got $status: $out"
  fi
done

# A user who is not root, and a package that isn't there: named, with the
# command that installs it, and status 0, so that the caller goes on.
mkdir "$work/bin"
printf '#!/bin/sh\necho 1000\n' >"$work/bin/id" && chmod +x "$work/bin/id"
out=$(PATH="$work/bin:$PATH" "$repository/scripts/install-prerequisites" quibrel-no-such-package 2>"$work/err") status=$?
[ $status -eq 0 ] && grep -q 'missing Debian packages: quibrel-no-such-package; going on without them' "$work/err" &&
  grep -q 'sudo apt-get install -y quibrel-no-such-package' "$work/err" ||
  fail "expected the installer, as a user, to name the missing package and exit 0, got $status: $(cat "$work/err")"

# The file runner counts only the inputs it ran, and fails on one it can't read.
out=$("$build/fuzz/quibrel-0002-fuzz-cost" "$repository/fuzz/inputs/benign-960.bin" "$work/no such file" 2>"$work/err") status=$?
[ $status -eq 1 ] && [ "$out" = "ran 1 inputs" ] && grep -q 'cannot read' "$work/err" ||
  fail "expected the file runner to run 1 input of 2, say it could not read the other and exit 1, got $status: $out"

# The fuzzers' trials, listed from a path with a space and a non-ASCII
# character: one word a line, ENGINE/QUESTION/N, which xargs, GNU parallel
# and a job array pass on as it stands; here 6 engines, 2 trials of each of
# the two "yes" questions and 1 of the control.
ln -s "$repository" "$work/x y é"
out=$("$work/x y é/fuzz/score-fuzzers" --list-trials --trials 2 --out "$work/trials" --builds "$work/builds" 2>"$work/err") status=$?
[ $status -eq 0 ] && [ "$(grep -cxE '[a-z0-9-]+/[a-z0-9-]+/[12]' <<<"$out")" -eq 30 ] && [ "$(wc -l <<<"$out")" -eq 30 ] &&
  [ "$(sort -u <<<"$out" | wc -l)" -eq 30 ] ||
  fail "expected fuzz/score-fuzzers --list-trials to print 30 trials, one word a line, got $status: $out $(cat "$work/err")"

# The test command's list of skipped tests: each with the reason it gave,
# a command test's "skipped: ..." line or the line after GoogleTest's
# "Skipped", and none of the tests that ran.
cat >"$work/junit.xml" <<'XML'
<testsuite tests="3" skipped="2">
	<testcase name="Memcheck.Runs" status="notrun"><skipped message="SKIP_RETURN_CODE=77"/>
		<system-out>skipped: valgrind is not installed (Debian package valgrind)
</system-out></testcase>
	<testcase name="Program.LeavesOut" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
		<system-out>[ RUN      ] Program.LeavesOut
tests/program_test.cpp:106: Skipped
faketime &amp; AddressSanitizer deadlock
[  SKIPPED ] Program.LeavesOut (0 ms)
</system-out></testcase>
	<testcase name="Ran.Fine" status="run"><system-out>skipped: not really</system-out></testcase>
</testsuite>
XML
out=$("$repository/scripts/skipped-tests" "$work/junit.xml" 2>&1) status=$?
expected="2 tests were skipped:
  Memcheck.Runs: valgrind is not installed (Debian package valgrind)
  Program.LeavesOut: faketime & AddressSanitizer deadlock"
[ $status -eq 0 ] && [ "$out" = "$expected" ] ||
  fail "expected the list of skipped tests with their reasons, got $status: $out"

[ $failures -eq 0 ] && echo "${#commands[@]} commands answer as GNU tools do"
exit $((failures > 0))
