#!/usr/bin/env bash
# End-to-end: starts FB-207 under Xvfb with openbox. On the first start the console's frame
# sits in the screen's bottom-right corner; unfolding the ticket preview there keeps it on
# the screen and folding returns it; a close request on the board brings the console's
# question. Then sets route 12 section 1 on the keypad, steps forward twice, checks what the
# board shows on screen, moves the console, closes it through its question and expects a
# clean exit; five restarts in a row find the console exactly where it was put.
#   console_e2e.sh <FB-207> <make_fare> <demo data folder> <artefact folder>
set -uo pipefail

program=$(realpath "$1")
make_fare=$(realpath "$2")
demo=$3
artefacts=$4

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "e2e: Xvfb is not installed, skipped"
    exit 77
fi
for tool in openbox xdotool wmctrl xwininfo xprop xdpyinfo import convert compare; do
    command -v "$tool" >/dev/null 2>&1 || { echo "e2e: $tool is missing" >&2; exit 1; }
done

xsession_name=e2e
source "$(cd "$(dirname "$0")/../.." && pwd)/tools/scripts/xsession.sh"
xsession_start 1024x640

# ---- the program on route 12 ----
if [[ -f "$demo/12.hy3" ]]; then
    data=$demo
else
    data="$work/data"
    mkdir -p "$data"
    "$make_fare" "$data" || fail "could not write a fare file"
fi
# A copy of the program with the route beside it: the settings file it writes beside itself
# at the end stays in the work folder, every run starts without one, and a bare file name
# in the settings (the empty fare data folder) counts from there, whatever the working folder.
mkdir "$work/bin"
cp "$program" "$data/12.hy3" "$work/bin/"
program="$work/bin/$(basename "$program")"
app=
start() { xsession_launch XDG_CONFIG_HOME="$work/config" "$program"; }

start

# The inside of a window: left, top, width, height (in place of the shared helper's left, top).
origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
        /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}
