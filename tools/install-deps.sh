#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the programs need (only what is missing).
set -euo pipefail
packages=(cmake ninja-build g++ clang-14 libclang-rt-14-dev libgtest-dev libbenchmark-dev qt6-base-dev
          qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good pulseaudio xvfb xauth
          xdotool imagemagick x11-utils libxcb1-dev fonts-dejavu-core openbox xfwm4 fluxbox i3-wm
          kwin-x11 kwin-style-breeze mutter icewm
          desktop-file-utils faketime shared-mime-info libxml2-utils libglib2.0-bin groff-base weston qt6-wayland
          dbus-daemon dbus-x11 at-spi2-core python3 python3-gi gir1.2-atspi-2.0 passwd util-linux)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
