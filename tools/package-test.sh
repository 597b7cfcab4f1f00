#!/usr/bin/env bash
# package-test.sh -- checks the Debian packages in a folder (default build/packages, made by tools/make-deb.sh):
# lintian, the metadata validators, the list of files, then the game and the service run from the unpacked packages.
# Needs an X server (make package-test gives it one through tools/with-xvfb.sh).
set -u
packages=$(cd "${1:-build/packages}" && pwd)
root=$(mktemp -d /tmp/glimmerdeck-packages.XXXXXX)
failed=0
fail() { echo "package-test: FAIL $*"; failed=1; }
pass() { echo "package-test: ok   $*"; }

service_pid=""
game_pid=""
cleanup() {
  [[ -n $game_pid ]] && kill -9 "$game_pid" 2>/dev/null
  [[ -n $service_pid ]] && kill "$service_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT

debs=()
for name in glimmerdeck glimmerdeck-data glimmerdeck-scores; do
  deb=$(ls "$packages/${name}"_*.deb 2>/dev/null | head -n 1)
  [[ -n $deb ]] || { echo "package-test: no $name package in $packages" >&2; exit 2; }
  debs+=("$deb")
done

# ---- lintian: no error, no warning ----

if lintian_out=$(lintian --fail-on error,warning "${debs[@]}" 2>&1 | grep -v '^running with root privileges'; exit "${PIPESTATUS[0]}"); then
  pass "lintian${lintian_out:+ (notes: $(echo "$lintian_out" | tr '\n' ' '))}"
else
  fail "lintian:"; echo "$lintian_out"
fi

# ---- the files: only in the folders each package owns ----

# Everything a package holds must sit at or under one of its own paths; the folders leading to them are shared.
declare -A owned=(
  [glimmerdeck]="./usr/games/glimmerdeck ./usr/lib/games/glimmerdeck/ ./usr/share/applications/glimmerdeck.desktop
    ./usr/share/icons/hicolor/256x256/apps/glimmerdeck.png ./usr/share/man/man6/glimmerdeck.6.gz
    ./usr/share/metainfo/example.glimmerdeck.Glimmerdeck.metainfo.xml ./usr/share/doc/glimmerdeck/"
  [glimmerdeck-data]="./usr/share/games/glimmerdeck/ ./usr/share/doc/glimmerdeck-data/"
  [glimmerdeck-scores]="./usr/sbin/glimmerdeck-scores ./lib/systemd/system/glimmerdeck-scores.service
    ./usr/share/man/man8/glimmerdeck-scores.8.gz ./usr/share/doc/glimmerdeck-scores/"
)
for deb in "${debs[@]}"; do
  name=$(dpkg-deb -f "$deb" Package)
  stray=$(dpkg -c "$deb" | awk '{ print $6 }' | while read -r path; do
    ok=0
    for own in ${owned[$name]}; do
      # At or under an owned path, or a folder on the way to one.
      [[ $path == "$own" || $path == "$own"* || ( $path == */ && $own == "$path"* ) ]] && { ok=1; break; }
      [[ $own == */ && $path == "${own%/}" ]] && { ok=1; break; }
    done
    (( ok )) || echo "$path"
  done)
  if [[ -z $stray ]]; then pass "$name holds files only in its own folders"; else fail "$name holds $stray"; fi
  dpkg-deb -x "$deb" "$root"
done

# ---- the metadata ----

if out=$(desktop-file-validate "$root/usr/share/applications/glimmerdeck.desktop" 2>&1) && [[ -z $out ]]; then
  pass "desktop-file-validate"
else
  fail "desktop-file-validate: $out"
fi
if out=$(appstreamcli validate --no-net "$root/usr/share/metainfo/example.glimmerdeck.Glimmerdeck.metainfo.xml" 2>&1); then
  pass "appstreamcli validate"
else
  fail "appstreamcli validate:"; echo "$out"
fi

# ---- the service answers a board ----

port_answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=$((20000 + RANDOM % 20000))
while port_answers "$port"; do port=$((port + 1)); done
"$root/usr/sbin/glimmerdeck-scores" --host 127.0.0.1 --port "$port" --db "$root/scores.db" > "$root/service.log" 2>&1 &
service_pid=$!
for _ in $(seq 100); do port_answers "$port" && break; sleep 0.1; done
# One player's honest submission as the game sends it (the first line `bench/score_requests 1` prints).
request='//Scores.php?Game=4127&Score=*!U!**!C!*4NJM*!D!*q*!E!*BD*!I!*!8*!Q!*Z!*!H!*j2GQ*!C!*A*!L!*e*!S!*7ZpEgM*!E!*Lns*!D!*pL*!C!*JaCn;a]a*!C!*(n*!Q!*]R*!F!**!E!*GIXU01*!P!*r*!U!*P'
board=$(curl -sg --max-time 10 "http://127.0.0.1:$port$request")
if [[ $board == "OnlineScores{4127{Ann 0{505{"* ]]; then
  pass "the unpacked service answers a board"
else
  fail "the unpacked service answered: ${board:0:200}"; cat "$root/service.log"
fi

# ---- the game shows its title art and quits on F4 ----

[[ -n ${DISPLAY:-} ]] || { echo "package-test: no X display (run it through tools/with-xvfb.sh)" >&2; exit 2; }
play="$root/play"
mkdir -p "$play"
# Started through /usr/games, so the data comes through both links: the game's own and the one to the data package.
(cd "$play" && ALSOFT_DRIVERS=null GLIMMERDECK_SCORE_HOST="127.0.0.1:$port" exec "$root/usr/games/glimmerdeck") \
  > "$root/game.log" 2>&1 &
game_pid=$!
window=""
colours=0
for _ in $(seq 600); do
  kill -0 "$game_pid" 2>/dev/null || break
  [[ -n $window ]] || window=$(xdotool search --onlyvisible --name '^Glimmerdeck$' 2>/dev/null | head -n 1)
  if [[ -n $window ]]; then
    # Thousands of colours once artwork is up; the loading splash before the title has a sand-coloured frame.
    read -r colours corner < <(import -window "$window" png:- 2>/dev/null |
                                 convert - -format '%k %[pixel:p{3,3}]\n' info: 2>/dev/null)
    (( ${colours:-0} > 1000 )) && [[ $corner != "srgb(180,160,120)" ]] && break
  fi
  colours=0
  sleep 0.2
done
if (( ${colours:-0} > 1000 )); then
  # The picture the software-centre entry shows, once the title's opening wipe is over.
  sleep 3
  import -window "$window" "$packages/screenshot-title.png" 2>/dev/null
  pass "the unpacked game shows its title art ($colours colours; $packages/screenshot-title.png)"
else
  fail "the unpacked game shows no title art (${colours:-0} colours, window '${window}')"; tail -n 20 "$root/game.log"
fi
xdotool keydown F4 2>/dev/null; sleep 0.3; xdotool keyup F4 2>/dev/null
for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then
  fail "the unpacked game did not end on F4"
else
  wait "$game_pid"
  code=$?
  game_pid=""
  if (( code == 0 )); then pass "the unpacked game ends with 0 on F4"; else fail "the unpacked game ended with $code on F4"; fi
fi

(( failed == 0 )) && echo "package-test: all checks passed" || echo "package-test: some checks failed"
exit $failed
