#!/usr/bin/env bash
# score_service_wrk.sh -- the score service under wrk on loopback: requests per second and failed requests; then
# under a crowd of slow clients: what it holds and a normal client's worst wait
# usage: score_service_wrk.sh <glimmerdeck-scores> <score_requests> <score_service.lua> <score_slow_clients> [seconds]
set -euo pipefail
service=$1 requests=$2 script=$3 slow_clients=$4 seconds=${5:-5}
work=$(mktemp -d)
service_pid=""
cleanup() {
  [[ -n $service_pid ]] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$requests" 1000 > "$work/paths.txt"
"$service" --port 0 --db "$work/scores.db" > "$work/out.txt" 2> "$work/log.txt" &
service_pid=$!
for _ in $(seq 100); do
  grep -q listening "$work/out.txt" && break
  sleep 0.05
done
port=$(sed -n 's/.*listening on .*:\([0-9]*\)$/\1/p' "$work/out.txt")
[[ -n $port ]] || { cat "$work/log.txt" >&2; exit 1; }
url="http://127.0.0.1:$port"

# 16 connections stay under the service's limit per address; 1000 players, each sending an honest payload.
failed=0
run() {
  local title=$1
  shift
  echo "== score service, wrk -t2 -c16 -d${seconds}s, 1000 players: $title"
  wrk -t2 -c16 -d"${seconds}s" "$@" -s "$script" "$url" -- "$work/paths.txt" > "$work/wrk.txt"
  sed -n '/requests per second/,$p' "$work/wrk.txt"
  grep -q 'failed requests: 0 ' "$work/wrk.txt" || failed=1
}
run "connections kept open"
run "a new connection per request, as the game makes them" -H "Connection: close"
echo "rows in the database: $(sqlite3 "$work/scores.db" 'SELECT count(*) FROM scores' 2>/dev/null || echo '?')"
echo "== score service, 600 slow clients from 20 addresses, a normal client asking meanwhile"
"$slow_clients" "$port" "$service_pid" "$(head -n 1 "$work/paths.txt")" 10 || failed=1
# Every request must come back with a board: a failed one fails the benchmark.
exit $failed
