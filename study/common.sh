# shellcheck shell=bash
# Sourced by the study's scripts: where they write, the build they measure,
# and the READMEs' quotes of what they wrote.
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

# Whether OUTDIR is the committed results, whose figures the READMEs quote.
study_committed() { # OUTDIR
  [ "$1" = "$repository/study/results" ]
}

# Puts TEXT between the NAME markers of README (a path in the repository)
# with scripts/quote-into, and says so; without node, says that the quote was
# left as it was, so that the docs check's failure is no surprise.
study_quote() { # README NAME TEXT
  local quote
  if ! command -v node >/dev/null; then
    echo "$(basename "$0"): node is not installed (Debian package nodejs): $1's $2 left as it was" >&2
    return 0
  fi
  quote=$(mktemp)
  printf '%s\n' "$3" >"$quote"
  node "$repository/scripts/quote-into" "$repository/$1" "$2" "$quote"
  rm -f "$quote"
  echo "rewrote $1 (the $2 between its markers)"
}

# Quotes the growth of three families from the committed summary.md in
# study/README.md, and how long study/run took from machine.txt. A run that
# left a family out has no growth to quote: the quote is left as it was, and
# the caller is told.
study_quote_growth() {
  local results=$repository/study/results defect flood hardened took
  growth() { awk -F ' *[|] *' -v family="$1" '$2 == family { print $5 }' "$results/summary.md"; }
  defect=$(growth defect/benign) flood=$(growth fixed/adversarial) hardened=$(growth hardened/benign)
  if ! [[ $defect == *× && $flood == *× && $hardened == *× ]]; then
    echo "$(basename "$0"): summary.md has no growth of defect/benign, fixed/adversarial or hardened/benign:" \
      "study/README.md's growth left as it was" >&2
    return 0
  fi
  took=$(sed -n "s/^took: \(.*\) to run the benchmarks$/\1/p" "$results/machine.txt")
  study_quote study/README.md growth "From D = 15 to 15360 the defect's time grows $defect under benign values,
the flooded hash set's $flood, and the hardened form's $hardened.${took:+$'\n'The benchmarks of that run took $took.}"
}
