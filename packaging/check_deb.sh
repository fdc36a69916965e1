#!/usr/bin/env bash
# Checks a built Debian package as a user's machine would get it: unpacked into a scratch root,
# the program, its desktop entry, icon, metainfo and copyright sit where they belong and nothing
# else comes along; the control fields are complete; and every shared library the program links,
# as well as the Qt plugins it loads at run time, come from packages that the .deb depends on.
# With TOOL, the command-line tool and its manual page belong to the package too: the tool must
# compute and draw on the unpacked package, and the manual page be compressed and well-formed.
# With MODULE_PACKAGE, the Python module's package is checked the same way: its files, its
# fields, the packages its libraries come from, and Debian's python3 importing and running it.
#
# Usage: check_deb.sh PACKAGE.deb APP_ID BINARY [TOOL [MODULE_PACKAGE.deb]]
set -euo pipefail

deb=$1 app_id=$2 binary=$3 tool=${4:-} module_deb=${5:-}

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
programs=("$binary")
if [ -n "$tool" ]; then
    expected+=("usr/bin/$tool" "usr/share/man/man1/$tool.1.gz")
    programs+=("$tool")
fi
for file in "${expected[@]}"; do
    if [ -f "$root/$file" ]; then echo "ok: /$file"; else fail "/$file is missing"; fi
done
while IFS= read -r file; do
    [[ " ${expected[*]} " == *" ${file#./} "* ]] || fail "unexpected file /${file#./}"
done < <(cd "$root" && find . -type f -o -type l)

for name in "${programs[@]}"; do
    [ -x "$root/usr/bin/$name" ] || fail "/usr/bin/$name is not executable"
    if readelf -S "$root/usr/bin/$name" | grep -q '\.debug_info'; then
        fail "/usr/bin/$name still carries debug information"
    fi
done
program=$root/usr/bin/$binary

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

# The libraries each program names itself, resolved the way the loader does.
for name in "${programs[@]}"; do
    resolved=$(ldd "$root/usr/bin/$name")
    while IFS= read -r library; do
        path=$(awk -v lib="$library" '$1 == lib && $2 == "=>" { print $3 }' <<<"$resolved")
        if [ -z "$path" ] || [ "$path" = "not" ]; then
            fail "$name: $library is not found"
        else
            declared "$name: $library" "$path"
        fi
    done < <(readelf -d "$root/usr/bin/$name" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
done

# Plugins are opened at run time and so are invisible to dpkg-shlibdeps: the X11 platform that
# shows the window, and the SVG icon engine that draws the window icon.
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null ||
    echo /usr/lib/"$(dpkg-architecture -qDEB_HOST_MULTIARCH)"/qt6/plugins)
declared "X11 platform plugin" "$qt_plugins/platforms/libqxcb.so"
declared "SVG icon engine plugin" "$qt_plugins/iconengines/libqsvgicon.so"
# The tool draws its plots on the offscreen platform.
[ -z "$tool" ] || declared "offscreen platform plugin" "$qt_plugins/platforms/libqoffscreen.so"

# The unpacked program starts and keeps running until it is stopped.
status=0
QT_QPA_PLATFORM=offscreen timeout 3 "$program" >"$scratch/run.log" 2>&1 || status=$?
if [ "$status" -eq 124 ]; then
    echo "ok: /usr/bin/$binary starts and runs"
else
    fail "/usr/bin/$binary ended with status $status"
    cat "$scratch/run.log"
fi

