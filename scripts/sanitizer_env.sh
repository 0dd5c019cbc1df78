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
