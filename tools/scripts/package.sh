#!/usr/bin/env bash
# Builds the Debian package fb-207_VERSION_amd64.deb from the release build in build/,
# into build/package/. Prints the package's path.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
"$top/tools/scripts/build.sh"
out="$top/build/package"
mkdir -p "$out"
(cd "$top/build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || {
    cat "$out/cpack.log" >&2
    exit 1
}
ls "$out"/fb-207_*.deb
