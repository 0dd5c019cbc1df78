# The sanitizers' settings for the sanitized suite, sourced (bash) by scripts/test.sh and
# scripts/load_check.sh so that both run it alike: AddressSanitizer with leak checking,
# UndefinedBehaviorSanitizer, each stopping at its first report. tests/lsan.supp names the
# outside libraries that keep memory to the end of the process.
sanitizer_env_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$sanitizer_env_root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
