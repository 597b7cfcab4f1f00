#!/usr/bin/env bash
# soak.sh -- the sanitizer build of the game under random keys and clicks for SOAK_MINUTES minutes, with its sound
# written by OpenAL's wave backend and a score service of its own; fails on a crash, a sanitizer report, resident
# memory that keeps growing after the first minute, or a damaged state file. Needs an X server (make soak gives it
# one through tools/with-xvfb.sh).
#   tools/soak.sh [build folder]        SOAK_MINUTES (default 10), SOAK_SEED (default: the clock)
set -u
build=$(cd "${1:-build-asan}" && pwd)
tools=$(cd "$(dirname "$0")" && pwd)
minutes=${SOAK_MINUTES:-10}
seed=${SOAK_SEED:-$(date +%s)}
RANDOM=$seed
work=$(mktemp -d /tmp/glimmerdeck-soak.XXXXXX)
report="$work/report.txt"
say() { echo "soak: $*" | tee -a "$report"; }

[[ -x $build/glimmerdeck && -x $build/glimmerdeck-scores ]] || { echo "soak: no game or service in $build" >&2; exit 2; }
[[ -n ${DISPLAY:-} ]] || { echo "soak: no X display (run it through tools/with-xvfb.sh)" >&2; exit 2; }

# ---- the score service ----

