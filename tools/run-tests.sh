#!/usr/bin/env bash
# run-tests.sh -- runs ctest in each given build folder; fails if any of them failed
set -u
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
# Leaks count as failures; the few that live inside system libraries are let pass by name in lsan-suppressions.txt.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-suppressions.txt:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for build in "$@"; do
  echo "== tests in $build"
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=1
done
exit $status
