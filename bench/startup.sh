#!/usr/bin/env bash
# The program's start with a large project against a start with an empty one: the real program
# on a virtual display, from its start until its window answers the keyboard (the File menu opens
# on Alt+F), the median of several starts of each, and their ratio. Both kinds of start take
# turns, so a busy machine slows them alike.
#
#   bench/startup.sh [sessions] [starts]      defaults: 100000 sessions, 7 starts of each
#
# Run it from the project's root after the release build (cmake --preset release && cmake
# --build --preset release). Needs Xvfb, openbox and xdotool (installed when missing).
# STARTUP_DISPLAY picks the display number (default 73); STARTUP_PROGRAM another build of the
# program.
set -euo pipefail
sessions=${1:-100000}
starts=${2:-7}
program=${STARTUP_PROGRAM:-$PWD/build/release/bin/zorvik}
maker=$PWD/build/release/bin/make_project
export DISPLAY=:${STARTUP_DISPLAY:-73}

for tool in "$program" "$maker"; do
    [ -x "$tool" ] || { echo "no $tool: build the release configuration first" >&2; exit 1; }
done
missing=""
command -v Xvfb >/dev/null || missing="$missing xvfb"
command -v openbox >/dev/null || missing="$missing openbox"
command -v xdotool >/dev/null || missing="$missing xdotool"
if [ -n "$missing" ]; then
    sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get install -y -qq $missing >/dev/null
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 1600x1000x24 >/dev/null 2>&1 &
pids+=($!)
sleep 1
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

"$maker" "$work/empty.ppe" 0 >/dev/null
"$maker" "$work/large.ppe" "$sessions" >/dev/null

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# One start: a copy of the prepared settings folder, the program on the project, the time until
# a menu window shows after Alt+F; then the program is ended as a logout would end it.
start_once() {
    local project=$1 home=$work/home-run
    rm -rf "$home"
    cp -a "$work/home" "$home"
    local began
    began=$(now_ms)
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run \
        "$program" "$project" >/dev/null 2>&1 &
    local app=$!
    local window=""
    while [ -z "$window" ]; do
        window=$(xdotool search --onlyvisible --pid "$app" --name "Zorvik" 2>/dev/null | head -1 || true)
        kill -0 "$app" 2>/dev/null || { echo "the program ended at once" >&2; exit 1; }
    done
    local shown
    shown=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l)
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers alt+f
    while [ "$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l)" -le "$shown" ]; do
        :
    done
    local answered
    answered=$(now_ms)
    kill -TERM "$app"
    wait "$app" 2>/dev/null || true
    echo $((answered - began))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# A first start makes the settings folder (language, examples, window places); every measured
# start begins from a copy of it.
mkdir -p "$work/home/run"
chmod 700 "$work/home/run"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/home/run \
    "$program" "$work/empty.ppe" >/dev/null 2>&1 &
first=$!
sleep 5
kill -TERM "$first"
wait "$first" 2>/dev/null || true

: >"$work/empty.times"
: >"$work/large.times"
for _ in $(seq 1 "$starts"); do
    start_once "$work/empty.ppe" >>"$work/empty.times"
    start_once "$work/large.ppe" >>"$work/large.times"
done
empty=$(median <"$work/empty.times")
large=$(median <"$work/large.times")
echo "empty project:          $empty ms (median of $starts starts)"
echo "$sessions sessions: $large ms (median of $starts starts)"
awk -v e="$empty" -v l="$large" 'BEGIN { printf "ratio:                  %.2f\n", l / e }'
