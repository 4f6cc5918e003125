#!/usr/bin/env bash
# The jar that carries its native library, as a user gets it: installs
# qeb2g.jar with its POM into a new local Maven repository with Debian's
# maven (offline), compiles a small program (jar-test/JarUser.java) against
# the jar resolved from that repository and runs it with only that jar on the
# class path, in a clean environment (no LD_LIBRARY_PATH, no
# java.library.path).  Then the cases of where the library comes from:
#   jar          library taken from the jar: one copy, in an owner-only
#                directory under java.io.tmpdir, gone when the JVM has exited
#   path-first   a java.library.path holding libqeb2g.so wins; the jar's copy
#                is never extracted
#   no-resource  a jar without the library: UnsatisfiedLinkError naming both
#                places tried
#   tampered     a jar whose library does not match its recorded digest:
#                refused, both places named, nothing left behind
# usage: run-jar-tests.sh JAVA JAVAC JAR MVN QEB2G_JAR POM CLASSES_JAR LIBDIR
#                         SETTINGS GROUP ARTIFACT VERSION PROGRAM
set -uo pipefail
java=$1 javac=$2 jartool=$3 mvn=$4 qeb2g_jar=$5 pom=$6 classes_jar=$7 libdir=$8
settings=$9 group=${10} artifact=${11} version=${12} program=${13}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
libname=libqeb2g.so
resource=/qeb/native/linux-x86-64/$libname

# Install into a local repository of its own, reading plugins only from Debian's
# (and nothing of the user's home: Maven takes ~ from user.home, not $HOME).
repo=$work/repo
if ! env -u LD_LIBRARY_PATH HOME="$work" MAVEN_OPTS="-Duser.home=$work" \
    "$mvn" -B -q -o -Daether.offline.protocols=file -Dstyle.color=never -s "$settings" \
    -Dmaven.repo.local="$repo" install:install-file -Dfile="$qeb2g_jar" -DpomFile="$pom" \
    >"$work/mvn.out" 2>&1; then
  cat "$work/mvn.out"
  echo "FAIL mvn install:install-file"
  exit 1
fi
installed=$repo/${group//.//}/$artifact/$version/$artifact-$version
for f in "$installed.jar" "$installed.pom"; do
  [ -f "$f" ] || fail "maven: $f not installed"
done
cmp -s "$installed.jar" "$qeb2g_jar" || fail "maven: the installed jar differs from $qeb2g_jar"
cmp -s "$installed.pom" "$pom" || fail "maven: the installed POM differs from $pom"

classes=$work/classes
mkdir -p "$classes"
"$javac" -Xlint:all -Werror -cp "$installed.jar" -d "$classes" "$program" || exit 1

# A jar whose library was changed after its digest was recorded.
mkdir -p "$work/t"
(cd "$work/t" && "$jartool" --extract --file "$qeb2g_jar") || exit 1
printf x >>"$work/t$resource"
"$jartool" --create --file "$work/tampered.jar" -C "$work/t" . || exit 1

# run_case NAME CLASSPATH [JVM options]: JarUser in a clean environment with a
# private java.io.tmpdir ($work/NAME.tmp); output in $work/NAME.out, status in $status.
run_case() {
  local name=$1 cp=$2
  shift 2
  tmp=$work/$name.tmp
  mkdir -p "$tmp"
  env -i "$java" -Djava.io.tmpdir="$tmp" "$@" -cp "$cp:$classes" JarUser >"$work/$name.out" 2>&1
  status=$?
  out=$work/$name.out
  left=$(find "$tmp" -mindepth 1 | head -5)
}
# expect NAME STATUS PATTERN...: the case ended with STATUS, printed a line
# matching each pattern (grep -E) and left nothing in its java.io.tmpdir.
expect() {
  local name=$1 want=$2 p ok=1
  shift 2
  [ "$status" -eq "$want" ] || { fail "$name: status $status, expected $want"; ok=0; }
  for p in "$@"; do
    grep -Eq -- "$p" "$out" || { fail "$name: no line matches $p"; ok=0; }
  done
  [ -z "$left" ] || { fail "$name: left behind in java.io.tmpdir: $left"; ok=0; }
  [ $ok -eq 1 ] && echo "ok $name" || cat "$out"
}
one_library() { [ "$(grep -c '^library ' "$out")" -eq 1 ] || fail "$1: not exactly one $libname mapped"; }

# q TEXT: TEXT as an extended regular expression matching it literally.
q() { printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g'; }
gha='^gha 280\.46061836585693$'

run_case jar "$installed.jar"
expect jar 0 "$gha" "^library $(q "$tmp")/qeb2g-[0-9]+/$libname rwx------\$"
one_library jar

run_case path-first "$installed.jar" -Djava.library.path="$libdir"
expect path-first 0 "$gha" "^library $(q "$(readlink -f "$libdir")/$libname") "
one_library path-first

both="^UnsatisfiedLinkError: cannot load the native library qeb2g, tried \(1\) java.library.path: .*; \(2\) the jar resource $(q "$resource"): "
run_case no-resource "$classes_jar"
expect no-resource 3 "$both"'not in the jar$'

run_case tampered "$work/tampered.jar"
expect tampered 3 "$both"'.*SHA-256 digest [0-9a-f]{64} is not the recorded [0-9a-f]{64}'

if [ $failures -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all jar cases passed"
