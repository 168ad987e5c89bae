#!/usr/bin/env bash
# Configures (once) and builds the release build in build/. Quiet when it is up to date.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build="$top/build"
if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
# Ninja prints only "no work to do" when nothing changed; keep that out of the way.
out=$(cmake --build "$build" 2>&1) || { echo "$out" >&2; exit 1; }
grep -v -e '^ninja: no work to do' -e '^\[' -e '^-- ' -e '^Re-running CMake' <<<"$out" >&2 || true
