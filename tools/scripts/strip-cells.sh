#!/usr/bin/env bash
# Makes docs/strip-cells.png: stop names on the strip as the board draws them, each under
# its name and its cells, twice their size (dots kept sharp).
#   strip-cells.sh <stripcells> <out.png>
set -euo pipefail
tool=$(realpath "$1")
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names=(高砂4丁目 NHK前 JR北駅 ＪＲ北駅 ﾊﾞｽ ｽﾎﾟｰﾂ公園入口)
mapfile -t cells < <(QT_QPA_PLATFORM=offscreen "$tool" "$work" "${names[@]}" 2>/dev/null)
args=()
for i in "${!names[@]}"; do
    convert "$work/$((i + 1)).png" -sample 200% "$work/big-$((i + 1)).png"
    args+=(-label "${names[$i]}\n${cells[$i]}" "$work/big-$((i + 1)).png")
done
montage -font IPAGothic -pointsize 12 -background '#f4f4f0' -geometry '+35+8' -depth 8 \
    -tile "${#names[@]}x1" "${args[@]}" "$out"
