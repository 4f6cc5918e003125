#!/usr/bin/env bash
# Runs the JUnit 5 tests in a real JVM with -Xcheck:jni and fails if any test
# fails or the JVM prints a JNI warning.
# usage: run-jvm-tests.sh JAVA CONSOLE_JAR CLASSPATH LIBDIR TESTDATA LIBRARY
set -uo pipefail
java=$1 console=$2 cp=$3 libdir=$4 data=$5 lib=$6
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$java" -Xcheck:jni -Djava.library.path="$libdir" -Dqeb2g.testdata="$data" \
  -Dqeb2g.library="$lib" -jar "$console" --class-path "$cp" --scan-classpath \
  --disable-banner --disable-ansi-colors --details=tree --fail-if-no-tests 2>&1 | tee "$out"
status=${PIPESTATUS[0]}
if grep -E 'WARNING in native method|^WARNING: JNI|FATAL ERROR in native method' "$out"; then
  echo "the JVM reported JNI warnings"
  exit 1
fi
exit "$status"
