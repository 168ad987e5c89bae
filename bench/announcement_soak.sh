#!/usr/bin/env bash
# Plays the program's own first announcement of route 12 again and again on a sound server of
# the script's own, to catch speech that is cut short: each run starts FB-207 under Xvfb on
# the demo settings, sets route 12 section 1, waits (a little longer each run, so that 送り
# comes at every point of the stream's idle pause), presses 送り (the pre-announcement sound,
# waited for, then two sentences) and records the null sink's monitor. Prints each run's
# loudness a tenth of a second a character (# sound, . very quiet, _ digital zero) from the
# route set on, and the program's sound log lines. A run whose 送り came during the lamp test
# has no announcement. Not part of ctest; run it by hand:
#   bench/announcement_soak.sh [pulseaudio|pipewire] [runs] [FB-207] [demosettings] [demo data]
# (defaults: pulseaudio, 7 runs, the programs in build/ and build/data/demo).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
server=${1:-pulseaudio}
runs=${2:-7}
program=$(realpath "${3:-$top/build/FB-207}")
demosettings=$(realpath "${4:-$top/build/demosettings}")
demo=$(realpath "${5:-$top/build/data/demo}")

for tool in Xvfb openbox xdotool wmctrl parec python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "soak: $tool is missing" >&2; exit 1; }
done

xsession_name=soak
source "$top/tools/scripts/xsession.sh"
xsession_start 1024x640
source "$top/bench/support/sound_server.sh"
sound_server_start "$server"

mkdir "$work/bin"
cp "$program" "$work/bin/FB-207"
cp "$(dirname "$program")"/fb207-*.so "$work/bin/" 2>/dev/null
QT_QPA_PLATFORM=xcb "$demosettings" "$work/bin/FB-207.in4" "$demo" 2>/dev/null ||
    fail "could not write the demo settings"
cp "$work/bin/FB-207.in4" "$work/settings"
# 送り of the announcement frame, from the top-left corner of the console's client area.
forward_tape="202 120"

for ((run = 0; run < runs; run++)); do
    cp "$work/settings" "$work/bin/FB-207.in4"
    parec -d nul.monitor --raw --format=s16le --channels=1 --rate=48000 --latency-msec=2 \
        >"$work/heard.raw" &
    recorder=$!
    : >"$work/app.log"
    xsession_launch "$work/bin/FB-207"
    sleep 1
    press keito; press 1; press 2; press kukan; press 1; press reset
    sleep "$(awk -v r="$run" 'BEGIN {print 3 + (r % 8) * 0.15}')"
    read -r cx cy < <(origin "$console")
    read -r x y <<<"$forward_tape"
    xdotool mousemove $((cx + x)) $((cy + y)) click 1
    sleep 8
    kill "$recorder"
    wait "$recorder" 2>/dev/null
    kill "$app"
    wait "$app" 2>/dev/null
    python3 - "$work/heard.raw" "$run" <<'EOF'
import array, sys
samples = array.array('h')
samples.frombytes(open(sys.argv[1], 'rb').read())
tenth = 4800
line = ''
for at in range(0, len(samples) - tenth, tenth):
    peak = max(abs(x) for x in samples[at:at + tenth])
    line += '#' if peak > 300 else ('.' if peak > 0 else '_')
print('run %s: %s' % (sys.argv[2], line.lstrip('_').rstrip('_')))
EOF
    grep '^sound:' "$work/app.log" | sed "s/^/run $run: /"
done
