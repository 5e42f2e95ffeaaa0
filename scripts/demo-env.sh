# Shared by demo.sh and screenshot.sh (sourced, not run): a folder of the
# run's own, the stand-in of the maker's services, a program folder that
# logs in to the stand-in's demo account by itself, and a virtual display
# where there is none. Everything started here ends with the script.

bin="${QOR_BUILD_DIR:-build}/bin"
demo=$(mktemp -d)
demo_pids=()

demo_cleanup() {
  local pid i
  # The last started first: the program before its display and the stand-in.
  for ((i = ${#demo_pids[@]} - 1; i >= 0; i--)); do kill "${demo_pids[i]}" 2>/dev/null || true; done
  for pid in "${demo_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$demo"
}
trap demo_cleanup EXIT

# The stand-in on a free port with a certificate made for this run, which
# also names the listing hosts the configuration maps onto it; the program
# trusts it through the generated service configuration.
demo_start_standin() {
  local names
  names=$("$bin/qor_standin" --listing-hosts | sed 's/^/DNS:/' | paste -sd, -)
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -keyout "$demo/key.pem" -out "$demo/cert.pem" -days 1 -subj /CN=localhost \
    -addext "subjectAltName=IP:127.0.0.1,DNS:localhost,$names" 2>/dev/null
  "$bin/qor_standin" --port 0 --config "$bin/resources/services/services.ini" \
    --cert "$demo/cert.pem" --key "$demo/key.pem" --write-config "$demo/services.ini" >"$demo/port" &
  demo_pids+=($!)
  for _ in $(seq 100); do [ -s "$demo/port" ] && break; sleep 0.05; done
  echo "demo: stand-in of the maker's services on $(cat "$demo/port")"
  export QOR_SERVICES_CONFIG="$demo/services.ini"
}

# A program folder of the demo's own: the stand-in's demo account, taken
# from its configuration, is stored with the login data and logs in by
# itself a second after the login window shows; the location is Berlin's
# coordinates (no postal code: with one stored, no listing reaches the lists
# yet); the feed is asked for over HTTPS (the stand-in answers it in plain
# HTTP too).
demo_make_home() {
  local user=demo password version folder
  password=$(awk -F'[=;]' -v user="$user" '/^\[/ { section = $0; next }
    section == "[standin-accounts]" && $1 == user { print $2; exit }' "$demo/services.ini")
  version=$(sed -n 's/^project(qorplus VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  export QOR_DATA_HOME="$demo/home"
  # No keyring here: the login data stay in the demo's own settings file.
  export QOR_CREDENTIAL_STORE=memory
  folder="$QOR_DATA_HOME/com.brenholt.qorplus/qorplus"
  mkdir -p "$folder"
  cat >"$folder/config.ini" <<INI
[userdata]
username=$user
password=$(printf %s "$password" | base64 -w0)
savepassword=1

[general]
startwithwindows=0
autologin=1
logintimer=1
logintimertime=1

[location]
userisinde=1
userlat=52,52
userlon=13,40

[misc]
plzselected=1

[advanced]
enableforcehttps=1
INI
  printf '%s\n' "$version" >"$folder/verinfo"
}

# The demo's example car mask, open to every car: the feed runner adds it to
# a database without an active mask (and then runs the search for a second).
demo_seed_mask() {
  "$bin/qor_feedrunner" --seconds 1 >/dev/null 2>&1 || true
}

# A virtual display unless there is a display already (or AForce is 1).
demo_ensure_display() {
  if [ -n "${DISPLAY:-}" ] && [ "${1:-0}" != 1 ]; then return; fi
  # Xvfb picks a free display and writes its number to the file.
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$demo/display" >"$demo/xvfb.log" 2>&1 &
  demo_pids+=($!)
  local number=
  for _ in $(seq 100); do
    number=$(cat "$demo/display" 2>/dev/null || true)
    [ -n "$number" ] && break
    sleep 0.05
  done
  if [ -z "$number" ]; then echo "demo: the virtual display did not start" >&2; return 1; fi
  export DISPLAY=":$number"
  echo "demo: virtual display $DISPLAY"
}
