#!/usr/bin/env bash
# Runs the benchmarks that print figures (never part of `make test`).
set -uo pipefail
cd "$(dirname "$0")/.."
echo "== shell start-up and memory"; bash bench/startup.sh
echo "== update package download"; bash bench/update-download.sh
echo "== reference server load"; npx tsx bench/devserver-load.ts
echo "== timeline: open, scroll back, live burst"; npx tsx bench/timeline-scroll.ts
echo "== conversation list under live messages"; npx tsx bench/conversation-list-events.ts
exit 0
