#!/usr/bin/env bash
# Runs a test program on Weston's XWayland, as on a Wayland desktop: its own
# Xvfb, Weston nested in it with the X11 back end, and the program on the
# X server that Weston starts for X clients.
# Usage: under_weston.sh PROGRAM [ARGUMENTS...]
#
# Weston picks its XWayland display number itself, so everything runs in
# namespaces of its own (mount, network, processes): a private /tmp holds the
# displays' sockets and lock files, abstract sockets are private to the
# network namespace, and the numbers cannot clash with any other display on
# the machine. When the program ends, the namespace's first process ends and
# takes Xvfb, Weston and XWayland with it. Needs root (or user namespaces).
set -euo pipefail

if [ -z "${KIRU_PRIVATE_DESKTOP:-}" ]; then
  exec env KIRU_PRIVATE_DESKTOP=1 unshare --mount --net --pid --fork --mount-proc --propagation private \
    bash "$0" "$@"
fi

mount -t tmpfs -o mode=1777 kiru-desktop /tmp
mkdir -m 1777 /tmp/.X11-unix
export XDG_RUNTIME_DIR=/tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Waits up to 30 s for the sockets given.
wait_for_sockets() {
  for _ in $(seq 600); do
    local missing=0
    for s in "$@"; do [ -S "$s" ] || missing=1; done
    [ "$missing" = 0 ] && return 0
    sleep 0.05
  done
  echo "under_weston: no socket $* within 30 s" >&2
  cat /tmp/weston.log >&2 2>/dev/null || true
  return 1
}

# A strip beside Weston's window, for the pointer to come in from.
Xvfb :0 -screen 0 1344x1024x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
wait_for_sockets /tmp/.X11-unix/X0
DISPLAY=:0 weston --backend=x11-backend.so --use-pixman --xwayland --socket=wayland-kiru \
  --width=1280 --height=1024 --idle-time=0 >/tmp/weston.log 2>&1 &
# In this namespace :0 is Xvfb's, so XWayland's is :1.
wait_for_sockets "$XDG_RUNTIME_DIR/wayland-kiru" /tmp/.X11-unix/X1

# Weston's seat reads its input from its window on Xvfb: a drag the
# compositor must act on is driven there (tests/desktop/pointer.h). Weston
# heeds the pointer there only once it has entered the window, which a window
# made under the resting pointer never sees: the pointer comes in from beside.
DISPLAY=:0 xdotool mousemove 1300 512 mousemove 640 512
export DISPLAY=:1 WAYLAND_DISPLAY=wayland-kiru KIRU_TEST_DESKTOP=weston KIRU_TEST_INPUT_DISPLAY=:0
status=0
"$@" || status=$?
exit "$status"
