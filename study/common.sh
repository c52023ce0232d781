# shellcheck shell=bash
# Sourced by study/run and study/work: where they write, and the build they
# measure.
#   STUDY_BUILD_DIR   the study's own Release build (build-study by default)

repository=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
study_build_dir=${STUDY_BUILD_DIR:-$repository/build-study}

# Answers --help, and refuses an option or more than MOST arguments, as GNU
# tools do.
study_arguments() { # USAGE MOST ARGUMENTS...
  local usage=$1 most=$2
  shift 2
  case ${1:-} in
  --help | -h) echo "$usage" && exit 0 ;;
  -*) echo "$usage" >&2 && exit 2 ;;
  esac
  [ $# -le "$most" ] || { echo "$usage" >&2 && exit 2; }
}

# The output directory, absolute: a relative one is taken from where the
# caller stands, not from the repository.
study_outdir() { # [OUTDIR]
  local out=${1:-$repository/study/results}
  mkdir -p "$out"
  (cd "$out" && pwd)
}

# Configures the study's own Release build, without the tests, and builds
# the given targets in it.
study_build() { # TARGET...
  local target targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  cmake -S "$repository" -B "$study_build_dir" -DCMAKE_BUILD_TYPE=Release -DQUIBREL_TESTS=OFF >/dev/null
  cmake --build "$study_build_dir" -j "$(getconf _NPROCESSORS_ONLN)" "${targets[@]}"
}

# A value of the study build's CMakeCache.txt.
study_cache() { # NAME
  sed -n "s/^$1:[A-Z]*=//p" "$study_build_dir/CMakeCache.txt"
}

# What the study build is: compiler, build type and flags, from its cache.
study_build_description() {
  local type flags
  type=$(study_cache CMAKE_BUILD_TYPE)
  flags="$(study_cache CMAKE_CXX_FLAGS) $(study_cache "CMAKE_CXX_FLAGS_$(tr '[:lower:]' '[:upper:]' <<<"$type")")"
  echo "compiler: $(study_cache QUIBREL_CXX_COMPILER)"
  echo "build: CMake $type, flags:$(tr -s ' ' <<<" $flags" | sed 's/ $//')"
}

# The command prefix that pins a measurement to one CPU, in the array pin,
# and its description, in pinned: the last CPU this process may use, since
# the first tends to take the interrupts. Empty where there is no taskset.
# shellcheck disable=SC2034 # pin and pinned are read by the scripts that source this
study_pin() {
  pin=()
  pinned="not pinned (no taskset)"
  if command -v taskset >/dev/null; then
    local cpu
    cpu=$(taskset -cp $$ | grep -o '[0-9]*$')
    pin=(taskset -c "$cpu")
    pinned="pinned to CPU $cpu"
  fi
}
