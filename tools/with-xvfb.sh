#!/usr/bin/env bash
# with-xvfb.sh -- runs a command with its own headless X server and stops the server afterwards, whatever happens
set -u

# The screen is 1920x1080 unless GLIM_XVFB_SCREEN names another size (WIDTHxHEIGHT): the tests must pass on any.
screen=${GLIM_XVFB_SCREEN:-1920x1080}
[[ $screen =~ ^[0-9]+x[0-9]+$ ]] || { echo "with-xvfb: GLIM_XVFB_SCREEN is not WIDTHxHEIGHT: $screen" >&2; exit 2; }

# Xvfb picks a free display itself and writes its number to the pipe, so two runs never share one.
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3> "$number_file" > /dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null; rm -f "$number_file"' EXIT

for _ in $(seq 1 200); do
  [[ -s $number_file ]] && break
  kill -0 $xvfb_pid 2>/dev/null || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
number=$(tr -dc '0-9' < "$number_file")
[[ -n $number ]] || { echo "with-xvfb: Xvfb did not report its display" >&2; exit 1; }

DISPLAY=":$number" LIBGL_ALWAYS_SOFTWARE=1 "$@"
