#!/usr/bin/env bash
# Runs the benchmarks that print figures (never part of `make test`).
set -uo pipefail
cd "$(dirname "$0")/.."
echo "== shell start-up and memory"; bash bench/startup.sh
echo "== update package download"; bash bench/update-download.sh
echo "== reference server load"; npx tsx bench/devserver-load.ts
for extra in bench/timeline-*.ts; do [ -f "$extra" ] && { echo "== $extra"; npx tsx "$extra"; }; done
exit 0
