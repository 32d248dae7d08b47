#!/bin/sh
# Makes the README's screenshots with the program itself: builds the
# program and screen_dump into build-tools, finds two moments of a
# headless run on the sample weeks in data/ with screen_dump and exports
# the screen at each as a PNG in docs/screenshots (dutyplanner-demo
# --export NAME.png --at TICK). Needs cmake, ninja, a C++20 compiler and
# giflib (Debian: libgif-dev). SCALE=2 makes pictures twice the size.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-tools"
data="$root/data"
out="$root/docs/screenshots"
scale=${SCALE:-1}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDP_TESTS=OFF >/dev/null
if ! cmake --build "$build" --target screen_dump dutyplanner-demo >"$work/build.log" 2>&1; then
    cat "$work/build.log" >&2
    exit 1
fi
dump="$build/tools/screen_dump"
demo="$build/dutyplanner-demo"

# shot NAME SCREEN_DUMP_CONDITIONS...: writes docs/screenshots/NAME.png.
shot() {
    name=$1
    shift
    if ! tick=$("$dump" -C "$data" --tick-only "$@") ||
        ! "$demo" -C "$data" --export "$out/$name.png" --overwrite --at "$tick" --scale "$scale"; then
        echo "make_screenshots.sh: cannot make $name.png" >&2
        exit 1
    fi
    echo "wrote docs/screenshots/$name.png (tick $tick)"
}

mkdir -p "$out"

# The grid after the set-up tour. The grid shows its heading and the
# function-key bar from its first drawing on, so a count of frames (--nth)
# would depend on every sentence typed before the tour. The tour's last
# screen is the message screen, which covers the whole screen: the first
# grid frame presented after that screen first appears is the grid after
# the tour, whatever the timing of the scenes.
tour_end=$("$dump" -C "$data" --tick-only --when-text 2 28 " MESSAGE CHANGE SCREEN ") || {
    echo "make_screenshots.sh: the run shows no message screen" >&2
    exit 1
}
shot grid --after-tick "$tour_end" \
    --when-text 1 1 "NAME       SUNDAY" --when-text 25 1 " F1 MENU"

# The analysis window comparing the week with the master schedule.
shot analysis --when-row-contains 25 "Descrepancies are Hylited"
