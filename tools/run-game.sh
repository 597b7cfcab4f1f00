#!/usr/bin/env bash
# run-game.sh -- starts the local score service, then the game; stops the service when the game ends
set -u
build=${1:-build}
service="$build/glimmerdeck-scores"
service_pid=""
if [[ -x $service ]]; then
  mkdir -p "$build/scores"
  "$service" --port 8765 --store "$build/scores/scores.txt" > "$build/scores/service.log" 2>&1 &
  service_pid=$!
  trap 'kill $service_pid 2>/dev/null' EXIT
fi
"$build/glimmerdeck"
