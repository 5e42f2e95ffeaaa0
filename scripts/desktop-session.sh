#!/usr/bin/env bash
# scripts/desktop-session.sh <command> [<argument>...]
#
# Runs the command in a desktop of its own, as a dealer's desktop runs the
# program, with nothing of the machine's own desktop touched:
#   - a private session bus that starts no service by itself;
#   - Xvfb on a display it picks itself, with openbox as window manager;
#   - an unlocked Secret Service keyring (gnome-keyring, throw-away password);
#   - a notification daemon (dunst), every Notify call recorded in a log;
#   - PulseAudio whose default sink is a null sink with a recordable monitor;
#   - a recorder registered for tel:, callto:, mailto:, http: and https:
#     that writes each address it is asked to open to a log;
#   - private HOME and XDG folders.
# The command sees in its environment:
#   QOR_DESKTOP_DIR          the session's folder (removed at the end)
#   QOR_DESKTOP_NOTIFY_LOG   dbus-monitor's record of the Notify calls
#   QOR_DESKTOP_URL_LOG      one opened address a line
#   QOR_DESKTOP_SINK         the null sink; its monitor is "$QOR_DESKTOP_SINK.monitor"
# Everything started here is ended by its PID when the command ends, fails
# or the script gets a signal; the exit status is the command's.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 <command> [<argument>...]" >&2
  exit 2
fi

screen_size=1600x1000x24
sink=qor_null
wait_steps=200 # of 0.05 s: ten seconds for each service to come up

say() { echo "desktop-session: $*" >&2; }

# Waits (up to ten seconds) until the command given succeeds.
wait_for() {
  local _
  for _ in $(seq "$wait_steps"); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  return 1
}

# Whether the process runs (an ended child not yet waited for does not).
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}

