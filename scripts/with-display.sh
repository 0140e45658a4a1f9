#!/usr/bin/env bash
# Runs one command under an Xvfb server of its own, so GUI tests can run in
# parallel without sharing a display. -displayfd lets the server pick a free
# display number, which avoids the race of guessing one.
#
#   with-display.sh [--wm] command [args...]
#
# With --wm a small window manager (openbox) runs on the display as well, so
# windows get the frames, decorations and placement a desktop gives them;
# the command sees MVX_WINDOW_MANAGER=openbox then.
set -u
wm=""
if [ "${1:-}" = "--wm" ]; then
  wm=openbox
  shift
fi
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
wmpid=""
if [ -n "$wm" ]; then
  # A config folder of its own: nothing of the user's openbox settings applies.
  XDG_CONFIG_HOME="$tmp" openbox --sm-disable >"$tmp/wm.log" 2>&1 &
  wmpid=$!
  # The manager is ready once it has announced itself on the root window.
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "openbox did not start:" >&2; cat "$tmp/wm.log" >&2
    kill "$wmpid" "$xvfb" 2>/dev/null; rm -rf "$tmp"; exit 1
  fi
  export MVX_WINDOW_MANAGER="$wm"
fi
"$@"
rc=$?
[ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null && wait "$wmpid" 2>/dev/null
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$tmp"
exit $rc
