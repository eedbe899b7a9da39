#!/usr/bin/env bash
# Installs everything Quillmere needs to build, run and test on Debian 12. Idempotent.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  qt6-base-dev qt6-declarative-dev qt6-svg-dev qt6-tools-dev-tools
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-dialogs
  qml6-module-qt-labs-folderlistmodel qml6-module-qt-labs-settings qml6-module-qttest
  qml6-module-qt5compat-graphicaleffects
  qt6-webview-dev qml6-module-qtwebview
  fonts-noto-cjk fonts-noto-core fonts-material-design-icons-iconfont xvfb xauth libgl1-mesa-dri
  clang libclang-rt-14-dev
  locales qt6-translations-l10n
  dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0 openbox xdotool
  libcpp-httplib-dev libboost-dev libpq-dev libsqlite3-dev libqt6sql6-sqlite libqt6sql6-psql postgresql openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Some tests run under a German locale, whose decimal comma must not reach number reading.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
