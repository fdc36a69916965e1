#!/usr/bin/env bash
# Installs the build into a scratch root and checks the desktop integration there: the four files
# sit where desktops look for them, name each other by the one application id, and the desktop
# entry and the AppStream metainfo pass their validators. Exits 77, which ctest reports as
# skipped, when a validator is not installed (`make deps` installs both).
#
# Usage: validate_packaging.sh CMAKE BUILD_DIR APP_ID BINARY
set -euo pipefail

cmake=$1 build_dir=$2 app_id=$3 binary=$4

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
"$cmake" --install "$build_dir" --prefix "$root/usr" >/dev/null

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
icon=$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg
program=$root/usr/bin/$binary

[ -x "$program" ] || fail "no executable usr/bin/$binary"
[ -s "$icon" ] || fail "no icon usr/share/icons/hicolor/scalable/apps/$app_id.svg"
grep -q '<svg' "$icon" 2>/dev/null || fail "the icon is not an SVG drawing"

# The desktop entry starts the installed binary and shows the installed icon.
if [ -f "$desktop" ]; then
    key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
    [ "$(key Icon)" = "$app_id" ] || fail "desktop entry: Icon=$(key Icon), expected $app_id"
    exec_line=$(key Exec)
    [ "${exec_line%% *}" = "$binary" ] || fail "desktop entry: Exec=$exec_line does not start $binary"
    [ "$(key TryExec)" = "$binary" ] || fail "desktop entry: TryExec=$(key TryExec), expected $binary"
    [ "$(key Type)" = "Application" ] || fail "desktop entry: Type=$(key Type), expected Application"
else
    fail "no desktop entry usr/share/applications/$app_id.desktop"
fi

# Software centres tie the metainfo to its desktop entry and binary by these three names.
if [ -f "$metainfo" ]; then
    grep -qF "<id>$app_id</id>" "$metainfo" || fail "metainfo: component id is not $app_id"
    grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "metainfo: launchable is not $app_id.desktop"
    grep -qF "<binary>$binary</binary>" "$metainfo" || fail "metainfo: does not provide binary $binary"
else
    fail "no metainfo usr/share/metainfo/$app_id.metainfo.xml"
fi

missing=()

if command -v desktop-file-validate >/dev/null; then
    # Every remark fails, but the hint that the entry sits under both Education and Science,
    # which it is meant to.
    if ! report=$(desktop-file-validate "$desktop" 2>&1); then
        fail "desktop-file-validate"
    elif grep -v 'contains more than one main category' <<<"$report" | grep -q .; then
        fail "desktop-file-validate has remarks"
    fi
    [ -z "$report" ] || echo "$report"
else
    missing+=(desktop-file-validate)
fi

if command -v appstreamcli >/dev/null; then
    # The tree check also finds the desktop entry that the metainfo launches; --strict fails on
    # every remark short of the pedantic ones.
    appstreamcli validate-tree --no-net --strict --explain "$root" || fail "appstreamcli validate-tree"
else
    missing+=(appstreamcli)
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
if [ "${#missing[@]}" -gt 0 ]; then
    echo "SKIPPED: ${missing[*]} not installed (Debian packages desktop-file-utils, appstream)"
    exit 77
fi
echo "desktop entry, icon and metainfo installed and valid"
