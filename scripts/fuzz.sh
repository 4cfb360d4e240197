#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build.
#   scripts/fuzz.sh BUILD_DIR 0        replay each seed corpus once (CI)
#   scripts/fuzz.sh BUILD_DIR SECONDS  fuzz each target that long, into a scratch corpus
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1 seconds=$2
status=0
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  bin=$(find "$dir/fuzz" -type f -name "$name" -perm -u+x | head -n1)
  [ -n "$bin" ] || { echo "missing fuzz target $name" >&2; status=1; continue; }
  if [ "$seconds" = 0 ]; then
    "$bin" -runs=0 "$corpus" || status=1
  else
    work=$(mktemp -d)
    cp -r "$corpus". "$work"/
    # A target's dictionary, when it has one (fuzz/*/NAME.dict for NAME_fuzzer), keeps
    # mutations within the words of its format.
    dict=$(ls fuzz/*/"${name%_fuzzer}".dict 2>/dev/null | head -n1 || true)
    "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 ${dict:+-dict="$dict"} "$work" || status=1
    echo "$name: scratch corpus in $work"
  fi
done
exit $status
