#!/bin/sh
# Idle CPU of the running emulator on the screens a user leaves open, each
# beside its limit: two threads that only wake at 50 Hz (bench/IdleFloor.cpp),
# measured the same way over the same seconds, so the machine's other work
# weighs on both alike. The whole set of screens is repeated. A model is
# loaded (a copy of the test aircraft model), so the model runs as on a real
# transmitter.
#
# Needs an X display (e.g. Xvfb) in DISPLAY and a build with -DRCE_BENCH=ON.
# Keys go through xdotool when it is there, else through scripts/xtest.py.
# With SHOT set to a folder, each screen is saved there before it is measured.
#   scripts/measure-idle.sh BUILD_DIR [SECONDS] [ROUNDS] [SCREEN...]
# Screens (all when none are named): home, menu (the main menu), inputs
# (View Inputs), curve (a curve editor), graph (the data graph of an
# hour-long log at its widest window), luaform (a Lua application's form
# whose print callback draws the same picture every time) and luawindow (a
# Lua telemetry window on the home screen). Each takes about SECONDS + 36 s
# a round: the defaults (20 s, 2 rounds) run 7 screens in about 13 minutes;
# "10 1" in about 5.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "$1" && pwd)
SECONDS_MEASURED=${2:-20}
ROUNDS=${3:-2}
shift $(($# < 3 ? $# : 3))
SCREENS=${*:-home menu inputs curve graph luaform luawindow}
# A screen with a help page fades its "Press Menu for help" hint in and out
# from 5 to 15 s after the last key (once a run), so the screen sits still
# only from then on.
SETTLE=17
START_TIMEOUT=30
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
DATA="$XDG_CONFIG_HOME/Orvo-Studio/Emulator"

# Nanoseconds on a CPU of all the process's threads, from the scheduler's
# own count (exact, unlike the sampled ticks of /proc/PID/stat); printed
# with %.0f, as awk's %d stops at 2^31.
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f", sum }'
}

# Percent of a core each of two processes used over the same measured
# seconds, as "FIRST SECOND".
measure_both() {
    first_before=$(cpu_ns "$1")
    second_before=$(cpu_ns "$2")
    sleep "$SECONDS_MEASURED"
    first_after=$(cpu_ns "$1")
    second_after=$(cpu_ns "$2")
    echo "$first_before $first_after $second_before $second_after $SECONDS_MEASURED" |
        awk '{ printf "%.2f %.2f", ($2 - $1) * 100 / ($5 * 1e9), ($4 - $3) * 100 / ($5 * 1e9) }'
}

keys() {
    [ "$#" -gt 0 ] || return 0
    if command -v xdotool >/dev/null 2>&1; then
        for k in "$@"; do
            xdotool key "$k"
            sleep 0.8
        done
    else
        python3 "$ROOT/scripts/xtest.py" key "$@"
    fi
}

# The keys from the home screen to each screen (Space opens the main menu;
# its list starts at Model: Fine Tuning, Advanced, Timers/Sensors,
# Applications, System). The Lua form opens by itself on the home screen.
screen_keys() {
    case "$1" in
    home | luaform | luawindow) ;;
    menu) echo space ;;
    inputs) echo space Down Down Down Down Down Return Down Down Return ;;
    curve) echo space Down Return Down Down Down Down Return Return Return ;;
    # Applications, Data Analyzer (its settings name the log and the value),
    # F4 for the graph, F3 four times to the widest window.
    graph) echo space Down Down Down Down Return Return 4 3 3 3 3 ;;
    *)
        echo "unknown screen: $1" >&2
        exit 2
        ;;
    esac
}

