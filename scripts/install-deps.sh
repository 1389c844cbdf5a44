#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when something is missing.
#   --tests  also Node.js (socket tests, end-to-end test), zbarimg (QR read-back), Chromium (checkout page),
#            Qt's platform headers (the accessibility bridge in a widget test) and desktop-file-validate
#   --demo   also Node.js, for the demo service
#   --xvfb   also the virtual display, for a machine without one
set -euo pipefail

packages=(
    # The scripts build with clang (the sanitized suite in half the time g++ takes, which builds it too).
    cmake ninja-build g++ clang pkg-config
    # The linker the build uses with clang where it is installed.
    lld
    qt6-base-dev qt6-websockets-dev qt6-httpserver-dev libgl-dev
    qcoro-qt6-dev qtkeychain-qt6-dev libqrencode-dev
    # Long list replies are read with its parser.
    libsimdjson-dev
    # WebP photos decode only with the extra image formats.
    qt6-image-formats-plugins
    fonts-material-design-icons-iconfont
    # The student's profile chips carry emoji.
    fonts-noto-color-emoji
    libbenchmark-dev
)
for arg in "$@"; do
    case "$arg" in
    --tests)
        command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
        # The QR tests read the drawn codes back; the checkout test pays on its page in a real browser.
        packages+=(zbar-tools chromium)
        # The snack bar's test switches on Qt's accessibility bridge, which only its platform headers can.
        packages+=(qt6-base-private-dev)
        # The install test checks the desktop entry.
        packages+=(desktop-file-utils)
        ;;
    --demo)
        command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
        ;;
    --xvfb)
        packages+=(xvfb)
        ;;
    *)
        echo "install-deps.sh: unknown option $arg" >&2
        exit 2
        ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            # Nothing here can install them: say what is missing and how root installs it.
            {
                echo "install-deps.sh: these Debian packages are missing: ${missing[*]}"
                echo "Installing them needs root, and this account has no sudo. Run this (it asks for root's password):"
                echo "    su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'"
            } >&2
            exit 1
        fi
        sudo_cmd=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
