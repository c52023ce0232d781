#!/usr/bin/env bash
# score/run --check --inputs holds the committed scorecard to the files the
# analysers read and to the versions installed, without running any: on a
# copy of what it reads, it passes as committed, and fails, naming the file
# or the tool, on each row of the table below.
#   score_inputs_test.sh REPOSITORY
set -uo pipefail
repository=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "$*" >&2 && failures=$((failures + 1)); }

# A copy holding what score/run reads in this mode: the files the committed
# scorecard names, with their digests as they stand here, so that the copy
# is as score/run would have left it whatever was added or changed since.
# Its scorecard has one row whose tool has no version to check, so that the
# outcome is the same on any machine; the version case adds a row of its own.
mapfile -t inputs < <(sed 's/^[0-9a-f]*  //' "$repository/score/results/inputs.sha256")
copy() { # DIR
  mkdir -p "$1"
  (cd "$repository" && cp --parents "${inputs[@]}" score/run score/scorecard_table.js "$1/" &&
    cp -r --parents score/results "$1/")
  (cd "$1" && sha256sum "${inputs[@]}") >"$1/score/results/inputs.sha256"
  grep -E '^(tool,|"the case.s own)' "$repository/score/results/scorecard.csv" >"$1/score/results/scorecard.csv"
}

copy "$work/clean"
out=$("$work/clean/score/run" --check --inputs 2>&1) ||
  fail "expected the committed scorecard to pass as committed; got: $out"

variant=$(printf '%s\n' "${inputs[@]}" | grep -m 1 '^variants/strings/CWE.*\.cpp$')
rule=$(printf '%s\n' "${inputs[@]}" | grep -m 1 '^score/positive-control/.*\.yml$')
# name|how the copy is changed|what the failure must name
cases=(
  "a variant edited|echo '// edited' >>\"\$1/$variant\"|$variant"
  "a header edited|echo '// edited' >>\"\$1/support/routers.h\"|support/routers.h"
  "a variant added|cp \"\$1/$variant\" \"\$1/variants/strings/CWE407_added__99.cpp\"|variants/strings/CWE407_added__99.cpp"
  "a control rule removed|rm \"\$1/$rule\"|$rule"
  "the project's .clang-tidy edited|echo '# edited' >>\"\$1/.clang-tidy\"|.clang-tidy"
  "no digests committed|rm \"\$1/score/results/inputs.sha256\"|inputs.sha256"
)
if command -v cppcheck >/dev/null; then
  cases+=("an installed analyser of another version than its row's|echo '\"cppcheck (all, inconclusive)\",\"0.0\",x,0,0,0,0,0,,,,,0,0,0,0,0,0' >>\"\$1/score/results/scorecard.csv\"|cppcheck (all, inconclusive) is version")
else
  echo "cppcheck is not installed: the version case is left out"
fi
for entry in "${cases[@]}"; do
  IFS='|' read -r name change named <<<"$entry"
  dir="$work/$name"
  copy "$dir"
  bash -c "$change" change "$dir"
  out=$("$dir/score/run" --check --inputs 2>&1)
  status=$?
  [ $status -eq 1 ] || fail "$name: expected status 1, got $status: $out"
  grep -qF -- "$named" <<<"$out" || fail "$name: expected the failure to name $named; got: $out"
done

[ $failures -eq 0 ] && echo "score/run --check --inputs: passed as committed, and failed on ${#cases[@]} changes, naming each"
exit $((failures > 0))
