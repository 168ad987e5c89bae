#!/usr/bin/env bash
# How long FB-207 takes to show both of its windows on a real X display, beside a bare Qt
# Widgets program with two windows (build/bench/start_up_reference) in the same run: starts
# each several times under Xvfb with openbox, by turns, FB-207 on the demo settings, and
# times each start from the launch to the moment both windows are viewable, as the X server
# tells it (bench/start_up_watch.c, built here; asking with xdotool took 7 ms a look, which
# added some 30 ms to both programs' times and made their ratio look smaller). Prints each
# time, the medians and their ratios, the shared libraries each has mapped when its windows
# show and one second later (what the program loads after its start: the sound output, with
# no sound server Qt Multimedia's fallback, with one libpulse's or PipeWire's plug-ins) and
# the load average. With a sound server of the run's own (PulseAudio, or PipeWire with its
# PulseAudio service, each with a null sink) the programs start as on a desktop that has
# one, and whatever connects to it before the windows show is timed too. An earlier build
# of FB-207, when given, takes its turn as well, so that before and after are measured
# beside the same reference. Not part of ctest; run it by hand:
#   bench/start_up.sh [FB-207] [demosettings] [demo data folder] [runs] [reference]
#                     [none|pulseaudio|pipewire] [earlier FB-207]
# (defaults: the programs in build/, build/data/demo, 7 runs, build/bench/start_up_reference,
# no sound server, no earlier build). Each program's modules are taken from its folder.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$top/build/FB-207}")
demosettings=$(realpath "${2:-$top/build/demosettings}")
demo=$(realpath "${3:-$top/build/data/demo}")
runs=${4:-7}
reference=$(realpath "${5:-$(dirname "$program")/bench/start_up_reference}")
server=${6:-none}
earlier=${7:+$(realpath "$7")}

tools=(Xvfb openbox wmctrl cc)
case $server in
    none) ;;
    pulseaudio) tools+=(pulseaudio) ;;
    pipewire) tools+=(pipewire wireplumber pipewire-pulse pactl dbus-run-session) ;;
    *) echo "bench: no such sound server: $server (none, pulseaudio or pipewire)" >&2; exit 1 ;;
esac
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "bench: $tool is missing" >&2; exit 1; }
done
[[ -x $reference ]] || { echo "bench: $reference is missing" >&2; exit 1; }
[[ -z $earlier || -x $earlier ]] || { echo "bench: $earlier is missing" >&2; exit 1; }

xsession_name=bench
source "$top/tools/scripts/xsession.sh"
libraries_of() {
    awk '$6 ~ /\.so/ {print $6}' "/proc/$1/maps" | sort -u | wc -l
}

xsession_start 1024x640
cc -O2 -o "$work/watch" "$top/bench/start_up_watch.c" -lX11 || fail "could not build the stopwatch"
mkdir -m 700 "$work/run"
source "$top/bench/support/sound_server.sh"
[[ $server == none ]] || sound_server_start "$server"

# A copy of a build of FB-207 in a folder of its own ($work/$2), with its modules and the
# demo settings beside it.
install_copy() {
    mkdir "$work/$2"
    cp "$1" "$work/$2/FB-207"
    cp "$(dirname "$1")"/fb207-*.so "$work/$2/" 2>/dev/null
    QT_QPA_PLATFORM=xcb "$demosettings" "$work/$2/FB-207.in4" "$demo" 2>/dev/null ||
        fail "could not write the demo settings"
}
install_copy "$program" bin
[[ -n $earlier ]] && install_copy "$earlier" earlier

# Starts $1, waits for both windows; appends the time to the array named $2 and sets
# `at_start` and `later` to the libraries mapped then and a second on.
time_start() {
    local app ms
    read -r app ms < <(cd / && exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" \
        "$work/watch" 集中操作盤 "$board_title" -- "$1" 2>>"$work/app.log")
    [[ -n ${ms:-} ]] || fail "the windows of $1 were not shown"
    local -n times=$2
    times+=("$ms")
    at_start=$(libraries_of "$app")
    sleep 1
    later=$(libraries_of "$app")
    kill "$app"
    # The stopwatch has ended, so the program is no child of ours: waited for by its state
    # (a zombie left to whoever adopted it counts as gone).
    for ((tries = 0; tries < 200; tries++)); do
        [[ $(awk '{print $3}' "/proc/$app/stat" 2>/dev/null) =~ ^[^Z]$ ]] || break
        sleep 0.05
    done
}

program_times=()
earlier_times=()
reference_times=()
for ((run = 0; run < runs; run++)); do
    if [[ -n $earlier ]]; then
        time_start "$work/earlier/FB-207" earlier_times
        earlier_libraries="$at_start, $later one second later"
    fi
    time_start "$work/bin/FB-207" program_times
    program_libraries="$at_start, $later one second later"
    time_start "$reference" reference_times
    reference_libraries="$at_start, $later one second later"
done
median() { printf '%s\n' "$@" | sort -n | awk '{t[NR] = $1} END {print t[int((NR + 1) / 2)]}'; }
ratio() { awk -v p="$1" -v r="$2" 'BEGIN {printf "%.2f", p / r}'; }
reference_median=$(median "${reference_times[@]}")
program_median=$(median "${program_times[@]}")
echo "sound server: $server"
printf 'FB-207, start-up to both windows (ms): %s\n' "${program_times[*]}"
[[ -n $earlier ]] && printf 'earlier FB-207 (ms): %s\n' "${earlier_times[*]}"
printf 'bare two-window Qt program (ms): %s\n' "${reference_times[*]}"
echo "median: $program_median ms beside $reference_median ms, $(ratio "$program_median" "$reference_median") times"
if [[ -n $earlier ]]; then
    earlier_median=$(median "${earlier_times[@]}")
    echo "earlier median: $earlier_median ms, $(ratio "$earlier_median" "$reference_median") times"
fi
echo "shared libraries mapped by FB-207: $program_libraries"
[[ -n $earlier ]] && echo "shared libraries mapped by the earlier FB-207: $earlier_libraries"
echo "shared libraries mapped by the bare program: $reference_libraries"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
