#!/usr/bin/env bash
# The per-user install updates itself: installed with scripts/install-user into a fresh HOME (the test
# build's program, whose updater can be pointed at 127.0.0.1), offered a package one version higher made by
# scripts/make-dist and signed with a key made here, it downloads and verifies the package, replaces its own
# tree and restarts into the new version.
# Usage: self_update_test.sh BUILD SOURCE
set -euo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$2")
. "$source_dir/tests/packaging/desktop_session.sh"

if ! grep -q "^TAVRELIN_TEST_HOOKS:BOOL=ON" "$build/CMakeCache.txt"; then
  echo "SKIPPED: the updater can be pointed at a local server only in a test build (TAVRELIN_TEST_HOOKS=ON)"
  exit 77
fi

work=$(mktemp -d)
app_pid="" server_pid=""
# Ends the app and waits for it: it stops its runtime on the way out, and the display and the session
# bus must outlive that (the app loses its window with the display and ends without the clean-up).
app_ended() { [ ! -e "/proc/$app_pid" ] || [ "$(awk '{print $3}' "/proc/$app_pid/stat" 2>/dev/null)" = Z ]; }
stop_app() {
  [ -n "$app_pid" ] || return 0
  kill "$app_pid" 2>/dev/null || true
  wait_for 20 app_ended || kill -9 "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}
cleanup() {
  stop_app
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  stop_desktop_session
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME TAVRELIN_SOCKET TAVRELIN_TOKEN

echo "== install-user"
bash "$source_dir/scripts/install-user" "$build"
app_dir="$HOME/.local/lib/tavrelin"
install -m 0755 "$build/tavrelin" "$app_dir/tavrelin"
current=$(cat "$build/packaging/version")
IFS=. read -r major minor patch <<<"$current"
next="$major.$minor.$((patch + 1))"

echo "== make-dist $next"
minisign -G -W -p "$work/release.pub" -s "$work/release.key" >/dev/null
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
bash "$source_dir/scripts/make-dist" --build "$build" --key "$work/release.key" --out "$work/dist" \
  --url "http://127.0.0.1:$port" --program "$build/next-version/tavrelin" --version "$next"
/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/dist" >"$work/server.log" 2>&1 &
server_pid=$!
wait_for 20 curl -sf -o /dev/null "http://127.0.0.1:$port/latest.json" || fail "the release server did not start"

# The page checks, installs what it is offered and restarts; after the restart it finds nothing newer.
cat >"$work/probe.js" <<'JS'
(async () => {
  console.log('e2e:version=' + JSON.stringify(await hostBridge.invoke('plugin:app|version', {})));
  const update = await hostBridge.invoke('plugin:updater|check', {});
  if (!update) return console.log('e2e:up-to-date');
  await hostBridge.invoke('plugin:updater|download_and_install', {rid: update.rid});
  console.log('e2e:installed=' + JSON.stringify(update.version));
  await hostBridge.invoke('plugin:process|restart', {});
})().catch((e) => console.log('e2e:error=' + String(e && e.message ? e.message : e)));
JS

start_desktop_session
echo "== starting $HOME/.local/bin/tavrelin $current"
TAVRELIN_TEST_UPDATER_ENDPOINT="http://127.0.0.1:$port/latest.json" \
  TAVRELIN_TEST_UPDATER_PUBKEY="$(base64 -w0 "$work/release.pub")" \
  TAVRELIN_TEST_PAGE_SCRIPT="$work/probe.js" TAVRELIN_PAGE_CONSOLE=1 \
  "$HOME/.local/bin/tavrelin" >"$work/app.log" 2>&1 &
app_pid=$!
logged() { grep -qF "$1" "$work/app.log" 2>/dev/null; }
wait_for 90 logged "e2e:up-to-date" || {
  grep "e2e:\|tavrelin:" "$work/app.log"
  fail "the app did not update itself and restart"
}
grep "e2e:" "$work/app.log"
logged "e2e:version=\"$current\"" || fail "the first start did not run $current"
logged "e2e:installed=\"$next\"" || fail "$next was not installed"
logged "e2e:version=\"$next\"" || fail "the restart did not run $next"
cmp -s "$build/next-version/tavrelin" "$app_dir/tavrelin" || fail "the installed program is not the package's"
[ -L "$app_dir/resources/node" ] || fail "the update lost resources/node"
[ "$(ls -d "$HOME/.local/lib/"tavrelin* | wc -l)" = 1 ] || fail "the update left folders beside the install"
kill -0 "$app_pid" || fail "the restarted app ended"
# The runtime that the restarted app launched: the one that sidecar.pid names once it is running.
runtime_pid=""
runtime_running() {
  runtime_pid=$(/usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["pid"])' \
    "$HOME/.local/share/io.halvorn.tavrelin/sidecar.pid" 2>/dev/null) &&
    grep -qF sidecar.mjs "/proc/$runtime_pid/cmdline" 2>/dev/null
}
wait_for 30 runtime_running || fail "the restarted app has no runtime running"
echo "updated from $current to $next and restarted"

stop_app
if kill -0 "$runtime_pid" 2>/dev/null; then
  kill "$runtime_pid" 2>/dev/null || true
  fail "the restarted app left its runtime ($runtime_pid) running when it ended"
fi
echo "the restarted app ended with its runtime"
