#!/usr/bin/env bash
# The .deb: built from the install tree, checked by desktop-file-validate, appstreamcli and lintian; then,
# as root, installed with dpkg -i, started under a private X display with a fresh HOME, sent a skill link
# with xdg-open (the second-instance path), seen to open Settings · Skills with the skill in the search,
# and removed with dpkg -r, leaving nothing of it.
# Usage: deb_test.sh BUILD SOURCE
set -euo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$2")
. "$source_dir/tests/packaging/desktop_session.sh"

work=$(mktemp -d)
app_pid="" runtime_pid="" installed=0
cleanup() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  [ -z "$runtime_pid" ] || kill "$runtime_pid" 2>/dev/null || true
  if [ "$installed" = 1 ]; then dpkg_waiting -r tavrelin-desktop >/dev/null || true; fi
  stop_desktop_session
  rm -rf "$work"
}
trap cleanup EXIT

# dpkg, waiting while another dpkg or apt holds its lock (it does not wait by itself).
dpkg_waiting() {
  local out deadline=$((SECONDS + 300))
  until out=$(dpkg "$@" 2>&1); do
    if ! grep -q "lock" <<<"$out" || [ "$SECONDS" -ge "$deadline" ]; then
      echo "$out"
      return 1
    fi
    sleep 2
  done
}

echo "== building the .deb"
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/cpack") >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  fail "cpack"
}
deb=$(ls "$work"/packages/tavrelin-desktop_*_amd64.deb)
echo "== desktop-file-validate"
desktop-file-validate "$source_dir/packaging/tavrelin.desktop" && echo "clean"
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$build/packaging/io.halvorn.tavrelin.metainfo.xml"
echo "== lintian"
lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1 | grep -v "running with root privileges" || true
[ "${PIPESTATUS[0]}" = 0 ] || fail "lintian found errors or warnings"
echo "clean"

if [ "$(id -u)" != 0 ]; then
  echo "SKIPPED the install part: dpkg -i needs root, and this runs as uid $(id -u)"
  exit 77
fi
if dpkg-query -W -f='${Status}' tavrelin-desktop 2>/dev/null | grep -q "install ok installed"; then
  echo "SKIPPED the install part: tavrelin-desktop is already installed on this machine; it is left alone"
  exit 77
fi

echo "== dpkg -i"
installed=1
dpkg_waiting -i "$deb" || fail "dpkg -i"
[ -x /usr/bin/tavrelin ] || fail "no /usr/bin/tavrelin"
[ -f /usr/lib/tavrelin/installed-by-package-manager ] || fail "the tree is not marked as the package manager's"

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME TAVRELIN_TEST_PAGE_SCRIPT TAVRELIN_PAGE_CONSOLE
start_desktop_session

# The installed stand-in runtime, started beside the app (external mode) so that the test can make the
# wallet first and the app opens on its main screens rather than the onboarding.
export TAVRELIN_SOCKET="$work/run/runtime.sock" TAVRELIN_TOKEN="package-test-token"
TAVRELIN_DATA_DIR="$work/runtime-data" /usr/lib/tavrelin/resources/node \
  /usr/lib/tavrelin/resources/sidecar/src/sidecar.mjs >"$work/runtime.log" 2>&1 &
runtime_pid=$!
wait_for 30 test -S "$TAVRELIN_SOCKET" || { cat "$work/runtime.log"; fail "the stand-in runtime did not listen"; }
node -e '
  const socket = require("net").connect(process.env.TAVRELIN_SOCKET);
  const send = (id, method, params) => socket.write(JSON.stringify({kind: "req", id, method, params}) + "\n");
  let buffered = "";
  socket.on("data", (chunk) => {
    buffered += chunk;
    for (let at; (at = buffered.indexOf("\n")) >= 0; buffered = buffered.slice(at + 1)) {
      const line = JSON.parse(buffered.slice(0, at));
      if (line.kind !== "res") continue;
      if (!line.ok) { console.error(JSON.stringify(line)); process.exit(1); }
      if (line.id === "1") send("2", "wallet.unlock", {passphrase: "package-test-passphrase"});
      else { socket.end(); process.exit(0); }
    }
  });
  send("1", "ipc.hello", {token: process.env.TAVRELIN_TOKEN});
  setTimeout(() => process.exit(2), 20000);
' || fail "could not make the wallet"

echo "== starting /usr/bin/tavrelin"
/usr/bin/tavrelin >"$work/app.log" 2>&1 &
app_pid=$!
main_screen() { screen_text | grep -q "Settings"; }
wait_for 90 main_screen || { screen_text; cat "$work/app.log"; fail "the main screen did not show"; }

echo "== xdg-open tavrelin://skills/install?ref=owner/skill"
xdg-open 'tavrelin://skills/install?ref=owner/skill' || fail "xdg-open"
search_holds_ref() { screen_text | grep -qP "^entry\t[^\t]*\towner/skill$"; }
wait_for 60 search_holds_ref || { screen_text; cat "$work/app.log"; fail "Settings · Skills did not show the ref"; }
screen_text | grep -P "owner/skill|Skills" | head -5
kill -0 "$app_pid" || fail "the running app ended"

kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""

echo "== dpkg -r"
dpkg_waiting -r tavrelin-desktop || fail "dpkg -r"
installed=0
for left in /usr/bin/tavrelin /usr/lib/tavrelin /usr/share/applications/tavrelin.desktop \
  /usr/share/metainfo/io.halvorn.tavrelin.metainfo.xml /usr/share/icons/hicolor/256x256/apps/tavrelin.png \
  /usr/share/doc/tavrelin-desktop; do
  [ ! -e "$left" ] && [ ! -L "$left" ] || fail "$left is left after dpkg -r"
done
status=$(dpkg-query -W -f='${Status}' tavrelin-desktop 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = "unknown ok not-installed" ] || fail "dpkg still lists tavrelin-desktop: $status"
echo "removed, nothing left"
