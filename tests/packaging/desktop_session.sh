# Shared by the package tests: a private X display with its own session bus and accessibility bus, and
# waits that give up after a bound. Source it, then call start_desktop_session; stop_desktop_session (or
# the caller's EXIT trap) ends all of it.

session_pids=()

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# wait_for SECONDS COMMAND…: runs COMMAND every half second until it succeeds; false after SECONDS.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.5
  done
}

start_desktop_session() {
  local n
  for n in $(seq 210 260); do [ -e "/tmp/.X$n-lock" ] || break; done
  Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  session_pids+=($!)
  export DISPLAY=":$n"
  wait_for 20 xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start on $DISPLAY"
  eval "$(dbus-launch --sh-syntax)"
  session_pids+=("$DBUS_SESSION_BUS_PID")
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  session_pids+=($!)
  export NO_AT_BRIDGE=0 GTK_A11Y=atspi
}

stop_desktop_session() {
  local pid
  for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  session_pids=()
}

# What a screen reader finds in the running app's window (tests/packaging/screen_text.py).
screen_text() {
  /usr/bin/python3 -W ignore "$(dirname "${BASH_SOURCE[0]}")/screen_text.py" tavrelin 2>/dev/null
}
