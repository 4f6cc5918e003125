#!/usr/bin/env bash
# Set-up, build and run on a fresh Debian machine (as root, or with sudo).
#   bash tools/dev.sh demo    install what is missing, build, run the demo
#   bash tools/dev.sh test    install what is missing, build, run every test
#   bash tools/dev.sh bench   install what is missing, build, run the benchmarks
#   bash tools/dev.sh build   install what is missing, build
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-test}

packages=(cmake g++ make googletest libgtest-dev libbenchmark-dev junit5
          locales librsvg2-bin binutils python3 pkgconf)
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
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs"

case "$what" in
  demo)  "$build/run-demo.sh" ;;
  test)  ctest --test-dir "$build" --output-on-failure -j "$jobs" ;;
  bench) for b in "$build"/bench/qeb2g_bench_*; do "$b" --benchmark_min_time=0.2; done
         "$build/run-jvm-bench.sh" ;;
  build) ;;
  *) echo "usage: $0 demo|test|bench|build" >&2; exit 2 ;;
esac
