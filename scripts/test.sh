#!/usr/bin/env bash
# Runs every suite after `make build`: C++ (CTest, the real window under Xvfb included),
# the interface's and reference server's unit tests, and the end-to-end suites.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
run() { echo "== $*"; "$@" || status=1; }
run npx tsc --noEmit -p tsconfig.json
run ctest --test-dir build --output-on-failure --timeout 300
run npx vitest run --project unit
run npx vitest run --project e2e
[ $status -eq 0 ] && echo "== all suites passed" || echo "== some suites failed"
exit $status
