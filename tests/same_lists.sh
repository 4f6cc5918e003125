# same_lists WHAT WANT ACTUAL: succeeds when the two newline-separated lists
# hold the same lines in any order; else prints WHAT and the difference
# (< only wanted, > only actual) and fails.  Sourced by the check scripts.
same_lists() {
  local what=$1 want actual
  want=$(grep -v '^\s*$' <<<"$2" | LC_ALL=C sort || true)
  actual=$(grep -v '^\s*$' <<<"$3" | LC_ALL=C sort || true)
  if [ "$want" != "$actual" ]; then
    echo "$what (< wanted, > found):"
    diff <(echo "$want") <(echo "$actual") || true
    return 1
  fi
}
