#!/usr/bin/env bash
# Configures (once) and builds the release build in build/. While it works, the build's own
# progress line ("[12/345] Building CXX object …") shows on standard error, redrawn in place
# on a terminal and line by line otherwise; a failed step shows its full error. Quiet when
# everything is up to date.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build="$top/build"
if [[ ! -f "$build/build.ninja" ]]; then
    echo "FB-207: configuring $build" >&2
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi

# Ninja's progress lines start with "[done/total]"; up to date, it only re-checks the
# globbed folders and says "no work to do", which is left out, as are CMake's re-run notes.
progress_filter() {
    local terminal=$1 width=${COLUMNS:-$(tput cols 2>/dev/null || echo 100)}
    awk -v terminal="$terminal" -v width="$width" '
        /^ninja: no work to do/ || /Re-checking globbed directories/ || /^-- / || /^Re-running CMake/ { next }
        /^\[[0-9]+\/[0-9]+\] / {
            if (terminal) { printf "\r\033[K%s", substr($0, 1, width - 1); open = 1 }
            else print
            fflush(); next
        }
        { if (open) { printf "\n"; open = 0 } print; fflush() }
        END { if (open) printf "\n" }'
}
terminal=0
[[ -t 2 ]] && terminal=1
set +e
cmake --build "$build" 2>&1 | progress_filter "$terminal" >&2
status=${PIPESTATUS[0]}
set -e
if ((status != 0)); then
    echo "FB-207: the build failed (status $status); the error is above." >&2
    exit "$status"
fi
