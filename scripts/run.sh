#!/usr/bin/env bash
# Starts the local reference server (unless one already answers) and opens the WexaChat window.
set -euo pipefail
cd "$(dirname "$0")/.."
set -a; . ./.env.example; [ -f .env ] && . ./.env; set +a
server_pid=""
if ! curl -fs "http://127.0.0.1:${DEVSERVER_PORT}/healthz" >/dev/null 2>&1; then
  npx tsx devserver/src/main.ts &
  server_pid=$!
  for _ in $(seq 1 100); do
    curl -fs "http://127.0.0.1:${DEVSERVER_PORT}/healthz" >/dev/null 2>&1 && break
    sleep 0.1
  done
fi
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null' EXIT
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found; starting the window under Xvfb" >&2
  xvfb-run -a ./build/wexachat
else
  ./build/wexachat
fi