# Its frame: left, top, right, bottom (the pixel after the last), from the window manager's
# frame extents around the inside.
frame() {
    local x y w h l r t b
    read -r x y w h < <(origin "$1")
    IFS=', ' read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //')
    echo $((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))
}
read -r sw sh < <(xdpyinfo 2>/dev/null | awk '/dimensions:/{split($2, d, "x"); print d[1], d[2]}')
framed() { xprop -id "$console" _NET_FRAME_EXTENTS | grep -q =; }
wait_until 5 framed || fail "the window manager did not frame the console"
# A fixed-size window: no maximise function or button in its Motif hints (functions bit
# 0x10, decorations bit 0x40).
read -r _ functions decorations _ < <(xprop -id "$console" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
(((functions & 0x10) == 0 && (decorations & 0x40) == 0)) || fail "the console offers to be maximised"

# ---- first start: the console's frame in the bottom-right corner ----
in_corner() { read -r fl ft fr fb < <(frame "$console"); ((fr == sw && fb == sh)); }
wait_until 5 in_corner || fail "the console's frame is not in the screen's corner: $(frame "$console") on ${sw}x$sh"
read -r cx cy cw ch < <(origin "$console")
first="$cx $cy"

# ---- the ticket preview unfolds on the screen and folds back to the corner ----
xdotool mousemove $((cx + 340)) $((cy + 13)) click 1
unfolded() { read -r _ _ w _ < <(origin "$console"); ((w > cw)); }
wait_until 5 unfolded || fail "the preview did not unfold"
sleep 0.3
read -r fl ft fr fb < <(frame "$console")
((fl >= 0 && ft >= 0 && fr <= sw && fb <= sh)) || fail "the unfolded console leaves the screen: $fl $ft $fr $fb"
read -r ux uy _ _ < <(origin "$console")
xdotool mousemove $((ux + 340)) $((uy + 13)) click 1
folded() { read -r x y w _ < <(origin "$console"); ((w == cw)) && [[ "$x $y" == "$first" ]]; }
wait_until 5 folded || fail "folding did not return the console to $first: $(origin "$console")"

# ---- a close request on the board is the console's question ----
question=ファレボードの終了確認
wmctrl -c "$board_title"
wait_until 5 shown "$question" || fail "no question when the board was asked to close"
wait_until 8 escape_from "$question" || fail "the question did not go away after No"
sleep 0.3
shown "$board_title" || fail "the board closed after No"

read -r cx cy _ _ < <(origin "$console")
read -r bx by _ _ < <(origin "$board")

# Console places, from the top-left corner of its client area.
declare -A at=(
    [1]="39 104" [2]="69 104" [keito]="69 130" [kukan]="99 130"
    [reset]="69 156" [forward]="276 21"
)
press() {
    local x y
    read -r x y <<<"${at[$1]}"
    xdotool mousemove $((cx + x)) $((cy + y)) click 1
    sleep 0.15
}

# Board regions: every fare cell, and the stop-name strip.
cells="540x205+$((bx + 102))+$((by + 44))"
strip="35x192+$((bx + 29))+$((by + 62))"

shot() { import -window root "$work/$1.png" 2>/dev/null; }
region() { convert "$work/$1.png" -crop "$2" +repage "$work/$1-$3.png"; }
# Pixels that differ between one region of two screenshots.
differing() {
    region "$1" "$3" r
    region "$2" "$3" r
    compare -metric AE "$work/$1-r.png" "$work/$2-r.png" null: 2>&1 | awk '{print int($1)}'
}
brightness() {
    convert "$work/$1.png" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:
}

sleep 0.5
shot blank

for key in keito 1 2 kukan 1 reset; do
    press "$key"
done

# The lamp test lights every segment for three seconds, then the fares of stop 1 show.
lamp_shown() { shot lamp; (($(differing blank lamp "$cells") > 2000)); }
wait_until 5 lamp_shown || fail "the lamp test did not light the cells"
awk -v l="$(brightness lamp "$cells")" -v b="$(brightness blank "$cells")" 'BEGIN{exit !(l > b)}' \
    || fail "the lamp test is not brighter than the blank board"
fares_shown() { shot first; (($(differing lamp first "$cells") > 2000)); }
wait_until 8 fares_shown || fail "the fares did not replace the lamp test"
# A long first name waits its pause below the strip, then scrolls in.
name_shown() { shot named; (($(differing blank named "$strip") > 30)); }
wait_until 6 name_shown || fail "the strip shows no stop name"

press forward
sleep 0.6
press forward
settled() { shot final; sleep 0.3; shot again; (($(differing final again "$cells") == 0)); }
wait_until 5 settled || fail "the board did not settle after stepping"
(($(differing first final "$strip") > 30)) || fail "stepping did not change the stop name"
(($(differing first final "$cells") > 20)) || fail "stepping did not change the fares"
(($(differing blank final "$cells") > 20)) || fail "the fares are blank after stepping"

mkdir -p "$artefacts"
cp "$work/final.png" "$artefacts/console-e2e.png"

# ---- the options dialog opens where it was the last time ----
options_at() {
    read -r cx cy _ _ < <(origin "$console")
    xdotool mousemove $((cx + 158)) $((cy + 72)) click 1
    wait_until 5 shown オプション || fail "設定... opened no options dialog"
    sleep 0.5
    origin "$(window オプション)"
    wait_until 8 escape_from オプション || fail "the options dialog did not close"
    sleep 0.3
}
read -r ox oy _ _ < <(options_at)
for again in 2 3; do
    read -r x y _ _ < <(options_at)
    [[ "$x $y" == "$ox $oy" ]] || fail "the options dialog opened at $x $y the $again. time, not at $ox $oy"
done

# ---- the user puts the console elsewhere ----
xdotool windowmove "$console" 150 120
moved() { read -r x y _ _ < <(origin "$console"); [[ "$x $y" != "$cx $cy" ]]; }
wait_until 5 moved || fail "the console did not move"
sleep 0.3
read -r px py _ _ < <(origin "$console")

# ---- closing: No keeps the program running, Yes ends it ----
# The close request is made again if no question came: one sent while the window manager
# is still busy with the console (just moved, or just given back the focus) can be lost.
asked() { wmctrl -c 集中操作盤; wait_until 2 shown "$question"; }
answer() {
    wait_until 10 asked || fail "no question when closing the console (to answer $1)"
    xdotool windowactivate --sync "$(window "$question")" key "$1"
}
ended() { ! kill -0 "$app" 2>/dev/null; }
answer Escape
wait_until 5 gone "$question" || fail "the question did not go away after No"
sleep 0.3
ended && fail "the program ended after No"
shown 集中操作盤 || fail "the console closed after No"

close_with_yes() {
    answer Return
    wait_until 10 ended || fail "the program did not end after Yes"
    wait "$app"
    local status=$?
    ((status == 0)) || fail "the program ended with status $status"
}
close_with_yes

# ---- five restarts: the console comes back exactly where it was put ----
for run in 1 2 3 4 5; do
    start
    wait_until 5 framed || fail "restart $run: the window manager did not frame the console"
    sleep 0.3
    read -r x y _ _ < <(origin "$console")
    [[ "$x $y" == "$px $py" ]] || fail "restart $run put the console at $x $y instead of $px $py"
    close_with_yes
done
echo "e2e: console ok (screenshot in $artefacts/console-e2e.png)"
