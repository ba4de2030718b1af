#!/usr/bin/env bash
# Checks the pinned style, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors, and runs every test: unit tests
# (the E57 reader's also optimised), scenario tests through survanto-host (these and
# the point-cloud tests also under ThreadSanitizer), and bounded fuzzing runs of the
# E57 reader, the module-data reader, the exchange-file scanner and the BMP reader.
# Every phase runs also when an earlier one failed; the last lines give each phase's
# result and the total, and the script fails when a phase failed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh tests
source scripts/jobs.sh
mkdir -p build
results=build/test-results.txt
: >"$results"

# Each phase's log, from which its line of the result is read.
log_of() { echo "build/test-$1.log"; }

# The number in a GoogleTest program's "[  PASSED  ] N tests." line.
passed_count() { sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$1" | tail -1; }

phase_style() {
  scripts/format-check.sh | tee "$(log_of style)"
  echo "Style $(sed -n 's/^Style: \([0-9]*\) files.*/\1/p' "$(log_of style)") files" >>"$results"
}

# The benchmarks are built too, so that they keep compiling; they run by hand. Line tables
# are all the sanitizers' reports need (the preset's -g1); full debug information would add
# some two gigabytes over the test programs.
phase_asan() {
  local log
  log="$(log_of asan)"
  cmake --preset test >/dev/null
  cmake --build build/test "${build_jobs[@]}"
  ctest --preset test "${test_jobs[@]}" | tee "$log"
  local total failed skipped
  total="$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$log")"
  failed="$(sed -n 's/.* \([0-9]*\) tests failed out of .*/\1/p' "$log")"
  skipped="$(grep -c '(Skipped)$' "$log" || true)"
  echo "ASan $((total - failed))/$total ($skipped skipped)" >>"$results"
}

# The E57 reader's tests once more as the reader ships, optimised: only there does the
# compiler vectorise its conversion loops.
phase_release() {
  cmake --preset release >/dev/null
  cmake --build build/release "${build_jobs[@]}" --target survanto_e57_tests
  build/release/bin/survanto_e57_tests --gtest_brief=1 | tee "$(log_of release)"
  echo "E57 optimised $(passed_count "$(log_of release)") tests" >>"$results"
}

# The watcher thread, the host's event loop, the E57 import's threads, the E57 reader's
# packet index and the host files' flushes: the scenarios, the point-cloud tests, the E57
# reader's tests and the file tests once more under ThreadSanitizer.
phase_tsan() {
  local log counts=()
  log="$(log_of tsan)"
  cmake --preset tsan >/dev/null
  cmake --build build/tsan "${build_jobs[@]}" --target survanto-host Survanto survanto_languages pointcloud_tests \
    survanto_e57_tests file_reader_tests
  ctest --preset tsan "${test_jobs[@]}" | tee "$log"
  local scenarios
  scenarios="$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$log")"
  for tests in pointcloud_tests survanto_e57_tests file_reader_tests; do
    TSAN_OPTIONS="halt_on_error=1" "build/tsan/bin/$tests" --gtest_brief=1 | tee "$log.$tests"
    counts+=("$(passed_count "$log.$tests")")
  done
  echo "TSan $scenarios scenarios, $(IFS=+; echo "${counts[*]}") tests" >>"$results"
}

# The E57 reader, the module-data reader, the exchange-file scanner (against the XML parser)
# and the image readers (on picture data, image files and files converted to BMP data), each
# for a bounded time.
phase_fuzz() {
  local runs=()
  fuzz_run E57 e57 scripts/fuzz-e57.sh
  fuzz_run "module data" moduledata scripts/fuzz-moduledata.sh 30
  fuzz_run exchange exchange scripts/fuzz-exchange.sh 30
  fuzz_run image image scripts/fuzz-image.sh 25
  echo "Fuzzing $(IFS=,; echo "${runs[*]}" | sed 's/,/, /g'): no crash" >>"$results"
}

# Runs one fuzz script and adds the seconds libFuzzer reports ("Done N runs in S second(s)").
fuzz_run() {
  local label="$1" log
  log="$(log_of "fuzz-$2")"
  shift 2
  "$@" 2>&1 | tee "$log"
  runs+=("$label $(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1) s")
}

# Runs a phase in a subshell of its own, so that its first failing command ends it (in a
# condition, such as before ||, a failing command would not end it), and notes a failure.
failed=()
run_phase() {
  local name="$1" status
  set +e
  (
    set -euo pipefail
    "phase_$2"
  )
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    echo "$name FAILED (exit status $status; its output is above)" >>"$results"
    failed+=("$name")
  fi
}

run_phase Style style
run_phase ASan asan
run_phase "E57 optimised" release
run_phase TSan tsan
run_phase Fuzzing fuzz

echo
echo "---- Results"
cat "$results"
if [ ${#failed[@]} -eq 0 ]; then
  echo "ALL PASSED"
else
  echo "FAILED: $(IFS=,; echo "${failed[*]}" | sed 's/,/, /g')"
  exit 1
fi
