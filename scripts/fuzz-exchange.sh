#!/usr/bin/env bash
# Fuzzes the exchange-file scanner against the full XML parser for a bounded time
# with libFuzzer, ASan and UBSan, seeded with exchange documents as PointCab writes
# them and in the other forms and encodings the import reads. A crash, a hang or a
# document on which the two readings differ fails the run.
#   scripts/fuzz-exchange.sh [seconds]        (default 30)
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"
# One instrumented build of the add-on serves both of its fuzz targets.
build="$repo/build/fuzz-addon"
seconds="${1:-30}"
seeds="$repo/tests/exchange/fuzz/seeds"

command -v clang++ >/dev/null || { echo "fuzz-exchange: clang++ is required" >&2; exit 2; }

cmake --preset fuzz-addon >/dev/null
source "$repo/scripts/jobs.sh"
source "$repo/scripts/fuzz-output.sh"
cmake --build "$build" "${build_jobs[@]}" --target survanto_exchange_fuzz

corpus="$build/corpus-exchange"
artifacts="$build/artifacts-exchange"
mkdir -p "$corpus" "$artifacts"
cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
chmod u+w "$corpus"/*

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
# Documents stay below 16 KiB: the pieces and windows of a longer one are the unit tests'.
run_fuzzer "$build/dictionary-exchange.txt" "$build/bin/survanto_exchange_fuzz" "$corpus" \
  -max_total_time="$seconds" -timeout=10 -max_len=16384 -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" -print_final_stats=1
