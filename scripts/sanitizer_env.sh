# The sanitizers' settings for the sanitized suite, sourced (bash) by scripts/test.sh and
# scripts/load_check.sh so that both run it alike: AddressSanitizer and
# UndefinedBehaviorSanitizer, each stopping at its first report. Leak checking stays off until
# tests/lsan.supp names the outside libraries that keep memory to the end (the browser engine,
# udev, D-Bus, fontconfig, PulseAudio, GLib, unloaded plug-ins) and the program's own leak at
# exit (a web page frame whose deletion is still pending) is mended.
sanitizer_env_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$sanitizer_env_root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
