#!/usr/bin/env bash
# Fuzzes the image readers (JPEG, PNG, TIFF, TGA, BMP: picture data, image files as
# photos are read, files converted to BMP data as orthophoto tiles are) for a bounded
# time with libFuzzer, ASan and UBSan, seeded with small pictures of every kind. A
# crash, a hang, pictures that disagree between the ways of reading, or a file that
# has a reader ask for more than the largest picture or fill a picture it cannot hold
# fails the run.
#   scripts/fuzz-image.sh [seconds]        (default 30)
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"
build="$repo/build/fuzz-image"
seconds="${1:-30}"

command -v clang++ >/dev/null || { echo "fuzz-image: clang++ is required" >&2; exit 2; }

cmake --preset fuzz-image >/dev/null
source "$repo/scripts/jobs.sh"
source "$repo/scripts/fuzz-output.sh"
cmake --build "$build" "${build_jobs[@]}" --target survanto_image_fuzz survanto_image_fuzz_seeds

corpus="$build/corpus"
artifacts="$build/artifacts"
mkdir -p "$corpus" "$artifacts"
"$build/bin/survanto_image_fuzz_seeds" "$corpus"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
# A compressed picture may rightly be far larger than its file (deflate gives up to
# 1032 bytes a byte), so single allocations are bounded by the largest pixmap
# (512 MiB) only; a reader that fills a picture its file cannot hold touches it
# all and passes the memory bound.
run_fuzzer "$build/dictionary-image.txt" "$build/bin/survanto_image_fuzz" "$corpus" \
  -max_total_time="$seconds" -timeout=10 -max_len=4096 -malloc_limit_mb=600 -rss_limit_mb=1536 \
  -artifact_prefix="$artifacts/" -print_final_stats=1
