#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Idempotent: packages already present are skipped; the package lists are
# refreshed once, and only when something is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make python3
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  unixodbc unixodbc-dev libsqliteodbc odbc-postgresql odbc-mariadb tdsodbc odbc-mdbtools
  libpq-dev libmariadb-dev libcurl4-openssl-dev libpugixml-dev uuid-dev libssl-dev
  libcpp-httplib-dev
  postgresql postgresql-client mariadb-server mariadb-client sqlite3
  g++-multilib clang libclang-rt-14-dev clang-format-14 libxml2-utils curl
  openjdk-17-jdk-headless fp-compiler mono-mcs
  xvfb xauth xdotool x11-utils imagemagick openbox unzip
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# The servers must not be started by their packages' maintainer scripts.
policy_added=0
if [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
  $SUDO chmod +x /usr/sbin/policy-rc.d
  policy_added=1
fi
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
if [ "$policy_added" -eq 1 ]; then $SUDO rm -f /usr/sbin/policy-rc.d; fi
