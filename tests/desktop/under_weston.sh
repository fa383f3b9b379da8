#!/usr/bin/env bash
# Runs a test program on Weston's XWayland, as on a Wayland desktop: its own
# Xvfb, Weston nested in it with the X11 back end, and the program on the
# X server that Weston starts for X clients.
# Usage: under_weston.sh PROGRAM [ARGUMENTS...]
#
# Weston picks its XWayland display number itself, so everything runs in
# namespaces of its own (mount, network, processes): the displays' sockets
# lie in a private /tmp/.X11-unix, abstract sockets are private to the
# network namespace, and the runtime folder is private too, so the numbers
# cannot clash with any other display on the machine. The rest of /tmp stays
# as it is: the program, its build tree and its files may live there. When
# the program ends, the namespace's first process ends and takes Xvfb,
# Weston and XWayland with it. Needs root (or user namespaces).
set -euo pipefail

if [ -z "${KIRU_PRIVATE_DESKTOP:-}" ]; then
  # The runtime folder's mount point outlives the namespace; only it is
  # removed afterwards, empty.
  runtime=$(mktemp -d "${TMPDIR:-/tmp}/kiru-weston.XXXXXX")
  status=0
  env KIRU_PRIVATE_DESKTOP="$runtime" unshare --mount --net --pid --fork --mount-proc --propagation private \
    bash "$0" "$@" || status=$?
  rmdir "$runtime"
  exit "$status"
fi

runtime=$KIRU_PRIVATE_DESKTOP
unset KIRU_PRIVATE_DESKTOP
# An X server makes this folder where it is missing, for every user.
[ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
mount -t tmpfs -o mode=1777 kiru-desktop /tmp/.X11-unix
mount -t tmpfs -o mode=700 kiru-runtime "$runtime"
export XDG_RUNTIME_DIR=$runtime

# Waits up to 30 s for the sockets given.
wait_for_sockets() {
  for _ in $(seq 600); do
    local missing=0
    for s in "$@"; do [ -S "$s" ] || missing=1; done
    [ "$missing" = 0 ] && return 0
    sleep 0.05
  done
  echo "under_weston: no socket $* within 30 s" >&2
  cat "$runtime/weston.log" >&2 2>/dev/null || true
  return 1
}

# A strip beside Weston's window, for the pointer to come in from. Without a
# lock file: those lie in /tmp beside everyone else's.
Xvfb :0 -nolock -screen 0 1344x1024x24 -nolisten tcp >"$runtime/xvfb.log" 2>&1 &
wait_for_sockets /tmp/.X11-unix/X0
# Weston writes its XWayland's lock files in /tmp and judges another's by
# whether its process lives, which it cannot see from this process
# namespace: it runs with a /tmp of its own, where only the sockets' folder
# and the runtime folder are bound back.
DISPLAY=:0 unshare --mount --propagation private bash -c '
  set -e
  exec 3</tmp/.X11-unix 4<"$XDG_RUNTIME_DIR"
  mount -t tmpfs -o mode=1777 kiru-weston /tmp
  mkdir -p /tmp/.X11-unix "$XDG_RUNTIME_DIR"
  mount --no-canonicalize --bind /proc/self/fd/3 /tmp/.X11-unix
  mount --no-canonicalize --bind /proc/self/fd/4 "$XDG_RUNTIME_DIR"
  exec 3<&- 4<&- weston --backend=x11-backend.so --use-pixman --xwayland --socket=wayland-kiru \
    --width=1280 --height=1024 --idle-time=0' >"$runtime/weston.log" 2>&1 &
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
