#!/usr/bin/env bash
# Runs the benchmarks that print figures (never part of `make test`).
set -uo pipefail
cd "$(dirname "$0")/.."
for b in bench/*; do
  case "$b" in
    *.sh) [ "$b" != "$0" ] && { echo "== $b"; bash "$b"; } ;;
    *.ts) echo "== $b"; npx tsx "$b" ;;
  esac
done
