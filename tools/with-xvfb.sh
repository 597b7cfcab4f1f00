#!/usr/bin/env bash
# with-xvfb.sh -- runs a command with its own headless X server and stops the server afterwards, whatever happens
set -u

display=""
for number in $(seq 90 140); do
  if [[ ! -e /tmp/.X11-unix/X$number && ! -e /tmp/.X$number-lock ]]; then
    display=":$number"
    break
  fi
done
[[ -n $display ]] || { echo "with-xvfb: no free display number" >&2; exit 1; }

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp > /tmp/xvfb${display#:}.log 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null' EXIT

for _ in $(seq 1 100); do
  [[ -e /tmp/.X11-unix/X${display#:} ]] && break
  sleep 0.05
done

DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 "$@"
