#!/usr/bin/env bash
# Fuzzes the BMP reader (picture data and image files: orthophoto tiles, photos)
# for a bounded time with libFuzzer, ASan and UBSan, seeded with pictures the
# platform's own BMP writer makes. A crash, a hang, a picture that disagrees with
# its file or a single allocation larger than the inputs could justify fails the run.
#   scripts/fuzz-bmp.sh [seconds]        (default 30)
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"
build="$repo/build/fuzz-bmp"
seconds="${1:-30}"

command -v clang++ >/dev/null || { echo "fuzz-bmp: clang++ is required" >&2; exit 2; }

cmake --preset fuzz-bmp >/dev/null
source "$repo/scripts/jobs.sh"
source "$repo/scripts/fuzz-output.sh"
cmake --build "$build" "${build_jobs[@]}" --target survanto_bmp_fuzz survanto_bmp_fuzz_seeds

corpus="$build/corpus"
artifacts="$build/artifacts"
mkdir -p "$corpus" "$artifacts"
"$build/bin/survanto_bmp_fuzz_seeds" "$corpus"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
# Inputs stay below 64 KiB, whose picture takes well under 1 MiB; a reader that
# trusts the header's size asks for up to 512 MiB at once.
run_fuzzer "$build/dictionary-bmp.txt" "$build/bin/survanto_bmp_fuzz" "$corpus" \
  -max_total_time="$seconds" -timeout=10 -max_len=65536 -malloc_limit_mb=16 -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" -print_final_stats=1
