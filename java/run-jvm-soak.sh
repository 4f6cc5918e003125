#!/usr/bin/env bash
# Leak check of the nine native methods: runs the soak (qeb.soak.Soak) in a JVM
# with -Xcheck:jni and a fixed, pre-touched heap, and fails if the soak fails
# (resident memory grew past its bound, or a call gave a wrong result) or the
# JVM printed a JNI warning.  The library's own messages, which the failure
# paths print by the hundred thousand, are counted instead of shown (with the
# empty lines that follow the messages quoting a line read with its newline); of
# the other lines the first few hundred are shown, and every JNI warning counted.
# usage: run-jvm-soak.sh JAVA CLASSPATH LIBDIR ELEMENT_FILE [CALLS]
set -uo pipefail
java=$1 cp=$2 libdir=$3 elements=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
library_messages='^$|^(orbit request for time earlier than the start of data|'\
'cannot open orbit elements file |phase error, i=| line #[12] | end of element file encountered|'\
'orbit element gap |orbit propagation outside the model)'
jni_warnings='WARNING in native method|^WARNING: JNI|FATAL ERROR in native method'
"$java" -Xcheck:jni -Xms128m -Xmx128m -XX:+AlwaysPreTouch -Djava.library.path="$libdir" \
  -cp "$cp" qeb.soak.Soak "$elements" "$work" "${@:5}" 2>&1 |
  awk -v library="$library_messages" -v jni="$jni_warnings" -v limit=400 '
    $0 ~ library { ++messages; next }
    $0 ~ jni { ++warnings }
    ++shown <= limit { print; next }
    { ++dropped }
    END {
      if (dropped) printf "(%d more lines not shown)\n", dropped
      printf "library messages: %d\n", messages
      if (warnings) { printf "JNI warnings: %d\n", warnings; exit 1 }
    }'
statuses=("${PIPESTATUS[@]}")
[ "${statuses[1]}" -eq 0 ] || exit 1
exit "${statuses[0]}"
