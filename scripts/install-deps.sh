#!/usr/bin/env bash
# Installs every Debian 12 package the build and the tests need.
# Quick when everything is present: apt-get runs only for missing packages.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-private-dev qt6-svg-dev qt6-webengine-dev
  qt6-multimedia-dev qt6-positioning-dev qtkeychain-qt6-dev libgl-dev libxcb1-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio libmp3lame-dev
  libsqlite3-dev sqlite3 libcurl4-openssl-dev libssl-dev
  libsimdjson-dev nlohmann-json3-dev zlib1g-dev libjpeg62-turbo-dev libqrencode-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libarchive-dev locales openssl
  # The dead-member check (scripts/dead-members.py).
  python3 universal-ctags
  # The second compiler, its sanitizers' run-time and their symbolizer
  # (scripts/test.sh).
  clang-16 libclang-rt-16-dev llvm-16
  fonts-dejavu-core fonts-liberation2 poppler-utils unzip xvfb xdotool
  # Qt's own German texts (questions' buttons, print dialog, web engine).
  qt6-translations-l10n
  # The desktop session of the walk and the demo (scripts/desktop-session.sh).
  dbus openbox x11-utils gnome-keyring libsecret-tools dunst
  pulseaudio pulseaudio-utils sox xdg-utils
  # The Debian package and its checks (scripts/package.sh, tests/package;
  # devscripts for hardening-check).
  dpkg-dev file desktop-file-utils appstream lintian devscripts man-db
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Stored numbers must not follow the machine's locale; tests check that under
# a German one, whose C library writes decimal commas.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  # Without it those checks are skipped; the build goes on either way.
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 \
    || echo "install-deps: could not generate de_DE.UTF-8; German-locale checks will be skipped"
fi
