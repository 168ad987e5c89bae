# A sound server of a bench script's own, for the scripts that run the program on a private
# X display (tools/scripts/xsession.sh, sourced first: it gives $work, wait_until and fail).
#   sound_server_start pulseaudio|pipewire
#                       a PulseAudio, or a PipeWire with its PulseAudio service, in the
#                       runtime folder $work/run (exported as XDG_RUNTIME_DIR), with a null
#                       sink "nul" at 48 kHz as the default
# The server is stopped by its pids when the script ends, before the X session's clean-up.
server_pids() { :; }
stop_server() {
    for pid in $(server_pids); do kill "$pid" 2>/dev/null; done
}
trap 'stop_server; xsession_cleanup' EXIT

sound_server_start() {
    mkdir -p -m 700 "$work/run"
    export XDG_RUNTIME_DIR="$work/run"
    local sink="module-null-sink sink_name=nul rate=48000 format=float32le channels=2"
    if [[ $1 == pipewire ]]; then
        dbus-run-session -- sh -c "pipewire & echo \$! >'$work/pw1'; wireplumber & echo \$! >'$work/pw2';
            pipewire-pulse & echo \$! >'$work/pw3'; wait" >"$work/server.log" 2>&1 &
        server_pids() { cat "$work/pw3" "$work/pw2" "$work/pw1" 2>/dev/null; }
        wait_until 10 pactl load-module $sink >/dev/null 2>&1 || fail "no null sink on PipeWire"
        wait_until 10 pactl set-default-sink nul >/dev/null 2>&1 || fail "the null sink is not the default"
    else
        pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes -L "$sink" \
            -L "module-native-protocol-unix auth-anonymous=1" 2>"$work/server.log" || fail "no PulseAudio"
        wait_until 10 test -s "$work/run/pulse/pid" || fail "PulseAudio left no pid"
        server_pids() { cat "$work/run/pulse/pid"; }
    fi
}
