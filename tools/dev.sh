#!/usr/bin/env bash
# Set-up, build and run on a fresh Debian machine (as root, or with sudo).
#   bash tools/dev.sh demo    install what is missing, build, run the demo
#   bash tools/dev.sh test    install what is missing, build, run every test: the
#                             suite (C++, JVM, soak, tool), then the asan and tsan stages
#   bash tools/dev.sh check   the suite of the normal build only
#   bash tools/dev.sh asan    the C++ suite and the fuzz tests under AddressSanitizer +
#                             UndefinedBehaviorSanitizer (clang)
#   bash tools/dev.sh tsan    the C++ suite under ThreadSanitizer (clang)
#                             (both stages also run the command-line tool's tests)
#   bash tools/dev.sh bench   install what is missing, build, run the benchmarks
#   bash tools/dev.sh build   install what is missing, build
# QEB2G_BUILD_DIR names the normal build's directory (default build); the
# instrumented builds go beside it, in <dir>-asan and <dir>-tsan.
# QEB2G_FUZZ_SECONDS sets how long each fuzz test runs (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-test}

packages=(cmake g++ make googletest libgtest-dev libbenchmark-dev junit5
          locales librsvg2-bin binutils python3 pkgconf clang libclang-rt-14-dev
          libsleef-dev pybind11-dev python3-dev python3-numpy python3-pytest
          python3-matplotlib python3-sgp4 time
          maven libmaven-install-plugin-java
          python3-dask python3-distributed python3-xarray python3-netcdf4
          python3-build python3-venv python3-setuptools python3-wheel python3-pip)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ! command -v javac >/dev/null; then missing+=(openjdk-17-jdk-headless); fi
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
# The JVM tests also run under a German locale (decimal commas in C's stdio).
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

# CMake's FindJNI needs JAVA_HOME when several JDKs are installed: use the one on PATH.
JAVA_HOME=$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")
export JAVA_HOME
build=${QEB2G_BUILD_DIR:-build}
jobs=$(nproc)
# Tests run per stage, for the closing summary of `test`.
stages=()

# run_tests <dir> <stage>: ctest over a build directory (failing on the first
# failed test run), counted for the summary.
run_tests() {
  ctest --test-dir "$1" --output-on-failure -j "$jobs"
  stages+=("$2 $(ctest --test-dir "$1" -N | sed -n 's/^Total Tests: //p')")
}

# normal_build: the product as shipped (g++, Release).
normal_build() {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQEB2G_WERROR=ON >/dev/null
  cmake --build "$build" -j "$jobs"
}

# instrumented <suffix> <sanitizers> [cmake options]: the core, the C++ tests
# and the command-line tool with its tests, built by clang with the
# sanitizers, then their tests run.
instrumented() {
  local dir="$build-$1" stage=$1 sanitize=$2
  shift 2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQEB2G_SANITIZE="$sanitize" -DQEB2G_WERROR=ON \
    -DQEB2G_BUILD_JAVA=OFF -DQEB2G_BUILD_JNI=OFF -DQEB2G_BUILD_BENCH=OFF -DQEB2G_BUILD_PYTHON=OFF -DQEB2G_BUILD_TOOLS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  # The first report ends the process with a failure, with a stack trace.
  ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:abort_on_error=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    run_tests "$dir" "$stage"
}
asan() {
  instrumented asan address,undefined -DQEB2G_BUILD_FUZZ=ON \
    -DQEB2G_FUZZ_SECONDS="${QEB2G_FUZZ_SECONDS:-60}"
}
tsan() { instrumented tsan thread; }
check() { normal_build; run_tests "$build" suite; }
# summary: one line, every stage passed and how many tests each ran.
summary() {
  local total=0 parts=() s
  for s in "${stages[@]}"; do
    total=$((total + ${s##* }))
    parts+=("${s% *} ${s##* }")
  done
  local IFS=,
  echo "All ${#stages[@]} stages passed: $total tests (${parts[*]})" | sed 's/,/, /g'
}

case "$what" in
  demo)  normal_build; "$build/run-demo.sh" ;;
  test)  check; asan; tsan; summary ;;
  check) check ;;
  asan)  asan ;;
  tsan)  tsan ;;
  bench) normal_build
         for b in "$build"/bench/qeb2g_bench_*; do "$b" --benchmark_min_time=0.2; done
         "$build/run-jvm-bench.sh" ;;
  build) normal_build ;;
  *) echo "usage: $0 demo|test|check|asan|tsan|bench|build" >&2; exit 2 ;;
esac
