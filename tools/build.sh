#!/usr/bin/env bash
# Configures and builds one tree: tools/build.sh DIR [cmake options...]
set -eu
dir=$1; shift
cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir"
