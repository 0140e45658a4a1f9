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
# -noreset: the server stays as it is when its last client leaves, so a client
# that arrives at that moment (the readiness probes below, then the manager)
# never meets a server in the middle of a reset.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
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
wm_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
wmpid=""
if [ -n "$wm" ]; then
  # A busy machine has seen the manager fail to open a display that had just
  # come up, so a manager that exits before it is ready gets two more tries.
  for attempt in 1 2 3; do
    # A config folder of its own: nothing of the user's openbox settings applies.
    XDG_CONFIG_HOME="$tmp" openbox --sm-disable >"$tmp/wm.log" 2>&1 &
    wmpid=$!
    # The manager is ready once it has announced itself on the root window.
    for _ in $(seq 200); do
      wm_ready && break
      kill -0 "$wmpid" 2>/dev/null || break
      sleep 0.05
    done
    wm_ready && break
    kill "$wmpid" 2>/dev/null; wait "$wmpid" 2>/dev/null
    echo "openbox did not start (try $attempt):" >&2; cat "$tmp/wm.log" >&2
    wmpid=""
    sleep 0.5
  done
  if [ -z "$wmpid" ]; then
    echo "the X server's log:" >&2; cat "$tmp/xvfb.log" >&2
    kill "$xvfb" 2>/dev/null; rm -rf "$tmp"; exit 1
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
