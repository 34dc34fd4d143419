#!/usr/bin/env bash
# Update package download versus curl on a loopback server: throughput and peak memory.
#   bench/update-download.sh [size in MiB, default 1024]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake --build "$BUILD_DIR" --target wexachat_update_download_bench -j2 >/dev/null
"$BUILD_DIR/bench/wexachat_update_download_bench" "${1:-1024}"
