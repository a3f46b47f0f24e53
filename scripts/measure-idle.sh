#!/bin/sh
# Idle CPU of the running emulator on the home screen beside its limit, two
# threads that only wake at 50 Hz (bench/IdleFloor.cpp), measured the same
# way in the same run. Needs an X display (e.g. Xvfb) in DISPLAY and a build
# with -DRCE_BENCH=ON. With SHOT set, the screen is saved there (ImageMagick's
# import) before the measurement.
#   scripts/measure-idle.sh BUILD_DIR [SECONDS]
set -eu
BUILD=$1
SECONDS_MEASURED=${2:-30}
SETTLE=8
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"

# Nanoseconds on a CPU of all the process's threads, from the scheduler's
# own count (exact, unlike the sampled ticks of /proc/PID/stat).
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d", sum }'
}

# Percent of a core the process used over the measured seconds.
measure() {
    before=$(cpu_ns "$1")
    sleep "$SECONDS_MEASURED"
    after=$(cpu_ns "$1")
    echo "$before $after $SECONDS_MEASURED" |
        awk '{ printf "%.2f", ($2 - $1) * 100 / ($3 * 1e9) }'
}

"$BUILD/SRC/host/rc-emulator" >"$WORK/emulator.log" 2>&1 &
EMULATOR=$!
sleep 4
# Yes to the start question, then Esc from the new-model screen of a fresh
# data folder to the home screen.
xdotool key 5
sleep 4
xdotool key Escape
sleep "$SETTLE"
if [ -n "${SHOT:-}" ]; then
    import -window root "$SHOT"
fi
EMULATOR_CPU=$(measure "$EMULATOR")
kill "$EMULATOR"
wait "$EMULATOR" 2>/dev/null || true

"$BUILD/bench/idle_floor" $((SECONDS_MEASURED + 2)) &
FLOOR=$!
sleep 1
FLOOR_CPU=$(measure "$FLOOR")
wait "$FLOOR"

echo "idle emulator: $EMULATOR_CPU % of a core over $SECONDS_MEASURED s"
echo "limit (two empty 50 Hz threads): $FLOOR_CPU % of a core"
echo "$EMULATOR_CPU $FLOOR_CPU" | awk '{ if ($2 > 0) printf "x_limit: %.1f\n", $1 / $2 }'
