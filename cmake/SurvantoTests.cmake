# How the test folders register their tests with CTest, each kind under its label
# (unit, scenario, e57, fuzz), so that `ctest -L <label>` runs one kind.
include_guard(GLOBAL)
include(GoogleTest)

# Registers the cases of a GoogleTest program, labelled "unit" unless LABEL names another
# kind; PROPERTIES are set on every case. Listing a sanitized test program's cases can take
# longer than the default five seconds on a loaded machine, which fails the build, so the
# limit is generous. Value-parameterised cases are named after their cases; a printed
# parameter would add raw bytes to the name, so it is left out.
function(survanto_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL" "PROPERTIES")
  if(NOT arg_LABEL)
    set(arg_LABEL unit)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES
    PROPERTIES LABELS ${arg_LABEL} ${arg_PROPERTIES} ${arg_UNPARSED_ARGUMENTS})
endfunction()

# Registers a bounded libFuzzer run of TARGET as the test fuzz.<name>: new inputs go to a
# corpus in the build folder, the SEEDS folders are only read, findings land beside the corpus.
function(survanto_fuzz_test name target)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "SECONDS" "SEEDS;OPTIONS")
  if(NOT arg_SECONDS)
    set(arg_SECONDS 30)
  endif()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/ctest-${name})
  file(MAKE_DIRECTORY ${work}/corpus ${work}/artifacts)
  add_test(NAME fuzz.${name}
    COMMAND ${target} ${work}/corpus ${arg_SEEDS} -max_total_time=${arg_SECONDS} -artifact_prefix=${work}/artifacts/
            -rss_limit_mb=2048 ${arg_OPTIONS})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600
    ENVIRONMENT "ASAN_OPTIONS=abort_on_error=1:detect_leaks=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endfunction()
