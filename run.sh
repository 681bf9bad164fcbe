#!/usr/bin/env bash
# Builds the simulator and runs the test bench: ./run.sh [options...]
set -eu
cd "$(dirname "$0")"
tools/packages.sh
tools/build.sh build >/dev/null
[ $# -gt 0 ] || set -- --stop-time=4us
exec build/tx_tb "$@"
