#!/usr/bin/env bash
# Runs one fuzz target for a bounded time on its seed corpora. New inputs go
# to a scratch corpus, so the tree's seeds stay as they are; a crash leaves
# its input in SCRATCH/crashes and fails the run.
#   run_fuzzer.sh BINARY SECONDS SCRATCH SEED_DIR...
set -euo pipefail
binary=$1 seconds=$2 scratch=$3
shift 3
rm -rf "$scratch"
mkdir -p "$scratch/corpus" "$scratch/crashes"
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$scratch/crashes/" -print_final_stats=1 "$scratch/corpus" "$@"
