# Helpers for running FB-207 on a private X display; source this file from a bash script.
#   xsession_start WIDTHxHEIGHT          Xvfb with openbox; sets DISPLAY
#   xsession_launch [NAME=VALUE...] PROGRAM
#                                        starts PROGRAM from / with its own runtime folder
#                                        ($work/run), waits for the console and the board;
#                                        sets app (its pid), console and board (window ids)
#   xsession_program FB-207 demosettings DATA-FOLDER
#                                        a copy of the program with the demo settings for
#                                        DATA-FOLDER beside it, launched
#   wait_until SECONDS COMMAND...        runs COMMAND every 0.2 s until it holds
#   window TITLE, origin WINDOW          a window's id, its client area's top-left
#   shown TITLE, gone TITLE              whether such a window is there
#   press KEY                            clicks a key of the console (console_keys)
# Everything started is stopped, and the work folder ($work) removed, when the script ends.
# fail MESSAGE ends the script with status 1 and the program's output; set xsession_name
# to the prefix of its messages.

xsession_name=${xsession_name:-xsession}
work=$(mktemp -d)
pids=()
xsession_cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
}
trap xsession_cleanup EXIT

fail() {
    echo "$xsession_name: FAILED: $*" >&2
    [[ -f "$work/app.log" ]] && sed "s/^/$xsession_name: program: /" "$work/app.log" >&2
    exit 1
}

wait_until() {
    local tries=$(($1 * 5))
    shift
    for ((i = 0; i < tries; i++)); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

xsession_wm_settled() {
    wmctrl -m >/dev/null 2>&1 || ! kill -0 "$wm" 2>/dev/null
}

# One X server with openbox on it; false, with what each said on standard error, when openbox
# did not claim the screen.
xsession_try() {
    # -noreset: a server that resets when its last client leaves (the check below) refuses
    # connections meanwhile.
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    pids+=($xvfb)
    wait_until 10 test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$work/display")"
    # The server takes connections before the window manager is asked to come.
    wait_until 10 xdotool getdisplaygeometry >/dev/null 2>&1 ||
        echo "$xsession_name: Xvfb on $DISPLAY takes no connection" >&2
    openbox >"$work/openbox.log" 2>&1 &
    wm=$!
    pids+=($wm)
    # On a loaded machine openbox can take a while to claim the screen; one that gave up has
    # ended at once.
    wait_until 30 xsession_wm_settled
    wmctrl -m >/dev/null 2>&1 && return 0
    sed "s/^/$xsession_name: openbox: /" "$work/openbox.log" >&2
    # Whether the display itself went away (the X server ended) or openbox failed on it.
    kill -0 "$xvfb" 2>/dev/null || echo "$xsession_name: Xvfb on $DISPLAY has ended" >&2
    sed "s/^/$xsession_name: Xvfb: /" "$work/xvfb.log" >&2
    return 1
}

# Now and then, with the whole suite running on two cores, openbox gives up on a new display
# at once; the session is then made once more on an X server of its own.
xsession_start() {
    xsession_try "$1" && return 0
    kill "$wm" "$xvfb" 2>/dev/null
    wait "$wm" "$xvfb" 2>/dev/null
    rm -f "$work/display"
    echo "$xsession_name: starting the X session again" >&2
    xsession_try "$1" || fail "openbox did not start"
}

board_title='ファレボード - 型番:FB-207'

# Started from /, the program finds its files from its settings file alone, as it must.
xsession_launch() {
    mkdir -p -m 700 "$work/run"
    (cd / && exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/run" "$@") >>"$work/app.log" 2>&1 &
    app=$!
    pids+=($app)
    wait_until 20 shown 集中操作盤 || fail "the console did not appear"
    wait_until 10 shown "$board_title" || fail "the board did not appear"
    console=$(window 集中操作盤)
    board=$(window "$board_title")
}

# The settings file the program writes at its end stays in the work folder.
xsession_program() {
    mkdir "$work/bin"
    cp "$1" "$work/bin/FB-207"
    # On the X display, so that the start-up corners are those of the screen in use.
    QT_QPA_PLATFORM=xcb "$2" "$work/bin/FB-207.in4" "$3" 2>/dev/null || fail "could not write the demo settings"
    # A fourth argument is the side file to start with instead of the demo's.
    [[ $# -ge 4 ]] && printf '%b' "$4" >"$work/bin/FB-207.ext.ini"
    xsession_launch "$work/bin/FB-207"
}

window() { xdotool search --name "^$1\$" 2>/dev/null | head -n1; }
shown() { test -n "$(window "$1")"; }
gone() { test -z "$(window "$1")"; }
# Escape to the window of that title, then up to 2 s for it to go (closing may take its
# time on a loaded machine). Run under wait_until it is sent again only after that: a key
# sent while the window is still taking the focus can be lost.
escape_from() {
    local id
    id=$(window "$1")
    [[ -z $id ]] && return 0
    xdotool windowactivate --sync "$id" key Escape 2>/dev/null
    wait_until 2 gone "$1"
}
origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'
}

# Console keys, from the top-left corner of its client area.
declare -A console_keys=(
    [0]="39 130" [1]="39 104" [2]="69 104" [3]="99 104" [9]="99 52"
    [keito]="69 130" [kukan]="99 130" [reset]="69 156" [forward]="276 21"
)
press() {
    local x y cx cy
    read -r cx cy < <(origin "$(window 集中操作盤)")
    read -r x y <<<"${console_keys[$1]}"
    xdotool mousemove $((cx + x)) $((cy + y)) click 1
    sleep 0.15
}
