#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time.
# FUZZ_SECONDS sets the time per target (default 20). A crash fails the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build="$top/build-fuzz"
seconds=${FUZZ_SECONDS:-20}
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
status=0
for target in "$build"/fuzz/fuzz_*; do
    [[ -f "$target" && -x "$target" ]] || continue  # skip automoc folders
    name=$(basename "$target")
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    seeds="$top/fuzz/seeds/${name#fuzz_}"
    args=("$corpus")
    [[ -d "$seeds" ]] && args+=("$seeds")
    # A small feed must never cost much: an input past these limits fails the run.
    limits=(-rss_limit_mb=2048)
    [[ $name == fuzz_gtfs_* ]] && limits=(-rss_limit_mb=512 -timeout=5)
    if "$target" -max_total_time="$seconds" -max_len=65536 "${limits[@]}" \
        -artifact_prefix="$build/" "${args[@]}" >"$build/$name.log" 2>&1; then
        echo "fuzz: $name ok (${seconds}s)"
    else
        echo "fuzz: $name FAILED, see $build/$name.log" >&2
        tail -40 "$build/$name.log" >&2
        status=1
    fi
done
exit $status
