#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree as a desktop would meet it:
# exactly the expected files, a valid desktop entry and AppStream metainfo that point at each
# other and at the icon, the licence, the guide as HTML with what it links to, man pages,
# FB-207 --version and hy3tool --help, and the first start of the
# installed program writing the demo settings into the user's folder (not into bin/), with
# the demo routes copied into the user's folder of routes and the installed demo untouched.
#   install_tree.sh <build folder> <source folder>
set -uo pipefail
build=$1
source=$2
work=$(mktemp -d)
app=
cleanup() {
    [[ -n "$app" ]] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "install: FAILED: $*" >&2
    exit 1
}

prefix="$work/usr"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
    || { cat "$work/install.log" >&2; fail "cmake --install"; }

id=org.example.fb207
expected=(
    bin/FB-207 bin/hy3tool bin/tapeconv lib/fb-207/fb207-video.so lib/fb-207/fb207-midi.so lib/fb-207/fb207-qtaudio.so
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/icons/hicolor/48x48/apps/$id.png
    share/icons/hicolor/128x128/apps/$id.png
    share/icons/hicolor/256x256/apps/$id.png
    share/man/man1/FB-207.1.gz share/man/man1/hy3tool.1.gz share/man/man1/tapeconv.1.gz
    share/man/ja/man1/FB-207.1.gz share/man/ja/man1/hy3tool.1.gz share/man/ja/man1/tapeconv.1.gz
    share/fb-207/demo/12.hy3 share/fb-207/demo/12tp.csv share/fb-207/demo/77.hy3
    share/fb-207/demo/310.hy3 share/fb-207/demo/310tp.csv share/fb-207/demo/310route.txt
    share/fb-207/demo/routes.csv share/fb-207/demo/310-ATTRIBUTION.md
    share/fb-207/demo/seiriken-barcode.4SP share/fb-207/demo/seiriken-plain.4SP
    share/fb-207/demo/sounds/key_click.wav share/fb-207/demo/sounds/route_set.wav
    share/fb-207/demo/sounds/step.wav share/fb-207/demo/sounds/pre_announce.mp3
    share/fb-207/demo/sounds/step_melody.mid
    share/fb-207/models/standard.json share/fb-207/models/paged.json share/fb-207/models/large.json
    share/fb-207/models/lcd-white.json share/fb-207/models/lcd-black.json
    share/doc/fb-207/copyright
)
# The guide and the file formats it links to, as HTML with their pictures.
for page in $(cd "$source" && ls docs/guide/*.md docs/guide/images/*.png) docs/fare-data.md \
    docs/strip-cells.png docs/gtfs-import.md docs/ticket-plugins.md docs/announcements.md \
    docs/settings.md docs/recording.md docs/recording-still.png docs/recording-title.png \
    docs/recording-band.png docs/recording-led.png docs/recording-paged-1.png \
    docs/recording-paged-2.png docs/board-models.md \
    docs/board-model-standard.png docs/board-model-paged.png docs/board-model-large.png \
    docs/board-model-lcd-white-5.png docs/board-model-lcd-white-70.png \
    docs/board-model-lcd-black-5.png docs/board-model-lcd-black-70.png; do
    page=${page#docs/}
    expected+=("share/doc/fb-207/${page%.md}$([[ $page == *.md ]] && echo .html)")
done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) \
    >"$work/tree.diff" || { cat "$work/tree.diff" >&2; fail "the installed tree differs (< expected, > installed)"; }
for exe in FB-207 hy3tool tapeconv; do
    [[ -x "$prefix/bin/$exe" ]] || fail "bin/$exe is not executable"
done

# ---- the desktop entry ----
desktop="$prefix/share/applications/$id.desktop"
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1
grep -v ': hint: ' "$work/desktop.log" | grep . >&2 && fail "desktop-file-validate"
entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(entry Name) == "運賃表示器シミュレーター FB-207" ]] || fail "desktop entry Name is '$(entry Name)'"
[[ -n $(entry 'Name\[en\]') ]] || fail "desktop entry has no English name"
[[ $(entry Categories) == "Education;Simulation;" ]] || fail "desktop entry Categories"
[[ -x "$prefix/bin/$(entry Exec | cut -d' ' -f1)" ]] || fail "desktop entry Exec is not an installed program"
[[ $(entry Icon) == "$id" ]] || fail "desktop entry Icon"
for size in 48 128 256; do
    got=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png")
    [[ $got == "${size}x${size}" ]] || fail "the ${size} px icon is $got"
done

# ---- the AppStream metainfo ----
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/metainfo.log" 2>&1 \
    || { cat "$work/metainfo.log" >&2; fail "appstreamcli validate"; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || fail "the metainfo does not launch the desktop entry"
version=$(sed -n 's/^project(FB207 VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "the metainfo names no licence"

# ---- the licence ----
copyright="$prefix/share/doc/fb-207/copyright"
grep -q '^License: GPL-3.0-or-later$' "$copyright" || fail "the copyright file does not license the program"
grep -q '310-ATTRIBUTION.md' "$copyright" || fail "the copyright file does not attribute the GTFS-JP data"

# ---- the guide: every page and picture it links to is installed beside it ----
guide="$prefix/share/doc/fb-207/guide/README.html"
grep -q '<meta charset="utf-8">' "$guide" || fail "the guide is not an HTML page in UTF-8"
for html in $(find "$prefix/share/doc/fb-207" -name '*.html'); do
    for target in $(grep -o '\(href\|src\)="[^":#]*' "$html" | sed 's/^[a-z]*="//' | sort -u); do
        [[ -f "$(dirname "$html")/$target" ]] || fail "${html#$prefix/} links to $target, which is not installed"
    done
done

# ---- the man pages ----
for page in FB-207 hy3tool tapeconv; do
    text=$(zcat "$prefix/share/man/man1/$page.1.gz")
    grep -q "^\.TH ${page^^} 1 " <<<"$text" || fail "man page $page(1) has no title line for ${page^^}(1)"
    grep -q '^\.SH SYNOPSIS' <<<"$text" || fail "man page $page(1) has no synopsis"
    text=$(zcat "$prefix/share/man/ja/man1/$page.1.gz")
    grep -q "^\.TH ${page^^} 1 " <<<"$text" || fail "the Japanese man page $page(1) has no title line"
    grep -q '^\.SH 書式' <<<"$text" || fail "the Japanese man page $page(1) has no synopsis (書式)"
done

# ---- the installed programs answer on the command line ----
out=$("$prefix/bin/hy3tool" --help) || fail "hy3tool --help exited $?"
grep -q 'hy3tool pack' <<<"$out" || fail "hy3tool --help lists no pack: $out"
out=$(QT_QPA_PLATFORM=offscreen timeout 20 "$prefix/bin/FB-207" --version) || fail "FB-207 --version exited $?"
[[ $out == "FB-207 $version" ]] || fail "FB-207 --version says '$out', not 'FB-207 $version'"

# ---- the first start of the installed program ----
demo="$prefix/share/fb-207/demo"
demo_sums=$(cd "$demo" && find . -type f -exec md5sum {} + | sort)
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen "$prefix/bin/FB-207" >"$work/app.log" 2>&1 &
app=$!
settings="$XDG_CONFIG_HOME/FB-207/FB-207.in4"
for ((i = 0; i < 100; i++)); do
    [[ -s "$settings" ]] && break
    kill -0 "$app" 2>/dev/null || { cat "$work/app.log" >&2; fail "the installed program ended at start"; }
    sleep 0.1
done
[[ -s "$settings" ]] || fail "the first start wrote no settings into $XDG_CONFIG_HOME/FB-207"
grep -aq "$prefix/share/fb-207/demo/sounds/route_set.wav" "$settings" \
    || fail "the first settings do not name the installed demo sounds"
routes="$XDG_DATA_HOME/FB-207/routes"
# The settings file is binary: the fare folder and the announcement folder each name it.
[[ $(grep -aoF "$routes" "$settings" | wc -l) == 2 ]] \
    || fail "the first settings do not make $routes the fare and announcement folder"
for file in 12.hy3 77.hy3 310.hy3 310tp.csv 310route.txt routes.csv 310-ATTRIBUTION.md; do
    cmp -s "$demo/$file" "$routes/$file" || fail "the first start did not copy the demo's $file into $routes"
done
[[ -w "$routes/12.hy3" ]] || fail "the copied demo route 12.hy3 cannot be written"
[[ ! -e "$routes/sounds" && ! -e "$routes/seiriken-barcode.4SP" ]] || fail "the first start copied the sounds or plug-ins"
[[ $(cd "$demo" && find . -type f -exec md5sum {} + | sort) == "$demo_sums" ]] \
    || fail "the first start changed the installed demo"
[[ $(ls "$prefix/bin" | tr '\n' ' ') == "FB-207 hy3tool tapeconv " ]] \
    || fail "the installed program wrote into its bin folder: $(ls "$prefix/bin")"
echo "install: ok"
