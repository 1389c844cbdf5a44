#!/usr/bin/env bash
# Times the program's start against a bare Qt window (a QWidget with a QLabel) built with the same Qt
# and the same build type: from the start of the process to the first frame of the sign-in form (the
# card with the role switch and the login page), against the bare window's first frame of content.
# Both are watched by the same probe, a Qt plugin loaded into each (startup/first_paint_probe.cpp),
# which also tells what the program's first frame painted. The two start alternately, on a private
# virtual display where Xvfb is installed, offscreen otherwise. Prints every run, the medians and the
# ratio. A measurement, not a test: run it on a machine that is otherwise idle (on a shared one, inside
# its build slot).
#
#   bash bench/startup.sh              builds the program in build-rel/ (Release, static libraries) for a
#                                      service on a closed loopback port, then times it
#   bash bench/startup.sh -n 12        12 runs each (default 8)
#   bash bench/startup.sh --no-build   times what the build directory holds
#   bash bench/startup.sh --profile    then starts each once more under strace (system calls and files
#                                      opened before the window) and with the dynamic linker's statistics;
#                                      the traces stay in the build directory's startup-bench/profile/
#   BREVANTA_BUILD_DIR=dir bash bench/startup.sh   another build directory of the program
#
# The program starts without a saved session (a fresh settings folder), on a session bus of its own
# that offers no credential service: a desktop whose keyring holds nothing for it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=8
build=1
profile=0
while [ $# -gt 0 ]; do
    case "$1" in
    -n) runs="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    --profile) profile=1; shift ;;
    *) echo "startup.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
program_build="${BREVANTA_BUILD_DIR:-$root/build-rel}"
bench_build="$program_build/startup-bench"

need=()
command -v dbus-run-session >/dev/null 2>&1 || need+=(dbus-daemon)
[ "$profile" = 0 ] || command -v strace >/dev/null 2>&1 || need+=(strace)
if [ ${#need[@]} -gt 0 ]; then
    echo "startup.sh: needs the Debian packages ${need[*]}: apt-get install ${need[*]}" >&2
    exit 1
fi

# The program's requests after its window go to a closed port on loopback: nothing leaves the machine.
service="http://127.0.0.1:9/api"
if [ "$build" = 1 ]; then
    cmake -S "$root" -B "$program_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBREVANTA_BUILD_TESTS=OFF \
        -DBREVANTA_BASE_URL="$service" >/dev/null 2>&1
    cmake --build "$program_build" --target brevanta >/dev/null
fi
program="$program_build/src/brevanta"
[ -x "$program" ] || { echo "startup.sh: no program at $program" >&2; exit 1; }
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$program_build/CMakeCache.txt"; }
if [ "$(cache_value BREVANTA_BASE_URL)" != "$service" ]; then
    echo "startup.sh: $program_build is built for another service; build it with -DBREVANTA_BASE_URL=$service" >&2
    exit 1
fi

# The yardstick, with the program's Qt and build type.
build_type="$(cache_value CMAKE_BUILD_TYPE)"
qt_dir="$(cache_value Qt6_DIR)"
cmake -S "$root/bench/startup" -B "$bench_build" -G Ninja -DCMAKE_BUILD_TYPE="${build_type:-Release}" \
    ${qt_dir:+-DQt6_DIR="$qt_dir"} >/dev/null
cmake --build "$bench_build" >/dev/null

scratch="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# A private display where Xvfb is installed (Xvfb writes its number once it accepts clients); offscreen
# otherwise, which leaves the display server's share out of both.
platform=offscreen
if command -v Xvfb >/dev/null 2>&1; then
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        [ -s "$scratch/display" ] && break
        sleep 0.1
    done
    [ -s "$scratch/display" ] || { echo "startup.sh: Xvfb did not start" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
    platform=xcb
    export DISPLAY=":$(cat "$scratch/display")"
    unset QT_QPA_PLATFORM
else
    export QT_QPA_PLATFORM=offscreen
fi
unset WAYLAND_DISPLAY

mkdir -p "$scratch/config" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" QT_PLUGIN_PATH="$bench_build/plugins"
export STARTUP_WAITER="$bench_build/time_first_paint" STARTUP_BARE="$bench_build/bare_window"
export STARTUP_PROGRAM="$program" STARTUP_RUNS="$runs" STARTUP_SCRATCH="$scratch" STARTUP_PROFILE="$profile"

# One run of each first, not counted, so that both start from a warm file cache. The bare window's
# content is its first frame; the program's target is the sign-in form's card.
dbus-run-session -- bash -c '
    set -euo pipefail
    bare() { STARTUP_PROBE_TARGET= "$STARTUP_WAITER" "$@" "$STARTUP_BARE"; }
    program() { STARTUP_PROBE_TARGET=authCard "$STARTUP_WAITER" "$@" "$STARTUP_PROGRAM"; }
    bare >/dev/null
    program >/dev/null
    for ((i = 1; i <= STARTUP_RUNS; i++)); do
        read -r _ b _ < <(bare)
        read -r f p names < <(program)
        echo "run $i: bare window $b s, program first frame $f s ($names), sign-in form $p s"
        echo "$b" >>"$STARTUP_SCRATCH/bare"
        echo "$f" >>"$STARTUP_SCRATCH/frame"
        echo "$p" >>"$STARTUP_SCRATCH/program"
    done
    [ "$STARTUP_PROFILE" = 1 ] || exit 0
    for who in bare program; do
        run="$who"
        "$run" strace -f -ttt -o "$STARTUP_SCRATCH/$who.strace" >/dev/null
        "$run" strace -f -c -o "$STARTUP_SCRATCH/$who.summary" >/dev/null
        LD_DEBUG=statistics LD_DEBUG_OUTPUT="$STARTUP_SCRATCH/$who.ld" "$run" >/dev/null
    done
'

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
bare_median="$(median "$scratch/bare")"
frame_median="$(median "$scratch/frame")"
program_median="$(median "$scratch/program")"
echo "bare window, first frame:  median $bare_median s of $runs runs (${build_type:-Release}, $platform)"
echo "program, first frame:      median $frame_median s"
echo "program, sign-in form:     median $program_median s ($program)"
awk -v p="$program_median" -v b="$bare_median" 'BEGIN { printf "ratio, form to bare:       %.2fx\n", p / b }'

if [ "$profile" = 1 ]; then
    for who in bare program; do
        echo
        echo "== $who: files opened before it was stopped: $(grep -c 'openat(' "$scratch/$who.strace")," \
            "of them fonts: $(grep 'openat(' "$scratch/$who.strace" | grep -v ENOENT | grep -ci -E '\.(ttf|otf|pcf|pfb)')," \
            "shared libraries: $(grep 'openat(' "$scratch/$who.strace" | grep -v ENOENT | grep -c '\.so')"
        echo "== $who: system calls (strace -c, to the stop after the painted target)"
        head -n 14 "$scratch/$who.summary"
        echo "== $who: dynamic linker (LD_DEBUG=statistics, at start)"
        # One file per process, the waiter's too: the program's is the one with the most relocations.
        ld_file="$(for f in "$scratch/$who.ld".*; do
            echo "$(awk '/number of relocations:/ { print $NF; exit }' "$f") $f"
        done | sort -g | tail -n 1 | cut -d' ' -f2)"
        grep -E "total startup time|time needed for relocation|number of relocations:|relative relocations" "$ld_file" \
            | sed 's/^ *[0-9]*: *//' | head -n 4
    done
    mkdir -p "$bench_build/profile"
    cp "$scratch"/*.strace "$scratch"/*.summary "$scratch"/*.ld.* "$bench_build/profile/"
fi
