# Sourced by the fuzz scripts. run_fuzzer DICTIONARY PROGRAM ARGS... runs a libFuzzer
# program; the dictionary libFuzzer recommends at the end goes to the file DICTIONARY
# instead of the log, and everything else to the log as it comes.
run_fuzzer() {
  local dictionary="$1"
  shift
  "$@" 2>&1 | awk -v dictionary="$dictionary" '
    /^###### Recommended dictionary/ { keep = 1; found = 1; printf "" > dictionary }
    keep { print > dictionary }
    /^###### End of recommended dictionary/ { keep = 0; next }
    !keep { print; fflush() }
    END { if (found) print "The recommended dictionary: " dictionary }'
}