# Ends the processes by PID, the last started first; KILL for whatever is
# still there after five seconds.
end_pids() {
  local i pid _
  for ((i = $#; i >= 1; i--)); do
    pid=${!i}
    kill -TERM "$pid" 2>/dev/null || continue
    for _ in $(seq 100); do running "$pid" || break; sleep 0.05; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}

base=$(mktemp -d "${TMPDIR:-/tmp}/qor-desktop.XXXXXX")
chmod 700 "$base"
pids=()
command_pid=

cleanup() {
  local status=$?
  trap - EXIT INT TERM HUP
  if [ -n "$command_pid" ]; then end_pids "$command_pid"; fi
  end_pids "${pids[@]}"
  rm -rf "$base"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

fail() {
  local log
  say "$*"
  for log in "$base"/logs/*.log; do
    if [ -s "$log" ]; then say "--- $log"; tail -n 20 "$log" >&2; fi
  done
  exit 1
}

export HOME="$base/home"
export XDG_CONFIG_HOME="$base/config"
export XDG_DATA_HOME="$base/data"
export XDG_CACHE_HOME="$base/cache"
export XDG_STATE_HOME="$base/state"
export XDG_RUNTIME_DIR="$base/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" \
  "$XDG_RUNTIME_DIR" "$base/logs" "$base/bin" "$base/services"
chmod 700 "$XDG_RUNTIME_DIR"
# A plain X session: no desktop environment for the programs to detect.
unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION \
  XDG_SESSION_TYPE GNOME_KEYRING_CONTROL SSH_AUTH_SOCK PULSE_SERVER QT_QPA_PLATFORM \
  BROWSER SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS DISPLAY
export QOR_DESKTOP_DIR="$base"
export QOR_DESKTOP_NOTIFY_LOG="$base/logs/notify.log"
export QOR_DESKTOP_URL_LOG="$base/logs/urls.log"
export QOR_DESKTOP_SINK=$sink
: >"$QOR_DESKTOP_NOTIFY_LOG"
: >"$QOR_DESKTOP_URL_LOG"

# The session bus: like the usual one, but with no service folders, so that
# a name asked for before its daemon is up starts no copy that nobody ends.
# Started here rather than by dbus-run-session, which neither waits for the
# bus it ends nor ends it when it is killed itself.
cat >"$base/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=$base</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$base/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --config-file="$base/bus.conf" --nofork --nopidfile --print-address=3 \
  3>"$base/bus.address" >"$base/logs/bus.log" 2>&1 &
pids+=($!)
wait_for grep -q . "$base/bus.address" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$base/bus.address")
export DBUS_SESSION_BUS_ADDRESS

bus_has() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}

# The display, then its window manager.
Xvfb -displayfd 3 -screen 0 "$screen_size" -nolisten tcp -noreset \
  3>"$base/display" >"$base/logs/xvfb.log" 2>&1 &
pids+=($!)
wait_for grep -q . "$base/display" || fail "the virtual display did not start"
export DISPLAY=":$(tr -d '[:space:]' <"$base/display")"
openbox --sm-disable >"$base/logs/openbox.log" 2>&1 &
pids+=($!)
wait_for sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' \
  || fail "openbox did not start"

# The keyring: a fresh "login" collection unlocked with a password nobody
# keeps; it is the default collection, so secret-tool and the program store
# into it.
head -c 24 /dev/urandom | base64 | tr -d '\n' >"$base/keyring-password"
gnome-keyring-daemon --foreground --unlock --components=secrets \
  <"$base/keyring-password" >"$base/logs/keyring.log" 2>&1 &
pids+=($!)
wait_for bus_has org.freedesktop.secrets || fail "the keyring did not start"
rm -f "$base/keyring-password"
# The first store creates the collection; the probe shows the keyring works.
wait_for sh -c 'printf probe | secret-tool store --label="desktop-session probe" qor-desktop probe \
  && secret-tool clear qor-desktop probe' || fail "the keyring does not store"

# Notifications: the recorder first, so that no call is missed.
dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
  >"$QOR_DESKTOP_NOTIFY_LOG" 2>"$base/logs/dbus-monitor.log" &
pids+=($!)
mkdir -p "$XDG_CONFIG_HOME/dunst"
cat >"$XDG_CONFIG_HOME/dunst/dunstrc" <<'EOF'
[global]
    monitor = 0
    follow = none
    font = DejaVu Sans 9
[urgency_low]
    timeout = 10
[urgency_normal]
    timeout = 10
[urgency_critical]
    timeout = 10
EOF
dunst -config "$XDG_CONFIG_HOME/dunst/dunstrc" >"$base/logs/dunst.log" 2>&1 &
pids+=($!)
wait_for bus_has org.freedesktop.Notifications || fail "dunst did not start"

# Sound: a null sink as default; a test records its monitor to tell whether
# anything played.
mkdir -p "$XDG_CONFIG_HOME/pulse" "$XDG_RUNTIME_DIR/pulse"
cat >"$XDG_CONFIG_HOME/pulse/session.pa" <<EOF
load-module module-native-protocol-unix auth-anonymous=1 socket=$XDG_RUNTIME_DIR/pulse/native
load-module module-null-sink sink_name=$sink sink_properties=device.description=QOR-Null rate=48000
set-default-sink $sink
set-default-source $sink.monitor
EOF
cat >"$XDG_CONFIG_HOME/pulse/client.conf" <<EOF
autospawn = no
default-server = unix:$XDG_RUNTIME_DIR/pulse/native
EOF
export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
export PULSE_CLIENTCONFIG="$XDG_CONFIG_HOME/pulse/client.conf"
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
# Build machines run this as root: --system=false with a private runtime
# folder and no pid file keeps it a plain instance of this session.
pulseaudio --daemonize=no --system=false --exit-idle-time=-1 --use-pid-file=no \
  --high-priority=no --realtime=no -n -F "$XDG_CONFIG_HOME/pulse/session.pa" \
  --log-target=stderr >"$base/logs/pulseaudio.log" 2>&1 &
pids+=($!)
wait_for sh -c "pactl get-default-sink | grep -qx '$sink'" || fail "PulseAudio did not start"

# The address recorder, the default handler of every scheme the program
# hands to the desktop.
cat >"$base/bin/url-recorder" <<EOF
#!/bin/sh
printf '%s\n' "\$1" >>"$QOR_DESKTOP_URL_LOG"
EOF
chmod +x "$base/bin/url-recorder"
mkdir -p "$XDG_DATA_HOME/applications"
schemes="tel callto mailto http https"
mime=
for scheme in $schemes; do mime="${mime}x-scheme-handler/$scheme;"; done
cat >"$XDG_DATA_HOME/applications/qor-url-recorder.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Address recorder
Exec=$base/bin/url-recorder %u
NoDisplay=true
MimeType=$mime
EOF
{
  echo "[Default Applications]"
  for scheme in $schemes; do echo "x-scheme-handler/$scheme=qor-url-recorder.desktop"; done
} >"$XDG_CONFIG_HOME/mimeapps.list"

say "display $DISPLAY, folder $base"

# The command, in the background so that a signal reaches the trap at once;
# its standard input is the caller's.
set +e
"$@" 0<&0 &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
set -e
exit "$status"
