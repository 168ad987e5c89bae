#!/usr/bin/env bash
# Checks the Debian package the way a user meets it, on a fresh minimal Debian 12 tree:
# debootstraps the tree (once, into the given folder), installs the package there with apt,
# then starts the installed FB-207 as an ordinary user under Xvfb with openbox (run on this
# machine, the display shared into the tree), sets demo route 12 on the keypad
# (系統 1 2 区間 1 リセット), steps once (データ送り) and saves screenshots. Needs root, debootstrap, Xvfb, openbox,
# xdotool and ImageMagick here; takes minutes. Not part of ./test.
#   check-deb.sh PACKAGE.deb TREE-FOLDER [SHOT-FOLDER]
set -euo pipefail
deb=$(realpath "$1")
tree=$2
shots=$(realpath -m "${3:-$tree-shots}")
[[ $(id -u) -eq 0 ]] || { echo "check-deb: needs root" >&2; exit 1; }
mkdir -p "$shots"

if [[ ! -x "$tree/usr/bin/apt-get" ]]; then
    echo "check-deb: debootstrapping Debian 12 into $tree" >&2
    debootstrap --variant=minbase bookworm "$tree" http://deb.debian.org/debian >"$shots/debootstrap.log"
fi
xsession_name=check-deb
source "$(dirname "$0")/xsession.sh"
mounted=()
cleanup() {
    set +e
    for m in "${mounted[@]}"; do umount "$m" 2>/dev/null; done
    xsession_cleanup
}
trap cleanup EXIT
mountpoint -q "$tree/proc" || { mount -t proc proc "$tree/proc"; mounted+=("$tree/proc"); }

cp "$deb" "$tree/tmp/"
echo "check-deb: installing $(basename "$deb") with apt" >&2
chroot "$tree" bash -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
    apt-get install -y /tmp/$(basename "$deb")" >"$shots/apt.log" 2>&1 \
    || { tail -30 "$shots/apt.log" >&2; exit 1; }
grep -E '^[0-9]+ upgraded, [0-9]+ newly installed' "$shots/apt.log" >&2
chroot "$tree" dpkg-query -W -f='Depends: ${Depends}\n' fb-207 >&2
chroot "$tree" id rider >/dev/null 2>&1 || chroot "$tree" useradd -m rider
chroot "$tree" install -d -m 700 -o rider -g rider /run/user/rider

# ---- the display, on this machine; its socket shared into the tree ----
xsession_start 1024x700
mkdir -p "$tree/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$tree/tmp/.X11-unix"
mounted=("$tree/tmp/.X11-unix" "${mounted[@]}")

chroot --userspec=rider:rider "$tree" env -i HOME=/home/rider DISPLAY="$DISPLAY" LANG=C.UTF-8 \
    XDG_RUNTIME_DIR=/run/user/rider PATH=/usr/bin:/bin FB-207 >"$shots/app.log" 2>&1 &
pids+=($!)
wait_until 20 shown 集中操作盤 || { cat "$shots/app.log" >&2; fail "no console appeared"; }
console=$(window 集中操作盤)
sleep 1
import -window root "$shots/first-start.png"
read -r cx cy < <(origin "$console")
declare -A at=([1]="39 104" [2]="69 104" [keito]="69 130" [kukan]="99 130" [reset]="69 156"
    [forward]="276 21")
for key in keito 1 2 kukan 1 reset; do
    read -r x y <<<"${at[$key]}"
    xdotool mousemove $((cx + x)) $((cy + y)) click 1
    sleep 0.2
done
sleep 6
import -window root "$shots/route-12.png"
read -r x y <<<"${at[forward]}"
xdotool mousemove $((cx + x)) $((cy + y)) click 1
sleep 3
import -window root "$shots/route-12-stop-2.png"
echo "check-deb: settings of the first start:" >&2
ls -l "$tree/home/rider/.config/FB-207/" >&2
echo "check-deb: screenshots in $shots" >&2
