#!/usr/bin/env bash
# Builds the native x86-64 and the 32-bit x86 trees and runs every test in both.
set -eu
cd "$(dirname "$0")"
tools/packages.sh
jobs=$(nproc)
for build in "build:" "build32:-DORB_M32=ON"; do
  dir=${build%%:*} flags=${build#*:}
  tools/build.sh "$dir" ${flags:+"$flags"}
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
done
