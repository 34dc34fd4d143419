#!/usr/bin/env bash
# Time to first paint and memory of the desktop shell; needs `make shell` first.
set -euo pipefail
cd "$(dirname "$0")/.."
exec npx tsx bench/startup.ts "${1:-5}"
