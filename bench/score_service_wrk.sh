#!/usr/bin/env bash
# score_service_wrk.sh -- the score service under wrk on loopback: one instance on SQLite beside two sharing PostgreSQL;
# then under a crowd of slow clients: what it holds and a normal client's worst wait
# usage: score_service_wrk.sh <glimmerdeck-scores> <score_requests> <score_service.lua> <score_slow_clients> [seconds]
set -euo pipefail
shopt -s inherit_errexit
service=$1 requests=$2 script=$3 slow_clients=$4 seconds=${5:-5}
pg_bin=/usr/lib/postgresql/15/bin
work=$(mktemp -d)
pg_started=""
as_postgres=()
[[ $(id -u) -eq 0 ]] && as_postgres=(runuser -u postgres --)
cleanup() {
  [[ -f $work/pids ]] && while read -r pid; do kill "$pid" 2> /dev/null; done < "$work/pids"
  [[ -n $pg_started ]] && "${as_postgres[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -m immediate -w stop > /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Starts an instance on a free port with the given --db and prints its base URL; its process id is the last line
# of $work/pids.
start_service() {
  local db=$1 out
  out=$(mktemp -p "$work")
  "$service" --port 0 --db "$db" > "$out" 2>> "$work/log.txt" &
  echo $! >> "$work/pids"
  for _ in $(seq 200); do
    grep -q listening "$out" && break
    sleep 0.05
  done
  local port
  port=$(sed -n 's/.*listening on .*:\([0-9]*\)$/\1/p' "$out")
  [[ -n $port ]] || { cat "$work/log.txt" >&2; exit 1; }
  echo "http://127.0.0.1:$port"
}

# A PostgreSQL 15 server of its own in the scratch folder (run as the postgres user when we are root); sets uri.
start_postgres() {
  mkdir "$work/pg"
  if [[ ${#as_postgres[@]} -gt 0 ]]; then
    chmod 711 "$work"
    chown postgres "$work/pg"
  fi
  "${as_postgres[@]}" "$pg_bin/initdb" -D "$work/pg/data" -A trust -U postgres -E UTF8 --locale=C -N > /dev/null
  # A port nothing answers on; should another program take it first, pg_ctl start fails and says so.
  local port=$(( 20000 + RANDOM % 30000 ))
  while (echo > "/dev/tcp/127.0.0.1/$port") 2> /dev/null; do port=$(( port + 1 )); done
  "${as_postgres[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w \
    -o "-p $port -k $work/pg -c listen_addresses=127.0.0.1" start > /dev/null
  pg_started=1
  uri="postgresql://postgres@127.0.0.1:$port/postgres"
}

# 16 connections in all, split over the given instances, 1000 players each sending an honest payload; prints
# "<requests per second> <failed requests>" summed over the instances.
measure() {
  local per=$(( 16 / $# )) n=0 url outputs
  outputs=$(mktemp -d -p "$work")
  for url in "$@"; do
    wrk -t1 -c"$per" -d"${seconds}s" "${wrk_options[@]}" -s "$script" "$url" -- "$work/paths.txt" > "$outputs/$n.txt" &
    n=$(( n + 1 ))
  done
  wait
  cat "$outputs"/*.txt | awk '/^requests per second:/ { rps += $4 } /failed requests:/ { failed += $4 }
    END { printf "%d %d\n", rps, failed }'
}

# Each player's first submission, one at a time: every one raises a best, which the database must make
# durable before it answers. Prints requests per second.
first_submissions() {
  local address=${1#http://} path started
  started=$(date +%s%N)
  while read -r path; do
    exec 3<> "/dev/tcp/${address%:*}/${address#*:}"
    printf 'GET %s HTTP/1.0\r\n\r\n' "$path" >&3
    cat <&3 > /dev/null
    exec 3<&-
  done < "$work/paths.txt"
  echo $(( 1000 * 1000000000 / ($(date +%s%N) - started) ))
}

"$requests" 1000 > "$work/paths.txt"
sqlite=$(start_service "$work/scores.db")
sqlite_pid=$(tail -n 1 "$work/pids")
start_postgres
postgres=($(start_service "$uri") $(start_service "$uri"))

failed=0
printf '== score service, wrk with 16 connections for %ss, 1000 players: requests per second (failed requests)\n' "$seconds"
printf '%-52s %-22s %s\n' "" "SQLite, one instance" "PostgreSQL, two instances"
# Then the measured runs see what a running service mostly sees: bests that players resend.
printf '%-52s %-22s %s\n' "first submissions, one client" "$(first_submissions "$sqlite")" \
  "$(first_submissions "${postgres[0]}")"
for mode in keep close; do
  wrk_options=()
  title="connections kept open"
  if [[ $mode == close ]]; then
    wrk_options=(-H "Connection: close")
    title="a new connection per request, as the game makes them"
  fi
  read -r sqlite_rps sqlite_failed < <(measure "$sqlite")
  read -r pg_rps pg_failed < <(measure "${postgres[@]}")
  printf '%-52s %-22s %s\n' "$title" "$sqlite_rps ($sqlite_failed)" "$pg_rps ($pg_failed)"
  [[ $sqlite_failed -eq 0 && $pg_failed -eq 0 ]] || failed=1
done
echo "rows: SQLite $(sqlite3 "$work/scores.db" 'SELECT count(*) FROM scores' 2>/dev/null || echo '?')," \
  "PostgreSQL $(psql -Atq "$uri" -c 'SELECT count(*) FROM glimmerdeck_scores' 2>/dev/null || echo '?')"
echo "== score service, 600 slow clients from 20 addresses, a normal client asking meanwhile"
"$slow_clients" "${sqlite##*:}" "$sqlite_pid" "$(head -n 1 "$work/paths.txt")" 10 || failed=1
# Every request must come back with a board: a failed one fails the benchmark.
exit $failed
