#!/usr/bin/env bash
# Makes docs/design/strip-mincho.png: the same names on the strip in the Gothic, in
# Shinonome's 16-dot Mincho and in the JIS X 0208 Mincho (j90) that the Mincho modes draw
# from, side by side, three times their size (dots kept sharp).
#   strip-minchos.sh <stripcells> <out.png>
set -euo pipefail
tool=$(realpath "$1")
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
misc=/usr/share/fonts/X11/misc
names=(漢Ａ１あ駅 市役所前)
# label, stripcells options
faces=("ゴシック\nshnmk16" "--font-mode 0"
       "東雲明朝\nshnmk16min" "--font-mode 1 --mincho $misc/shnmk16min.pcf.gz"
       "明朝 (j90)\nj90-16" "--font-mode 1")
args=()
for n in "${!names[@]}"; do
    for ((f = 0; f < ${#faces[@]}; f += 2)); do
        dir="$work/$n-$f"
        mkdir "$dir"
        # shellcheck disable=SC2086 # the options are words
        QT_QPA_PLATFORM=offscreen "$tool" ${faces[$((f + 1))]} "$dir" "${names[$n]}" >/dev/null 2>&1
        convert "$dir/1.png" -sample 300% "$dir/big.png"
        args+=(-label "${faces[$f]}" "$dir/big.png")
    done
done
montage -font IPAGothic -pointsize 12 -background '#f4f4f0' -geometry '+22+8' -depth 8 \
    -tile "$(( ${#names[@]} * ${#faces[@]} / 2 ))x1" "${args[@]}" "$out"
