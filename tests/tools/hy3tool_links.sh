#!/usr/bin/env bash
# hy3tool is a command-line tool: it runs on Qt Core and libzip, never on the desktop's
# libraries (windows, sound, speech, barcodes).
set -euo pipefail
libs=$(ldd "$1")
status=0
for needed in libQt6Core libzip; do
    if ! grep -q "$needed" <<<"$libs"; then
        echo "hy3tool does not link $needed" >&2
        status=1
    fi
done
for refused in libQt6Gui libQt6Widgets libQt6Multimedia libfluidsynth libsndfile \
    libespeak-ng libmecab libzint libfreetype; do
    if grep -q "$refused" <<<"$libs"; then
        echo "hy3tool links $refused:" >&2
        grep "$refused" <<<"$libs" >&2
        status=1
    fi
done
exit $status