# Prepares the data folder for the screen: the test model as the first
# model, and what the screen shows: a Lua application from
# scripts/idle-apps listed in the model, or the hour-long log with the
# analyzer's choice of it (value 1 of sensor 0xA4120011 of "Bench").
prepare_data() {
    rm -rf "$XDG_CONFIG_HOME"
    mkdir -p "$DATA/Model"
    model="$ROOT/tests/data/model/full-aero.jsn"
    case "$1" in
    luaform | luawindow)
        app=$([ "$1" = luaform ] && echo picture.lua || echo window.lua)
        mkdir -p "$DATA/Apps"
        cp "$ROOT/scripts/idle-apps/$app" "$DATA/Apps/$app"
        python3 "$ROOT/scripts/idle-model.py" "$model" "$DATA/Model/0001Test.jsn" "$app"
        ;;
    *) cp "$model" "$DATA/Model/0001Test.jsn" ;;
    esac
    if [ "$1" = graph ]; then
        "$BUILD/bench/hour_log" "$DATA"
        echo '{"Path":"./Log/20120301/12-00-00.log","Data":[["Bench",-1542324207,1,0,0,0,0]]}' \
            >"$DATA/Analyzer.jsn"
    fi
}

# Starts the emulator on a data folder prepared for the screen, answers the
# start question and the control checks, and leaves it on the home screen.
start_emulator() {
    prepare_data "$1"
    (cd "$WORK" && exec "$BUILD/SRC/host/rc-emulator" >"$WORK/emulator.log" 2>&1) &
    EMULATOR=$!
    waited=0
    until grep -q "Voice/en/numbers" "$WORK/emulator.log" 2>/dev/null; do
        sleep 1
        waited=$((waited + 1))
        if [ "$waited" -ge "$START_TIMEOUT" ]; then
            echo "the emulator did not start" >&2
            exit 1
        fi
    done
    sleep 1
    # Yes to the start question, Ok to the changed controls layout and to
    # the pre-flight check.
    keys 5
    sleep 2
    keys 3
    sleep 1
    keys 5
}

# Prints the percent of a core the screen takes, and its limit beside it.
measure_screen() {
    start_emulator "$1"
    # shellcheck disable=SC2046 # the keys are separate words
    keys $(screen_keys "$1")
    sleep "$SETTLE"
    if [ -n "${SHOT:-}" ]; then
        python3 "$ROOT/scripts/xtest.py" shot "$SHOT/$1.png"
    fi
    "$BUILD/bench/idle_floor" $((SECONDS_MEASURED + 2)) &
    FLOOR=$!
    sleep 1
    both=$(measure_both "$EMULATOR" "$FLOOR")
    kill "$EMULATOR"
    wait "$EMULATOR" 2>/dev/null || true
    wait "$FLOOR"
    echo "$1 $both" |
        awk '{ printf "%-10s %6.2f %% of a core   limit %5.2f %%   x_limit %.2f\n", $1, $2, $3, ($3 > 0 ? $2 / $3 : 0) }'
}

echo "load: $(cut -d ' ' -f 1-3 /proc/loadavg); $SECONDS_MEASURED s each, $ROUNDS rounds"
round=1
while [ "$round" -le "$ROUNDS" ]; do
    for screen in $SCREENS; do
        measure_screen "$screen" | tee -a "$WORK/results"
    done
    round=$((round + 1))
done
echo "load: $(cut -d ' ' -f 1-3 /proc/loadavg)"
# For each screen the round of median ratio (the mean of the two middle
# ones for an even count): the limit moves with the machine's other work,
# so single rounds vary.
echo "median of $ROUNDS rounds:"
for screen in $SCREENS; do
    awk -v s="$screen" '$1 == s { print $2, $8, $11 }' "$WORK/results" |
        sort -n -k 3 |
        awk -v s="$screen" '{ cpu[NR] = $1; lim[NR] = $2; x[NR] = $3 }
            END { m = int((NR + 1) / 2); n = int(NR / 2) + 1
                  printf "%-10s %6.2f %% of a core   limit %5.2f %%   x_limit %.2f\n", s,
                      (cpu[m] + cpu[n]) / 2, (lim[m] + lim[n]) / 2, (x[m] + x[n]) / 2 }'
done
