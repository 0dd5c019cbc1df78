# The sanitizers' settings for the sanitized suite, sourced (bash) by scripts/test.sh and
# scripts/load_check.sh so that both run it alike: AddressSanitizer with leak checking, and
# UndefinedBehaviorSanitizer, each stopping at its first report. A test program (and every
# program it starts, the web host among them, which inherit these settings) fails when memory
# is still unreachable as it ends. tests/lsan.supp names the outside libraries that keep memory
# for the life of the process (the browser engine, udev, D-Bus, fontconfig, PulseAudio, GLib);
# leaks in the project's own code are mended, never listed there.
sanitizer_env_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$sanitizer_env_root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Runs the suite in build folder $1 with $2 jobs. GCC 12's LeakSanitizer now and then crashes
# by itself ("Tracer caught signal 11") while it stops a program's threads for the leak check
# at exit, after the test has passed: seen in the media tests, whose sound threads are still
# ending then. Such a test is run once more; any other failure, or a crash in a test that did
# not pass, fails the suite at once.
sanitized_ctest() {
    local dir=$1 jobs=$2 failed crashed
    (cd "$dir" && ctest --output-on-failure -j "$jobs") && return 0
    failed=$(cut -d: -f2- "$dir/Testing/Temporary/LastTestsFailed.log" | sort -u)
    crashed=$(awk '/^[0-9]+\/[0-9]+ Testing: / { name = $3; passed = 0; bad = 0 }
                   /^\[  PASSED  \] [1-9]/ { passed = 1 }
                   /^\[  FAILED  \]/ { bad = 1 }
                   /^Tracer caught signal/ && passed && !bad { print name }' \
        "$dir/Testing/Temporary/LastTest.log" | sort -u)
    if [ -z "$failed" ] || [ -n "$(comm -23 <(echo "$failed") <(echo "$crashed"))" ]; then
        return 1
    fi
    echo "sanitized suite: only the leak checker's own crash failed" $failed "- once more:"
    (cd "$dir" && ctest --output-on-failure --rerun-failed)
}
