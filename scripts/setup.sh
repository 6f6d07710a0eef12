#!/usr/bin/env bash
# Installs the Debian packages that building and testing Karvel need, and
# generates the de_DE.UTF-8 locale that the decimal-comma tests run in.
# Does nothing when all is present; works as root without a terminal (CI) and
# through sudo otherwise.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev
  libxml2-dev
  qt6-base-dev
  locales
  # The held-key test runs the window on a virtual X server and presses keys
  # through its test extension.
  xvfb libxtst-dev
)
# scripts/fuzz also needs clang's sanitizer and fuzzer runtime.
if [ "${1:-}" = fuzz ]; then
  packages+=(libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

comma_locale=de_DE.UTF-8
has_comma_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'
}

[ ${#missing[@]} -eq 0 ] && has_comma_locale && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

if ! has_comma_locale; then
  echo "Generating the locale $comma_locale"
  # Listed in locale.gen, so that a later locale-gen keeps it.
  if [ -f /etc/locale.gen ]; then
    "${as_root[@]}" sed -i "s/^# *\($comma_locale UTF-8\)\$/\1/" /etc/locale.gen
  fi
  if ! grep -qx "$comma_locale UTF-8" /etc/locale.gen 2>/dev/null; then
    echo "$comma_locale UTF-8" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${as_root[@]}" locale-gen </dev/null
fi
