#!/usr/bin/env bash
# Takes the README's screenshot: starts the program on a virtual X screen under a small window
# manager (so that the window really is maximized and framed), waits until its window is mapped and
# the first results are drawn, and saves the whole screen as a PNG.
#
# Usage: screenshot.sh PROGRAM OUTPUT.png [WIDTHxHEIGHT]
set -euo pipefail

program=$(realpath "$1")
output=$2
size=${3:-1280x800}

for tool in Xvfb openbox xwininfo xprop import; do
    command -v "$tool" >/dev/null || {
        echo "screenshot: $tool is missing" >&2
        exit 1
    }
done

scratch=$(mktemp -d)
pids=()
cleanup() {
    # Ends only what this script started, newest first.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
    local tenths=$1
    shift
    until "$@"; do
        ((tenths-- > 0)) || return 1
        sleep 0.1
    done
}

# Xvfb picks a free display itself and writes its number to the file.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
wait_for 100 test -s "$scratch/display" || {
    echo "screenshot: Xvfb did not start" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
}
DISPLAY=":$(head -n 1 "$scratch/display")"
export DISPLAY
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# A clean environment: no session bus, and XDG folders of this run only.
export XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/runtime HOME=$scratch
mkdir -m 700 "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"

openbox >"$scratch/openbox.log" 2>&1 &
pids+=($!)
# Openbox has taken over once it owns the screen's window manager selection.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 100 wm_running || {
    echo "screenshot: openbox did not start" >&2
    cat "$scratch/openbox.log" >&2
    exit 1
}

"$program" >"$scratch/program.log" 2>&1 &
pids+=($!)
# The main window is the top-level window of the program's class that the window manager has
# maximized.
name=$(basename "$program")
window_maximized() {
    local id
    id=$(xwininfo -root -tree 2>/dev/null | awk -v class="(\"$name\" " 'index($0, class) { print $1; exit }')
    [ -n "$id" ] && xprop -id "$id" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MAXIMIZED_HORZ
}
wait_for 200 window_maximized || {
    echo "screenshot: the program's window did not appear maximized" >&2
    cat "$scratch/program.log" >&2
    exit 1
}
# The first update tick runs 40 ms after the loop starts; give drawing ample time on a busy machine.
sleep 2

mkdir -p "$(dirname "$output")"
import -window root "$output.tmp.png"
mv "$output.tmp.png" "$output"
echo "screenshot: wrote $output"
