#!/usr/bin/env bash
# Installs the build into a fresh prefix and starts the installed program the way its desktop
# entry does, in the virtual session: installed_program.sh BUILD_DIR
set -u
build=$1
root=$(mktemp -d /tmp/plavo-install.XXXXXX)
pid=
cleanup() {
  if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
    # It ends within moments of SIGTERM; one still running after 30 s is killed.
    running() {
      local state
      state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -c1)
      [ -n "$state" ] && [ "$state" != Z ]
    }
    for _ in $(seq 1 300); do running || break; sleep 0.1; done
    running && kill -9 "$pid"
    wait "$pid" 2>/dev/null
  fi
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$root/out.log" ] && cat "$root/out.log" >&2; exit 1; }

prefix="$root/prefix with space"
cmake --install "$build" --prefix "$prefix" >"$root/install.log" 2>&1 || { cat "$root/install.log"; fail "install"; }
[ -x "$prefix/bin/plavo" ] || fail "no bin/plavo"
[ -f "$prefix/lib/plavo/web-extensions/libplavo_web_memory.so" ] || fail "no web process module"
[ -f "$prefix/share/icons/hicolor/256x256/apps/de.plavo.Plavo.png" ] || fail "no icon"
entry="$prefix/share/applications/de.plavo.Plavo.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Icon=de.plavo.Plavo' "$entry" || fail "icon not named in the entry"
exec_line=$(grep '^Exec=' "$entry") || fail "no Exec key"
[ "$exec_line" = "Exec=\"$prefix/bin/plavo\"" ] || fail "Exec is $exec_line"
program=${exec_line#Exec=\"}; program=${program%\"}

# A first start: it greets, saves its settings and logs into its state folder.
mkdir -p "$root/config" "$root/state"
XDG_CONFIG_HOME="$root/config" XDG_STATE_HOME="$root/state" "$program" >"$root/out.log" 2>&1 &
pid=$!
for _ in $(seq 1 200); do
  xdotool search --name '^Willkommen bei Plavo$' >/dev/null 2>&1 && break
  kill -0 "$pid" 2>/dev/null || fail "the installed program ended"
  sleep 0.1
done
xdotool search --name '^Willkommen bei Plavo$' >/dev/null 2>&1 || fail "no welcome window"
[ "$(readlink "/proc/$pid/exe")" = "$prefix/bin/plavo" ] || fail "runs $(readlink "/proc/$pid/exe")"
[ -f "$root/state/de.plavo.Plavo/logs/plavo.log" ] || fail "no log file"
! grep -q 'Speicherfreigabe im Webprozess nicht verfügbar' "$root/state/de.plavo.Plavo/logs/plavo.log" || fail "web process module not found"
grep -q '"welcomeShown": true' "$root/config/de.plavo.Plavo/settings.json" || fail "settings not saved"
echo "installed program runs from $prefix/bin/plavo"
