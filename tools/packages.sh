#!/usr/bin/env bash
# Installs the Debian packages the build needs when some are missing and we
# are root; otherwise only says which are missing.
set -eu
needed=(cmake ninja-build g++ zlib1g-dev googletest libgtest-dev gcc-multilib g++-multilib lib32z1-dev
        librsvg2-bin)
missing=()
for p in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null || {
    apt-get update >/dev/null && apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; }
else
  echo "missing packages: ${missing[*]} (run as root to install them)" >&2
  exit 1
fi
