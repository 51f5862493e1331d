#!/usr/bin/env bash
# The per-user install under a home folder whose path holds a space and a quote: its desktop entry passes
# desktop-file-validate, GLib loads it (it refuses an entry whose program it cannot find) and takes it as
# the handler of tavrelin: links, its Exec names the installed program as one argument; the third-party
# notices are installed beside the program; and uninstall-user leaves the home folder as it found it.
# Usage: per_user_entry_test.sh BUILD SOURCE
set -euo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$2")
. "$source_dir/tests/packaging/desktop_session.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home of o'brien"
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_DATA_DIRS
entry="$HOME/.local/share/applications/tavrelin.desktop"

echo "== install-user into $HOME"
bash "$source_dir/scripts/install-user" "$build" || fail "install-user"
[ -f "$entry" ] || fail "no desktop entry at $entry"
grep '^Exec=' "$entry"

echo "== desktop-file-validate"
desktop-file-validate "$entry" || fail "desktop-file-validate refused the installed entry"
echo "clean"

echo "== GLib loads the entry and takes it for tavrelin: links"
XDG_DATA_DIRS="$HOME/.local/share:/usr/share" /usr/bin/python3 - "$entry" "$HOME/.local/bin/tavrelin" <<'PY' || fail "GLib"
import sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib

entry, program = sys.argv[1], sys.argv[2]
info = Gio.DesktopAppInfo.new_from_filename(entry)
if info is None:
    sys.exit("GLib refused the entry")
ok, argv = GLib.shell_parse_argv(info.get_string("Exec"))
if argv[0] != program or argv[1:] != ["%u"]:
    sys.exit(f"Exec splits into {argv}, not the program and %u")
handler = Gio.AppInfo.get_default_for_uri_scheme("tavrelin")
if handler is None or handler.get_id() != "tavrelin.desktop":
    sys.exit(f"the handler of tavrelin: links is {handler and handler.get_id()}")
print(f"loaded; Exec runs {argv[0]!r} with %u; tavrelin: links open {handler.get_id()}")
PY

echo "== the notices"
notices="$HOME/.local/lib/tavrelin/THIRD-PARTY-NOTICES.txt"
for owed in react-dom @radix-ui/react-dialog @tanstack/react-virtual lucide-react libwebkit2gtk-4.1-0 libsodium23; do
  grep -q -- "$owed" "$notices" || fail "the notices name no $owed"
done
echo "present"

echo "== uninstall-user"
bash "$source_dir/scripts/install-user" --uninstall || fail "uninstall-user"
left=$(find "$HOME" -mindepth 1)
[ -z "$left" ] || fail "uninstall-user left: $left"
echo "nothing left"
