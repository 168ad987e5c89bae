#!/usr/bin/env bash
# End-to-end: starts FB-207 under Xvfb with openbox on the demo settings, sets route 310
# section 1 on the keypad, steps forward to the fourth stop 高砂4丁目 and reads the stop-name
# strip off the screen: five cells, the half-width 4 whole and centred in the third, 丁 and 目
# after it. Leaves the screenshot and the board window's picture in the artefact folder.
#   strip_e2e.sh <FB-207> <demosettings> <demo data folder> <artefact folder>
set -uo pipefail

program=$(realpath "$1")
demosettings=$(realpath "$2")
demo=$(realpath "$3")
artefacts=$4

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "e2e: Xvfb is not installed, skipped"
    exit 77
fi
for tool in openbox xdotool wmctrl xwininfo import convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "e2e: $tool is missing" >&2; exit 1; }
done
[[ -f "$demo/310.hy3" ]] || { echo "e2e: $demo/310.hy3 is missing" >&2; exit 1; }

xsession_name=e2e
source "$(dirname "$0")/../../tools/scripts/xsession.sh"
xsession_start 1024x640
# As ./run starts it: the demo settings, the demo data.
xsession_program "$program" "$demosettings" "$demo"
read -r bx by < <(origin "$board")
read -r bw bh < <(xwininfo -id "$board" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')

# The window onto the strip: 35 x 192 pixels at (29, 62) of the board.
stripAt="35x192+$((bx + 29))+$((by + 62))"
shot() { import -window root "$work/$1.png" 2>/dev/null; }

# The strip of a screenshot as rows of "." (unlit) and "#" (lit), 35 wide. The background is
# the colour of the window's first column, where no dot ever lights; an unlit dot (dim when
# the unlit dots are shown) has the colour of the first dot of row 0, above the first cell.
dots() {
    convert "$work/$1.png" -crop "$stripAt" +repage txt:- | awk -F'[ ,:]+' '
        NR > 1 { k = $1 SUBSEP $2; c[k] = $0; sub(/.*#/, "", c[k]); sub(/ .*/, "", c[k]) }
        END {
            back = c[0, 0]
            dim = c[2, 0]
            for (y = 0; y < 192; y++) {
                line = ""
                for (x = 0; x < 35; x++) line = line (c[x, y] == back || c[x, y] == dim ? "." : "#")
                print line
            }
        }'
}

for key in keito 3 1 0 kukan 1 reset; do
    press "$key"
done
sleep 4.5 # the lamp test
for step in 1 2 3; do
    press forward
    sleep 0.8
done

# The cell of the strip whose top is $2, as 16 rows of 16 dots.
cell() { sed -n "$(($2 + 1)),$(($2 + 32))p;" "$work/$1.txt" | awk 'NR % 2 == 1 {
    row = ""; for (a = 0; a < 16; a++) row = row substr($0, 3 + 2 * a, 1); print row }'; }

# 高砂4丁目 is five cells, at rows 4, 42, 80, 118 and 156; the third is the 16-dot face's
# half-width 4, centred (four dot columns to its left).
four='................
........#.......
.......##.......
.......##.......
......#.#.......
......#.#.......
.....#..#.......
.....#..#.......
....#...#.......
....#######.....
........#.......
........#.......
........#.......
........#.......
................
................'
read_strip() {
    shot strip
    dots strip >"$work/strip.txt"
    [[ "$(cell strip 80)" == "$four" ]]
}
mkdir -p "$artefacts"
wait_until 5 read_strip || {
    sed 's/^/e2e: strip: /' "$work/strip.txt" >&2
    cp "$work/strip.png" "$artefacts/strip-e2e-failed.png"
    fail "the third cell of the strip is not a centred 4 (screenshot in $artefacts/strip-e2e-failed.png)"
}
for top in 4 42 118 156; do
    grep -q '#' <(cell strip "$top") || fail "the cell at row $top of the strip is empty"
done
# Nothing lights outside the five cells, and only on the dot lattice.
awk -v tops="4 42 80 118 156" '
    BEGIN { n = split(tops, t, " ") }
    {
        y = NR - 1; inside = 0
        for (i = 1; i <= n; i++) if (y >= t[i] && y < t[i] + 32) inside = 1
        for (x = 0; x < 35; x++) if (substr($0, x + 1, 1) == "#") {
            if (!inside) { print "lit outside the cells at " x "," y; exit 1 }
            if (x % 2 || y % 2 || x < 2 || x > 32) { print "lit off the lattice at " x "," y; exit 1 }
        }
    }' "$work/strip.txt" >&2 || fail "the strip shows dots where no cell is"

cp "$work/strip.png" "$artefacts/strip-e2e.png"
convert "$work/strip.png" -crop "${bw}x${bh}+${bx}+${by}" +repage "$artefacts/strip-e2e-board.png"
echo "e2e: strip ok (screenshots in $artefacts/strip-e2e.png, strip-e2e-board.png)"
