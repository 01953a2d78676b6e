#!/usr/bin/env bash
# run_fuzz.sh <fuzzer> <seconds> <work dir> <seed dir>...
# New inputs go to the work dir; the seed folders are read, never written.
# A dictionary beside a seed folder (<seed dir>.dict) is handed to the fuzzer.
set -euo pipefail
fuzzer=$1 seconds=$2 work=$3
shift 3
mkdir -p "$work"
dirs=("$work")
dict=()
for d in "$@"; do
  [ -d "$d" ] && dirs+=("$d")
  [ -f "$d.dict" ] && [ ${#dict[@]} -eq 0 ] && dict=("-dict=$d.dict")
done
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
  -print_final_stats=0 "${dict[@]}" "${dirs[@]}"