port_answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=$((20000 + RANDOM % 20000))
while port_answers "$port"; do port=$((port + 1)); done
"$build/glimmerdeck-scores" --host 127.0.0.1 --port "$port" --db "$work/scores.db" > "$work/service.log" 2>&1 &
service_pid=$!
game_pid=""
cleanup() {
  [[ -n $game_pid ]] && kill -9 "$game_pid" 2>/dev/null
  kill "$service_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 100); do port_answers "$port" && break; sleep 0.1; done
port_answers "$port" || { say "FAIL the score service did not start"; cat "$work/service.log"; exit 1; }

# ---- the game's surroundings ----

cat > "$work/alsoft.conf" <<EOF
[general]
drivers = wave
[wave]
file = $work/sound.wav
EOF
export ALSOFT_CONF="$work/alsoft.conf" ALSOFT_DRIVERS=wave
export GLIMMERDECK_SCORE_HOST="127.0.0.1:$port"
# A small quarantine keeps the sanitizer's own memory flat soon, so growth left after the first minute is the game's.
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=32:log_path=$work/sanitizer"
export LSAN_OPTIONS="suppressions=$tools/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$work/sanitizer"
cd "$work" || exit 2

find_window() { xdotool search --onlyvisible --name '^Glimmerdeck$' 2>/dev/null | head -n 1 | grep .; }

start_game() {
  "$build/glimmerdeck" >> "$work/game.log" 2>&1 &
  game_pid=$!
  for _ in $(seq 600); do
    find_window > /dev/null && return 0
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# ---- random input ----

# Mostly what play and menus need (directions, fire, confirm, back), some other buttons, letters for name entry,
# and the function keys that flip the frame counter, screenshot mode and full screen. Never F4: it quits.
keys=(Up Down Left Right Up Down Left Right space space Return Escape x c v b n w a s d z BackSpace F1 F2 F11 q e r t)
presses=0
clicks=0

random_key() {
  local key=${keys[RANDOM % ${#keys[@]}]}
  xdotool keydown "$key" 2>/dev/null
  sleep "0.$((RANDOM % 4))$((RANDOM % 10))"
  xdotool keyup "$key" 2>/dev/null
  presses=$((presses + 1))
}

# The window is looked up afresh each time: full screen on and off (F11) makes a new one.
random_click() {
  local window geometry x y button
  window=$(find_window) || return
  geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null) || return
  eval "$geometry"
  x=$((X + RANDOM % WIDTH))
  y=$((Y + RANDOM % HEIGHT))
  button=$((RANDOM % 5 == 0 ? 3 : 1))
  xdotool mousemove "$x" "$y" click "$button" 2>/dev/null
  clicks=$((clicks + 1))
}

# ---- the run ----

say "seed $seed, $minutes minutes, build $build, work folder $work"
start_game || { say "FAIL the game did not open its window"; tail -n 20 "$work/game.log"; exit 1; }
started=$(date +%s)
deadline=$((started + minutes * 60))
next_sample=$started
restarts=0
failed=0
: > "$work/rss.txt"

while (( $(date +%s) < deadline )); do
  now=$(date +%s)
  if (( now >= next_sample )); then
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status" 2>/dev/null)
    [[ -n $rss ]] && echo "$((now - started)) $rss $restarts" >> "$work/rss.txt"
    next_sample=$((now + 5))
  fi
  if ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid"
    code=$?
    # "Quit" on the title screen is one of the things random input reaches: a normal end, so the game starts again.
    if (( code != 0 )); then
      say "FAIL the game ended with code $code after $((now - started)) s"
      failed=1
      break
    fi
    restarts=$((restarts + 1))
    start_game || { say "FAIL the game did not come back after a quit"; failed=1; break; }
    continue
  fi
  if (( RANDOM % 6 == 0 )); then random_click; else random_key; fi
done

# The normal quit (F4) ends the last run; it must end with 0 and leave the record behind.
if (( !failed )); then
  xdotool keydown F4 2>/dev/null; sleep 0.3; xdotool keyup F4 2>/dev/null
  for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$game_pid" 2>/dev/null; then
    say "FAIL the game did not end on F4"
    failed=1
  else
    wait "$game_pid"
    code=$?
    (( code == 0 )) || { say "FAIL the game ended with code $code on F4"; failed=1; }
  fi
  game_pid=""
fi

# ---- the verdict ----

if ls "$work"/sanitizer* > /dev/null 2>&1; then
  say "FAIL sanitizer reports:"
  head -n 40 "$work"/sanitizer* | tee -a "$report"
  failed=1
fi
if grep -a "Velkor Runtime Error" "$work/game.log" > /dev/null; then
  say "FAIL runtime error reported:"
  grep -a -A5 "Velkor Runtime Error" "$work/game.log" | head -n 20 | tee -a "$report"
  failed=1
fi

# Memory: the median of the second minute against the median of the last minute, within the longest run of the
# game (a quit through the menu starts a new one).
longest=$(awk '
  !($3 in first) { first[$3] = $1 }
  { last[$3] = $1 }
  END { for (run in first) if (pick == "" || last[run] - first[run] > best) { best = last[run] - first[run]; pick = run }
        print pick }' "$work/rss.txt")
memory=$(awk -v run="$longest" '
  BEGIN { n = 0 }
  $3 == run { t[n] = $1; r[n] = $2; n++ }
  function median(lo, hi,   k, m, v, i, j, tmp) {
    m = 0
    for (k = 0; k < n; k++) if (t[k] - t[0] >= lo && t[k] - t[0] < hi) v[m++] = r[k]
    if (m == 0) return -1
    for (i = 0; i < m; i++) for (j = i + 1; j < m; j++) if (v[j] < v[i]) { tmp = v[i]; v[i] = v[j]; v[j] = tmp }
    return v[int(m / 2)]
  }
  END {
    if (n == 0) { print "none"; exit }
    span = t[n - 1] - t[0]
    peak = 0
    for (k = 0; k < n; k++) if (r[k] > peak) peak = r[k]
    printf "%d %d %d %d\n", median(60, 120), median(span - 60, span + 1), peak, span
  }' "$work/rss.txt")
read -r early late peak span <<< "$memory"
if [[ $memory == none || $early -lt 0 || $span -lt 150 ]]; then
  say "memory: the longest run lasted too short for a trend (${span:-0} s); samples in $work/rss.txt"
else
  growth=$((late - early))
  say "memory (longest run, $span s): second minute ${early} kB, last minute ${late} kB, peak ${peak} kB, growth ${growth} kB"
  # Flat: less than 16 MB or 10 % of the early level, whichever is larger.
  allowed=$((early / 10 > 16384 ? early / 10 : 16384))
  (( growth <= allowed )) || { say "FAIL resident memory grew by $growth kB (allowed $allowed kB)"; failed=1; }
fi

# The state file: its header and 10533 whole numbers, each field ended by "|".
state="$work/.velkorstate"
if [[ ! -s $state ]]; then
  say "FAIL no state file was written"
  failed=1
else
  check=$(awk -v RS='|' '
    NR == 1 { if ($0 != "TRUV_v2.0") bad = 1; next }
    $0 !~ /^-?[0-9]+$/ { bad = 1 }
    NR == 7 { games = $0 }
    END { print (bad ? "bad" : "good"), NR, games + 0 }' "$state")
  read -r verdict fields games <<< "$check"
  tail_byte=$(tail -c 1 "$state")
  if [[ $verdict != good || $fields -ne 10534 || $tail_byte != "|" ]]; then
    say "FAIL the state file is damaged ($verdict, $fields fields)"
    failed=1
  else
    say "state file: valid record, $games games played"
  fi
fi

sound_bytes=$(stat -c %s "$work/sound.wav" 2>/dev/null || echo 0)
port_answers "$port" && service_state="still answering" || { service_state="gone"; failed=1; }
say "input: $presses key presses, $clicks clicks; quits through the menu (game restarted): $restarts"
say "sound written: $sound_bytes bytes; score service: $service_state, database $(stat -c %s "$work/scores.db" 2>/dev/null || echo 0) bytes"
rm -f "$work/sound.wav"
if (( failed )); then
  say "FAILED (kept: $work)"
  exit 1
fi
say "passed (kept: $work)"
