#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time,
# as many at once as there are cores (FUZZ_JOBS to choose). FUZZ_SECONDS sets the time
# per target (default 20). A crash fails the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build="$top/build-fuzz"
seconds=${FUZZ_SECONDS:-20}
jobs=${FUZZ_JOBS:-$(nproc)}
if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ not found, fuzz targets skipped" >&2
    exit 0
fi
if [[ ! -f "$build/build.ninja" ]]; then
    CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DFB207_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
out=$(cmake --build "$build" --target fuzz_all 2>&1) || { echo "$out" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

# One target for its time; prints how it went, fails when it found a crash.
run_target() {
    local target=$1 name corpus seeds args
    name=$(basename "$target")
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    seeds="$top/fuzz/seeds/${name#fuzz_}"
    args=("$corpus")
    [[ -d "$seeds" ]] && args+=("$seeds")
    if "$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
        -artifact_prefix="$build/" "${args[@]}" >"$build/$name.log" 2>&1; then
        echo "fuzz: $name ok (${seconds}s)"
    else
        echo "fuzz: $name FAILED, see $build/$name.log" >&2
        tail -40 "$build/$name.log" >&2
        return 1
    fi
}

status=0
running=0
for target in "$build"/fuzz/fuzz_*; do
    [[ -f "$target" && -x "$target" ]] || continue  # skip automoc folders
    if (( running >= jobs )); then
        wait -n || status=1
        running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
done
while (( running > 0 )); do
    wait -n || status=1
    running=$((running - 1))
done
exit $status
