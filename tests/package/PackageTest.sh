#!/usr/bin/env bash
# PackageTest.sh <build folder> <version>
#
# Makes the Debian package of the build, unpacks it into a folder of its own
# and tries it there as installed: what it holds and leaves out, the
# program's --version, its manual pages, the hardening of both programs,
# the headless feed runner against the stand-in until its first hit (with
# the resources of the unpacked tree only), and the desktop entry, AppStream
# data and package checks of the distribution.
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
id=com.brenholt.qorplus
work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local limit=$(($1 * 20)); shift
  for ((i = 0; i < limit; i++)); do "$@" && return 0; sleep 0.05; done
  return 1
}

echo "== package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/qorplus_"$version"_*.deb)
root="$work/root"
dpkg-deb -x "$deb" "$root"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6core6 libqt6webenginecore6 libsqlite3-0 libcurl4 \
              gstreamer1.0-plugins-good gstreamer1.0-plugins-base xdg-utils qt6-translations-l10n libqt6svg6; do
  [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] \
    || fail "Depends lacks $needed: $depends"
done

echo "== contents"
programs=$(cd "$root/usr/bin" && ls | tr '\n' ' ')
[ "$programs" = "qor_feedrunner qorplus " ] || fail "bin/ holds [$programs], not just the program and the feed runner"
for program in "$root"/usr/bin/*; do
  file -b "$program" | grep -q ', stripped' || fail "$program is not stripped"
done
if dpkg-deb -c "$deb" | grep -Ei 'standin|_tests|bench|screenshot|list_pictures|render_icon|testhome'; then
  fail "test tools or test data in the package"
fi
share="$root/usr/share/qorplus"
# Every resource of the build, and nothing else (geo.db only where the build
# had postal-code data to make it from).
if ! diff <(cd "$build/bin/resources" && find . | sort) <(cd "$share" && find . | sort); then
  fail "share/qorplus differs from the build's resources (< build, > package)"
fi
for resource in lang/Deutsch.lng templates/0.html Sounds/Alert.mp3 qorc.db services/services.ini \
                app.png icons/$id.svg; do
  [ -s "$share/$resource" ] || fail "resource $resource missing from share/qorplus"
done
for side in 16 22 24 32 48 64 128 256 512; do
  icon="$root/usr/share/icons/hicolor/${side}x${side}/apps/$id.png"
  file -b "$icon" | grep -q "PNG image data, $side x $side," || fail "icon $icon: $(file -b "$icon" 2>&1)"
done
[ -s "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "scalable icon missing"
doc="$root/usr/share/doc/qorplus"
grep -q 'GeoNames' "$doc/copyright" && grep -q 'CC BY 4.0' "$doc/copyright" || fail "GeoNames credit missing"
zcat "$doc/changelog.gz" | head -1 | grep -q "^qorplus ($version)" || fail "changelog does not name $version"

echo "== desktop entry and AppStream data"
entry="$root/usr/share/applications/$id.desktop"
desktop-file-validate "$entry"
icon=$(sed -n 's/^Icon=//p' "$entry")
exec=$(sed -n 's/^Exec=//p' "$entry")
[ "$icon" = "$id" ] || fail "the entry's icon is $icon"
[ -x "$root/usr/bin/${exec%% *}" ] || fail "the entry starts $exec, which is not installed"
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
# Offline: the screenshot's address is on the web site, which tests do not reach.
appstreamcli validate --no-net "$metainfo"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable is not $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "no release $version in the AppStream data"

echo "== hardening"
# Stack protector, fortified functions, read-only relocations bound at
# start, PIE: the flags of dpkg-buildflags. Debian 12's dpkg-buildflags has
# no control-flow protection to hand out (that came with dpkg 1.22).
hardening-check --nocfprotection "$root/usr/bin/qorplus" "$root/usr/bin/qor_feedrunner" || fail "hardening-check"

echo "== lintian"
lintian --fail-on error "$deb" | tee "$work/lintian.log"
if grep -E 'manual-page|manpage|groff|hardening' "$work/lintian.log"; then
  fail "lintian finds fault with the manual pages or the hardening"
fi

# Nothing of the build tree may help the unpacked programs.
unset QOR_RESOURCES QOR_SERVICES_CONFIG
export QT_QPA_PLATFORM=offscreen LANG=C LC_ALL=C QOR_CREDENTIAL_STORE=memory
export QOR_DATA_HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"

echo "== qorplus --version"
out=$("$root/usr/bin/qorplus" --version)
[ "$out" = "qorplus $version" ] || fail "--version printed [$out]"

echo "== manual pages"
for program in qorplus qor_feedrunner; do
  page="$root/usr/share/man/man1/$program.1.gz"
  [ -s "$page" ] || fail "no manual page for $program"
  MANWIDTH=200 man -l "$page" >"$work/$program.man" 2>"$work/$program.man.err" || fail "man $program"
  [ ! -s "$work/$program.man.err" ] || { cat "$work/$program.man.err"; fail "man $program warns"; }
  grep -q "^NAME" "$work/$program.man" || fail "$program's manual page has no NAME"
done
# Every option the program lists is in its manual.
for option in $("$root/usr/bin/qorplus" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
  grep -q -- "$option" "$work/qorplus.man" || fail "the manual of qorplus lacks $option"
done
for option in $("$root/usr/bin/qor_feedrunner" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
  grep -q -- "$option" "$work/qor_feedrunner.man" || fail "the manual of qor_feedrunner lacks $option"
done

echo "== the feed runner against the stand-in"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -keyout "$work/key.pem" -out "$work/cert.pem" -days 1 -subj /CN=localhost \
  -addext subjectAltName=IP:127.0.0.1,DNS:localhost 2>/dev/null
"$build/bin/qor_standin" --port 0 --config "$share/services/services.ini" \
  --cert "$work/cert.pem" --key "$work/key.pem" --write-config "$work/services.ini" \
  >"$work/port" 2>"$work/standin.log" &
pids+=($!)
wait_for 30 test -s "$work/services.ini" -a -s "$work/port" || { cat "$work/standin.log"; fail "stand-in did not start"; }
# The runner reaches the stand-in only through the service configuration of
# the unpacked resources, so a hit also shows that it found share/qorplus.
cp "$work/services.ini" "$share/services/services.ini"
"$root/usr/bin/qor_feedrunner" --seconds 300 >"$work/runner.log" 2>&1 &
pids+=($!)
runner=$!
# A hit line: class | title | price EUR | place | address.
hit() { grep -qE '^[^|]+ \| .+ \| [0-9.]+ EUR \| ' "$work/runner.log"; }
if ! wait_for 240 hit; then
  cat "$work/runner.log"
  kill -0 "$runner" 2>/dev/null || fail "the feed runner ended without a hit"
  fail "no hit from the installed feed runner"
fi
grep -m1 -E ' EUR \| ' "$work/runner.log"
echo "package: all checks passed"
