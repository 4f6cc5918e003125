#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time from its seed corpus.
# usage: run_fuzz.sh TARGET SEED_DIR WORK_DIR SECONDS
# The seeds are read, never written: new inputs go to WORK_DIR/corpus, and a
# finding is saved as WORK_DIR/crash-*, leak-*, timeout-* or oom-* (run the
# target on that file to reproduce it).  Exits non-zero on any finding.
set -euo pipefail
target=$1 seeds=$2 work=$3 seconds=$4
rm -rf "$work"
mkdir -p "$work/corpus"
exec "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$seeds"
