#!/usr/bin/env bash
# Makes the screenshots of the user's guide (docs/guide/images/) from the program itself:
# the board by the program's own headless snapshot, the rest with the built FB-207 on the
# demo data under Xvfb with openbox, driven by xdotool as a user would, each window taken
# with ImageMagick's import. Run it after a change that shows; the pictures never need
# drawing by hand.
#   guide-shots.sh [BUILD-FOLDER [OUT-FOLDER [GTFS-FEED]]]
# GTFS-FEED is the feed folder the import window is shown on (the demo route's feed by default).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$top/build}")
out=$(realpath -m "${2:-$top/docs/guide/images}")
feed=$(realpath "${3:-$top/data/demo/fare/gtfs-jp-donan-100310}")
for tool in Xvfb openbox wmctrl xdotool xwininfo import; do
    command -v "$tool" >/dev/null || { echo "guide-shots: $tool is missing" >&2; exit 1; }
done
mkdir -p "$out"

xsession_name=guide-shots
source "$top/tools/scripts/xsession.sh"
xsession_start 1024x640

# A portable copy of the program: the installed demo in a folder beside it, the demo settings
# naming it relative to the program ("demo/…"). The user's own settings in build/ are
# neither read nor changed.
mkdir -p -m 700 "$work/run"
cmake --install "$build" --prefix "$work/usr" >/dev/null
mkdir "$work/FB-207"
cp "$work/usr/bin/FB-207" "$work/FB-207/"
cp -r "$work/usr/share/fb-207/demo" "$work/FB-207/demo"
# On the X display, so that the console's start-up corner is that of the screen shown.
QT_QPA_PLATFORM=xcb "$build/demosettings" "$work/FB-207/FB-207.in4" "$work/FB-207/demo"
# The board at the third stop of route 12, drawn headless.
XDG_RUNTIME_DIR="$work/run" "$work/FB-207/FB-207" --snapshot "$out/board.png" --route 12 --stop 3
xsession_launch "$work/FB-207/FB-207"

# Places on the console, from the top-left corner of its client area.
declare -A at=(
    [1]="39 104" [2]="69 104" [keito]="69 130" [kukan]="99 130" [reset]="69 156"
    [forward]="276 21" [back]="184 21" [options]="158 72" [preview]="340 13"
    [panel]="7 48"
)
click() {
    local x y cx cy
    read -r x y <<<"${at[$1]}"
    read -r cx cy < <(origin "$console")
    xdotool mousemove $((cx + x)) $((cy + y)) click ${2:-} 1
    sleep 0.3
}
shot() { import -window "$1" "$out/$2.png"; }
screen() { import -window root "$out/$1.png"; }

sleep 1
screen first-start
for key in keito 1 2 kukan 1 reset; do click "$key"; done
sleep 6
click forward
sleep 2
click forward
sleep 4
screen console-and-board
shot "$console" console

# The list panel, brought to the front by a double-click on the keypad panel's background.
click panel "--repeat 2"
sleep 0.5
shot "$console" console-lists
click panel "--repeat 2"

# The options dialog, page by page (the page buttons on its left).
click options
wait_until 10 shown オプション
dialog=$(window オプション)
sleep 0.5
read -r dx dy < <(origin "$dialog")
for page in 0 1 2 3 4 5; do
    xdotool mousemove $((dx + 47)) $((dy + (45 + page * 840) / 15 + 27)) click 1
    sleep 0.5
    shot "$dialog" "options-$page"
done
# Page 5: "整理券プレビュー機能を使用する", then OK.
xdotool mousemove $((dx + 111)) $((dy + 37)) click 1
sleep 0.3
xdotool mousemove $((dx + 579)) $((dy + 355)) click 1
sleep 0.5

# The ticket preview, unfolded by ">>"; the ticket is drawn at the next step.
click preview
click back
sleep 2
click forward
sleep 2
shot "$console" console-preview
click preview

# The cell format dialog, opened by a double-click on a fare cell of the board.
read -r bx by < <(origin "$board")
xdotool mousemove $((bx + 127)) $((by + 54)) click --repeat 2 1
wait_until 10 shown 表示形式の設定
sleep 0.5
shot "$(window 表示形式の設定)" cell-format
xdotool key Escape

# The board's menu ends with 「GTFS-JP から系統を作る...」, 「系統一覧...」 and 「ヘルプ」: Up
# from the top wraps to the last entry.
board_menu() {
    read -r bx by < <(origin "$board")
    xdotool mousemove $((bx + 200)) $((by + 120)) click 3
    sleep 0.5
    xdotool key --repeat "$1" Up key Return
}
# The import window on the feed zipped with its folder, as operators publish it; its first
# pattern chosen, checked and previewed.
(cd "$(dirname "$feed")" && python3 -m zipfile -c "$work/feed.zip" "$(basename "$feed")/")
board_menu 3
wait_until 10 shown "GTFS-JP から系統を作る"
importer=$(window "GTFS-JP から系統を作る")
read -r ix iy < <(origin "$importer")
iw=$(xwininfo -id "$importer" | awk '/Width/{print $2}')

# The window fits the screen: its feed buttons are at its right edge.
xdotool mousemove $((ix + iw - 170)) $((iy + 21)) click 1 # zip を選ぶ...
wait_until 10 shown "GTFS-JP のフィード（zip）"
sleep 0.5
xdotool type --delay 20 "$work/feed.zip"
xdotool key Return
sleep 3
xdotool mousemove $((ix + 100)) $((iy + 100)) click 1
sleep 0.2
xdotool key Home space
sleep 2
xdotool mousemove $((ix + iw - 300)) $((iy + 150))
sleep 1
shot "$importer" gtfs-import
xdotool key Escape
sleep 0.5

board_menu 2
wait_until 10 shown 系統一覧
sleep 0.5
shot "$(window 系統一覧)" route-list
xdotool key Escape
echo "guide-shots: pictures in $out" >&2
