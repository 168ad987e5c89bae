#!/usr/bin/env bash
# Installs the Debian packages listed in debian-packages.txt that are not installed yet.
# Runs apt-get directly as root and through sudo otherwise; does nothing when all are present.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
mapfile -t wanted < <(grep -v -e '^#' -e '^[[:space:]]*$' "$top/debian-packages.txt")
missing=()
for pkg in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "FB-207: パッケージ ${missing[*]} が必要です。root で実行するか sudo を用意してください。" >&2
    exit 1
fi
echo "FB-207: installing ${#missing[@]} Debian packages: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
