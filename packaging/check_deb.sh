#!/usr/bin/env bash
# Checks a built Debian package as a user's machine would get it: unpacked into a scratch root,
# the program, its desktop entry, icon, metainfo and copyright sit where they belong and nothing
# else comes along; the control fields are complete; and every shared library the program links,
# as well as the Qt plugins it loads at run time, come from packages that the .deb depends on.
#
# Usage: check_deb.sh PACKAGE.deb APP_ID BINARY
set -euo pipefail

deb=$1 app_id=$2 binary=$3

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

echo "== $deb"
dpkg-deb --field "$deb"
dpkg -x "$deb" "$root"

# Exactly these files, no more.
expected=(
    "usr/bin/$binary"
    "usr/share/applications/$app_id.desktop"
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    "usr/share/metainfo/$app_id.metainfo.xml"
    "usr/share/doc/$binary/copyright"
)
for file in "${expected[@]}"; do
    if [ -f "$root/$file" ]; then echo "ok: /$file"; else fail "/$file is missing"; fi
done
while IFS= read -r file; do
    [[ " ${expected[*]} " == *" ${file#./} "* ]] || fail "unexpected file /${file#./}"
done < <(cd "$root" && find . -type f -o -type l)

program=$root/usr/bin/$binary
[ -x "$program" ] || fail "/usr/bin/$binary is not executable"
if readelf -S "$program" | grep -q '\.debug_info'; then
    fail "/usr/bin/$binary still carries debug information"
fi

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = "$binary" ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = "science" ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Description | wc -l)" -gt 2 ] || fail "Description has no long text"

# Package names in Depends, without versions, architectures or the alternatives' bars.
depends=$(field Depends | tr ',|' '\n' | sed 's/(.*)//; s/:.*//; s/[[:space:]]//g' | grep . | sort -u)
[ -n "$depends" ] || fail "no Depends"

# The package that holds a file on this machine; dpkg knows some libraries under /lib only.
owner() {
    local path=$1 alt package
    for alt in "$path" "$(realpath "$path")" "${path#/usr}" "/usr$path"; do
        package=$(dpkg -S "$alt" 2>/dev/null | head -n 1 | cut -d: -f1)
        [ -n "$package" ] && echo "$package" && return 0
    done
    return 1
}

declared() {
    local what=$1 path=$2 package
    if ! package=$(owner "$path"); then
        fail "$what: no installed package holds $path"
    elif grep -qx "$package" <<<"$depends"; then
        echo "ok: $what ($path) from $package, which Depends names"
    else
        fail "$what ($path) comes from $package, which Depends does not name"
    fi
}

# The libraries the program names itself, resolved the way the loader does.
resolved=$(ldd "$program")
while IFS= read -r library; do
    path=$(awk -v lib="$library" '$1 == lib && $2 == "=>" { print $3 }' <<<"$resolved")
    if [ -z "$path" ] || [ "$path" = "not" ]; then
        fail "$library is not found"
    else
        declared "$library" "$path"
    fi
done < <(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')

# Plugins are opened at run time and so are invisible to dpkg-shlibdeps: the X11 platform that
# shows the window, and the SVG icon engine that draws the window icon.
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null ||
    echo /usr/lib/"$(dpkg-architecture -qDEB_HOST_MULTIARCH)"/qt6/plugins)
declared "X11 platform plugin" "$qt_plugins/platforms/libqxcb.so"
declared "SVG icon engine plugin" "$qt_plugins/iconengines/libqsvgicon.so"

# The unpacked program starts and keeps running until it is stopped.
status=0
QT_QPA_PLATFORM=offscreen timeout 3 "$program" >"$scratch/run.log" 2>&1 || status=$?
if [ "$status" -eq 124 ]; then
    echo "ok: /usr/bin/$binary starts and runs"
else
    fail "/usr/bin/$binary ended with status $status"
    cat "$scratch/run.log"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package check passed: $deb"
