#!/usr/bin/env bash
# Runs one command under an Xvfb server of its own, so GUI tests can run in
# parallel without sharing a display. -displayfd lets the server pick a free
# display number, which avoids the race of guessing one.
set -u
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$tmp/display" ] && break
  sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
  echo "Xvfb did not start:" >&2; cat "$tmp/xvfb.log" >&2
  kill "$xvfb" 2>/dev/null; rm -rf "$tmp"; exit 1
fi
export DISPLAY=":$(head -n1 "$tmp/display")"
export NO_AT_BRIDGE=1
"$@"
rc=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$tmp"
exit $rc
