#!/usr/bin/env bash
# Runs a command test that needs a tool, or skips it with the reason when
# the build found no such tool: exit status 77, which CTest reports as a
# skip. Under CI=true a missing tool fails the test instead, so that CI
# can't go green on what it did not run.
#   require_tool.sh TOOL PACKAGE PATH COMMAND...
# PATH is where the build found the tool: empty, or ending in -NOTFOUND,
# when it found none.
set -euo pipefail
tool=$1 package=$2 path=$3
shift 3
if [ -z "$path" ] || [[ $path == *-NOTFOUND ]]; then
  if [ "${CI:-}" = true ]; then
    echo "$tool is not installed (Debian package $package), and under CI=true a missing tool fails the test" >&2
    exit 1
  fi
  echo "skipped: $tool is not installed (Debian package $package)"
  exit 77
fi
exec "$@"
