#!/usr/bin/env bash
# Installs the Debian packages a build needs. Quiet when all are there.
#   scripts/install-deps.sh demo     the add-on, survanto-host and the demo
#   scripts/install-deps.sh tests    also the tests, the benchmarks, the fuzzing runs (clang and
#                                    its fuzzing runtime) and the style check
set -euo pipefail
demo_packages=(build-essential cmake ninja-build pkg-config
               libxerces-c-dev nlohmann-json3-dev libjpeg62-turbo-dev libpng-dev
               libtiff-dev libstb-dev libcurl4-openssl-dev ca-certificates
               libfreetype-dev fonts-dejavu-core)
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev
               clang libclang-rt-14-dev openssl libssl-dev clang-format)
case "${1:-}" in
  demo) packages=("${demo_packages[@]}") ;;
  tests) packages=("${demo_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/install-deps.sh demo|tests" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
echo "Installing: ${missing[*]}"
$sudo_cmd apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
