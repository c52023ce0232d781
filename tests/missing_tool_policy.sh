#!/usr/bin/env bash
# The policy for a test whose tool is missing, in both its forms: the C++
# tests' QUIBREL_REQUIRE_TOOL (through a probe test) and the command tests'
# require_tool.sh. Each must skip with the reason, and fail under CI=true.
#   missing_tool_policy.sh PROBE REQUIRE_TOOL_SH
set -uo pipefail
probe=$1 require_tool=$2
status=0
expect() { # DESCRIPTION EXPECTED_STATUS TEXT COMMAND...
  local description=$1 expected=$2 text=$3 out got
  shift 3
  out=$("$@" 2>&1)
  got=$?
  if [ "$got" != "$expected" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "expected $description to end with status $expected and say: $text" >&2
    echo "got status $got:" >&2
    echo "$out" >&2
    status=1
  fi
}

expect "the probe outside CI" 0 "a tool that is missing is not installed (Debian package no-such-package)" \
  env -u CI "$probe"
expect "the probe outside CI" 0 "[  SKIPPED ] MissingTool.SkipsOrFailsUnderCi" env -u CI "$probe"
expect "the probe under CI=true" 1 "under CI=true a missing tool fails the test" env CI=true "$probe"
for path in "" "QUIBREL_VALGRIND-NOTFOUND"; do
  expect "require_tool.sh with the path '$path'" 77 "skipped: valgrind is not installed (Debian package valgrind)" \
    env -u CI bash "$require_tool" valgrind valgrind "$path" true
  expect "require_tool.sh with the path '$path' under CI=true" 1 "under CI=true a missing tool fails the test" \
    env CI=true bash "$require_tool" valgrind valgrind "$path" true
done
expect "require_tool.sh with the tool found" 3 "" env CI=true bash "$require_tool" sh dash /bin/sh sh -c 'exit 3'
exit $status
