#!/usr/bin/env bash
# run-game.sh -- starts the local score service unless one already answers, then the game; stops only what it started
set -u
build=${1:-build}
service="$build/glimmerdeck-scores"
# The Debian packages keep the service with the system's daemons, in a package of its own that may be missing.
[[ -x $service ]] || service=/usr/sbin/glimmerdeck-scores
host=127.0.0.1
port=8765
data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/glimmerdeck"

# True when something accepts connections on the service's port.
port_answers() { (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null; }

service_pid=""
# A player pointing the game at another score host (GLIMMERDECK_SCORE_HOST) needs no local service.
score_host=${GLIMMERDECK_SCORE_HOST:-$host:$port}
[[ $score_host == "$host" ]] && score_host="$host:$port"
if [[ $score_host == "$host:$port" && -x $service ]] && ! port_answers; then
  mkdir -p "$data_dir"
  "$service" --host "$host" --port "$port" --db "$data_dir/scores.db" >> "$data_dir/scores.log" 2>&1 &
  service_pid=$!
  trap 'kill "$service_pid" 2>/dev/null; wait "$service_pid" 2>/dev/null' EXIT
  # The game asks for the scores as it starts: give the service a moment to listen first.
  for _ in $(seq 50); do
    port_answers && break
    if ! kill -0 "$service_pid" 2>/dev/null; then
      echo "run-game: the score service did not start; the game runs without online scores (see $data_dir/scores.log):" >&2
      tail -n 3 "$data_dir/scores.log" >&2
      service_pid=""
      break
    fi
    sleep 0.1
  done
fi
"$build/glimmerdeck"
