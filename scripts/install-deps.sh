#!/usr/bin/env bash
# Installs on Debian 12 (as root or through sudo) what the build needs.
#   scripts/install-deps.sh          everything: building, playing, testing, benchmarks, fuzzers,
#                                    the relay
#   scripts/install-deps.sh play     only what building and running the game needs
#   scripts/install-deps.sh relay    that, and what building the relay needs
#   scripts/install-deps.sh web      what building the browser version needs
#   scripts/install-deps.sh web-test that, and what testing it in headless Chromium needs
#   scripts/install-deps.sh package  the Debian tools; debian/control's Build-Depends are
#                                    installed by scripts/package.sh
#   scripts/install-deps.sh chroot   that, and a clean chroot and the reproducibility tools
set -euo pipefail
# Building the game on the shipped data files and opening its window, with its voice.
play=(build-essential cmake pkg-config libsdl2-dev libpng-dev libespeak-ng-dev)
# The builders of the data files (the font is made from DejaVu Sans), the tests, benchmarks,
# fuzzers (a second compiler), the lint, the window tests under a virtual display, and the checks
# of the manual page and the desktop files.
test=(libfreetype-dev fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev clang
      libclang-rt-14-dev clang-format clang-tidy xvfb xauth libxtst-dev sox man-db appstream
      desktop-file-utils)
# Rooms: the seal and TLS (OpenSSL), the relay and its WebSocket client (Boost.Beast, headers
# only), and Node.js, whose WebCrypto checks the page's module of the frames against the program.
room=(libssl-dev libboost-dev nodejs)
# The browser version (Emscripten), and Chromium driven by Selenium for its tests: nothing is
# downloaded at test time.
web=(emscripten cmake make)
web_test=(chromium chromium-driver python3-selenium)
# Building the Debian package and checking it.
package=(build-essential dpkg-dev debhelper devscripts lintian equivs)
# A clean chroot to build it in (scripts/package-chroot.sh), and the reproducibility check.
chroot=(pbuilder debootstrap reprotest diffoscope-minimal faketime disorderfs)
case "${1:-all}" in
  play) packages=("${play[@]}") ;;
  relay) packages=("${play[@]}" libssl-dev libboost-dev) ;;
  web) packages=("${web[@]}") ;;
  web-test) packages=("${web[@]}" "${web_test[@]}") ;;
  package) packages=("${package[@]}") ;;
  chroot) packages=("${package[@]}" "${chroot[@]}") ;;
  all) packages=("${play[@]}" "${test[@]}" "${room[@]}") ;;
  *) echo "usage: $0 [play|relay|web|web-test|package|chroot|all]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
