#!/bin/sh
# Fetches Open JTalk's voice hts-voice-nitech-jp-atr503-m001 (Debian bookworm, contrib) for
# the speech tests into DIR, with a package list of its own: the machine's package sources
# and installed packages are left as they are (the package is unpacked, not installed).
# Optional: without the archive the Open JTalk tests say they were skipped. Always exits 0.
#   fetch_test_voice.sh DIR
dir=$1
voice=nitech_jp_atr503_m001.htsvoice
[ -n "$dir" ] || exit 0
[ -s "$dir/$voice" ] && exit 0
[ -s /usr/share/hts-voice/nitech-jp-atr503-m001/$voice ] && exit 0
command -v apt-get >/dev/null 2>&1 && command -v dpkg-deb >/dev/null 2>&1 || exit 0

work=$(mktemp -d "${TMPDIR:-/tmp}/fb207-voice.XXXXXX") || exit 0
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/parts" "$work/lists/partial" "$work/cache/archives/partial"
cat >"$work/parts/contrib.sources" <<EOF
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt() {
    timeout 60 apt-get -qq -o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$work/parts" \
        -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" -o Debug::NoLocking=1 \
        -o Acquire::http::Timeout=15 -o Acquire::Retries=0 \
        -o APT::Sandbox::User="$(id -un)" "$@" >/dev/null 2>&1
}
if apt update && (cd "$work" && apt download hts-voice-nitech-jp-atr503-m001) \
    && dpkg-deb -x "$work"/hts-voice-nitech-jp-atr503-m001_*.deb "$work/unpacked"; then
    found=$(find "$work/unpacked" -name "$voice" | head -n 1)
    if [ -n "$found" ]; then
        mkdir -p "$dir" && cp "$found" "$dir/$voice.part" && mv "$dir/$voice.part" "$dir/$voice"
    fi
fi
[ -s "$dir/$voice" ] || echo "fetch_test_voice: the Open JTalk voice could not be fetched; its tests will be skipped" >&2
exit 0
