#!/usr/bin/env bash
# End-to-end: FB-207 under Xvfb with openbox, its side settings asking for the board at 2×.
# The board window is twice its size with every pixel a 2 × 2 square; a double-click on a
# cell opens the format dialog; the right-click menu's 1× brings the board back to its own
# size and keeps that choice in the side settings; its LED の描き方 draws the scaled board in
# the glow look; its 盤の型 rebuilds the board for another model.
#   board_scale_e2e.sh <FB-207> <artefact folder>
set -uo pipefail

program=$(realpath "$1")
artefacts=$2
top=$(cd "$(dirname "$0")/../.." && pwd)

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "e2e: Xvfb is not installed, skipped"
    exit 77
fi
for tool in openbox xdotool wmctrl xwininfo import convert compare; do
    command -v "$tool" >/dev/null 2>&1 || { echo "e2e: $tool is missing" >&2; exit 1; }
done

xsession_name=e2e
source "$top/tools/scripts/xsession.sh"
xsession_start 1600x1000
extent() { xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }

mkdir "$work/bin"
cp "$program" "$work/bin/FB-207"
printf '[board]\nscale=2\n' >"$work/bin/FB-207.ext.ini"
xsession_launch "$work/bin/FB-207"
[[ $(extent "$board") == 1380x634 ]] || fail "the board is $(extent "$board"), not 1380x634"
sleep 0.5
read -r bx by < <(origin "$board")

# The cells of the top row at twice their place: each pixel a 2 x 2 square, so halving and
# doubling the picture gives it back unchanged.
import -window root "$work/scaled.png" 2>/dev/null
convert "$work/scaled.png" -crop "1080x80+$((bx + 204))+$((by + 60))" +repage "$work/cells.png"
convert "$work/cells.png" -sample 50% -sample 200% "$work/squares.png"
differing=$(compare -metric AE "$work/cells.png" "$work/squares.png" null: 2>&1 | awk '{print int($1)}')
((differing == 0)) || fail "$differing pixels of the scaled cells are not 2 x 2 squares"
mkdir -p "$artefacts"
cp "$work/scaled.png" "$artefacts/board-scale-e2e.png"

# Cell 17 (its digits at 448, 82 on the unscaled board) takes a double-click.
xdotool mousemove $((bx + 2 * 470)) $((by + 2 * 92)) click --repeat 2 --delay 80 1
wait_until 5 shown 表示形式の設定 || fail "a double-click on a scaled cell opened no format dialog"
wait_until 8 escape_from 表示形式の設定 || fail "the format dialog did not close"

# The menu's LED の描き方, its 発光: the scaled board is drawn anew with smoothed segments,
# no longer in 2 x 2 squares, and the choice is kept in the side settings.
xdotool mousemove $((bx + 2 * 20)) $((by + 2 * 300)) click 3
sleep 0.5
xdotool key Down Down Down Right Down Return
keeps_glow() { grep -q '^ledDrawing=glow$' "$work/bin/FB-207.ext.ini"; }
wait_until 5 keeps_glow || fail "the side settings do not keep the glow look"
sleep 0.5
import -window root "$work/glow.png" 2>/dev/null
convert "$work/glow.png" -crop "1080x80+$((bx + 204))+$((by + 60))" +repage "$work/glow-cells.png"
convert "$work/glow-cells.png" -sample 50% -sample 200% "$work/glow-squares.png"
differing=$(compare -metric AE "$work/glow-cells.png" "$work/glow-squares.png" null: 2>&1 | awk '{print int($1)}')
((differing > 0)) || fail "the glow look left the scaled cells in 2 x 2 squares"
cp "$work/glow.png" "$artefacts/board-glow-e2e.png"

# The right-click menu: its first entry, 1×, gives the board its own size back.
xdotool mousemove $((bx + 2 * 20)) $((by + 2 * 300)) click 3
sleep 0.5
xdotool key Down Return
unscaled() { [[ $(extent "$board") == 690x317 ]]; }
wait_until 5 unscaled || fail "1× in the menu left the board at $(extent "$board")"
# The choice is written once the board has its new size: wait for it as for the size.
keeps_scale_1() { grep -q '^scale=1$' "$work/bin/FB-207.ext.ini"; }
wait_until 5 keeps_scale_1 || fail "the side settings do not keep scale 1"

# The menu's 盤の型, its third model: the large board, rebuilt at its own size in place and
# kept in the side settings; at 2× it is twice that size. 3× (2070 wide) does not fit this
# screen and is greyed, so the arrow keys pass over it to LED の描き方 and 盤の型.
xdotool mousemove $((bx + 20)) $((by + 300)) click 3
sleep 0.5
xdotool key Down Down Down Down Right Down Down Return
large() { [[ $(extent "$board") == 690x429 ]]; }
wait_until 5 large || fail "the large model left the board at $(extent "$board")"
keeps_large() { grep -q '^model=large$' "$work/bin/FB-207.ext.ini"; }
wait_until 5 keeps_large || fail "the side settings do not keep the large model"
xdotool mousemove $((bx + 20)) $((by + 400)) click 3
sleep 0.5
xdotool key Down Down Return
large_scaled() { [[ $(extent "$board") == 1380x858 ]]; }
wait_until 5 large_scaled || fail "2× left the large board at $(extent "$board")"

kill "$app"
echo "e2e: board scale ok"
