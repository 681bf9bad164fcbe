#!/usr/bin/env bash
# Builds the native x86-64 and the 32-bit x86 trees and a native tree with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test in
# each.
set -eu
cd "$(dirname "$0")"
tools/packages.sh
jobs=$(nproc)
# Kernel records live until the program ends by design, so leaks are not
# looked for; an allocation too large for the allocator fails as it does
# without the sanitizers.
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1
for build in "build:" "build32:-DORB_M32=ON" "build-san:-DORB_SANITIZE=ON"; do
  dir=${build%%:*} flags=${build#*:}
  tools/build.sh "$dir" ${flags:+"$flags"}
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
done