if [ -n "$tool" ]; then
    run_tool() {
        # As a script on a machine without a desktop session would run it.
        env -i PATH=/usr/bin:/bin HOME="$scratch" "$root/usr/bin/$tool" "$@"
    }
    placement=(at=-100,0 ar=-100,20 bt=100,0 br=100,-20)
    if [ "$(run_tool --version 2>&1)" = "$tool $(field Version)" ]; then
        echo "ok: $tool --version"
    else
        fail "$tool --version says '$(run_tool --version 2>&1)', not '$tool $(field Version)'"
    fi
    if run_tool "${placement[@]}" 2>&1 | tail -n 1 | grep -q ',ok,$'; then
        echo "ok: $tool computes a placement"
    else
        fail "$tool does not compute a placement"
    fi
    for format in svg png; do
        plot=$scratch/k.$format
        if run_tool --sweep bt.x=90:110:0.05 "${placement[@]}" --plot "$plot" \
            >"$scratch/plot.log" 2>&1 && [ -s "$plot" ] && [ ! -s "$scratch/plot.log" ]; then
            echo "ok: $tool draws $format without a display"
        else
            fail "$tool does not draw $format quietly"
            cat "$scratch/plot.log"
        fi
    done
    grep -q '<text' "$scratch/k.svg" 2>/dev/null || fail "the SVG plot has no texts"

    page=$root/usr/share/man/man1/$tool.1.gz
    if [ -f "$page" ]; then
        gzip -t "$page" || fail "$page is no gzip file"
        # gzip -n stores no time stamp: bytes 4 to 7 are zero.
        [ "$(od -An -tx1 -j4 -N4 "$page" | tr -d ' ')" = 00000000 ] ||
            fail "the manual page is compressed with a time stamp (not gzip -n)"
        if warnings=$(gzip -dc "$page" | groff -t -man -ww -z 2>&1) && [ -z "$warnings" ]; then
            echo "ok: the manual page formats without warnings"
        else
            fail "the manual page does not format cleanly: $warnings"
        fi
        gzip -dc "$page" | grep -q "^$tool \\\\- " || fail "the manual page's NAME is not $tool"
    fi
fi

if [ -n "$module_deb" ]; then
    echo "== $module_deb"
    dpkg-deb --field "$module_deb"
    module_root=$scratch/module
    dpkg -x "$module_deb" "$module_root"
    site=usr/lib/python3/dist-packages
    # The file name Debian's python3 looks for: kfaktor and the interpreter's own tag.
    suffix=$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
    module_files=("$site/kfaktor$suffix" "$site/kfaktor.pyi" "usr/share/doc/python3-kfaktor/copyright")
    for file in "${module_files[@]}"; do
        if [ -f "$module_root/$file" ]; then echo "ok: /$file"; else fail "/$file is missing"; fi
    done
    while IFS= read -r file; do
        [[ " ${module_files[*]} " == *" ${file#./} "* ]] || fail "unexpected file /${file#./}"
    done < <(cd "$module_root" && find . -type f -o -type l)
    module=$module_root/$site/kfaktor$suffix
    if [ -f "$module" ] && readelf -S "$module" | grep -q '\.debug_info'; then
        fail "the module still carries debug information"
    fi

    module_field() { dpkg-deb --field "$module_deb" "$1"; }
    [ "$(module_field Package)" = "python3-kfaktor" ] || fail "Package is '$(module_field Package)'"
    [ "$(module_field Section)" = "python" ] || fail "Section is '$(module_field Section)'"
    [ "$(module_field Version)" = "$(field Version)" ] || fail "the two packages' versions differ"
    [ "$(module_field Description | wc -l)" -gt 2 ] || fail "the module's Description has no long text"
    depends=$(module_field Depends | tr ',|' '\n' | sed 's/(.*)//; s/:.*//; s/[[:space:]]//g' | grep . | sort -u)
    for package in python3 python3-numpy; do
        grep -qx "$package" <<<"$depends" || fail "Depends does not name $package"
    done
    if [ -f "$module" ]; then
        resolved=$(ldd "$module")
        while IFS= read -r library; do
            path=$(awk -v lib="$library" '$1 == lib && $2 == "=>" { print $3 }' <<<"$resolved")
            if [ -z "$path" ] || [ "$path" = "not" ]; then
                fail "module: $library is not found"
            else
                declared "module: $library" "$path"
            fi
        done < <(readelf -d "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    fi

    # Debian's python3 imports the unpacked module, as a script without a desktop would, and
    # computes a placement and its messages with it.
    if env -i PATH=/usr/bin:/bin HOME="$scratch" PYTHONPATH="$module_root/$site" /usr/bin/python3 -c '
import kfaktor
one = kfaktor.compute_one((-200, 0), (-200, 20), (200, 0), (200, -20), light="gauss", messages="en")
assert one.verdict == "ok" and one.message == "", one
many = kfaktor.compute([[-100, 0, 30, -100, 20, 30, 100, 0, 30, 100, -20, 30]] * 3, messages="de")
assert many["verdict"].tolist() == ["ok"] * 3, many
assert kfaktor.__file__.startswith("'"$module_root"'"), kfaktor.__file__
' >"$scratch/module.log" 2>&1; then
        echo "ok: python3 imports kfaktor and computes"
    else
        fail "python3 cannot use the unpacked module"
        cat "$scratch/module.log"
    fi
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package check passed: $deb"
