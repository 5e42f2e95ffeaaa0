#!/usr/bin/env bash
# Installs what is missing, builds and runs the program. The maker's
# services are not reachable here: a local stand-in of them runs while the
# program runs and is stopped when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
bin="${QOR_BUILD_DIR:-build}/bin"

demo=$(mktemp -d)
standin=
stop_standin() {
  if [ -n "$standin" ]; then kill "$standin" 2>/dev/null || true; wait "$standin" 2>/dev/null || true; fi
  rm -rf "$demo"
}
trap stop_standin EXIT

# A certificate for this run; the program trusts it through the generated
# service configuration, and verifies it like any other.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -keyout "$demo/key.pem" -out "$demo/cert.pem" -days 1 -subj /CN=localhost \
  -addext subjectAltName=IP:127.0.0.1,DNS:localhost 2>/dev/null
"$bin/qor_standin" --port 0 --config "$bin/resources/services/services.ini" \
  --cert "$demo/cert.pem" --key "$demo/key.pem" --write-config "$demo/services.ini" >"$demo/port" &
standin=$!
for _ in $(seq 100); do [ -s "$demo/port" ] && break; sleep 0.05; done
echo "demo: stand-in of the maker's services on $(cat "$demo/port")"

export QOR_SERVICES_CONFIG="$demo/services.ini"
set +e
"$bin/qorplus"
# Until the main window exists: the search itself, headless, in a data
# folder of the demo's own; every hit is printed (Ctrl-C ends it).
QOR_DATA_HOME="$demo/home" "$bin/qor_feedrunner" "$@"
status=$?
exit $status
