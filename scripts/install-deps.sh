#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test, run and benchmark, and the
# pinned npm packages of the assistant's end-to-end test and benchmark (tests/e2e). Packages named
# as arguments are installed too: scripts that need more than the suite (scripts/slurm-recipe.sh)
# install theirs through here.
# Only what is missing is installed; nothing happens when everything is already there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang-format
  # Qt 6 with Qt Quick and the QML modules the interface loads
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-svg-dev qt6-qpa-plugins qt6-wayland libqt6svg6
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-dialogs
  qml6-module-qtquick-layouts qml6-module-qtquick-shapes qml6-module-qtquick-templates
  qml6-module-qtquick-window qml6-module-qttest
  qcoro-qt6-dev
  # the window's translations: lupdate and lrelease build them, and Qt's own translations say
  # its dialogs, standard buttons and shortcuts ("Strg+S") in the same language
  qt6-l10n-tools qt6-translations-l10n
  # the Japanese and Chinese glyphs of the translated window (and of its German and Japanese tests)
  fonts-noto-cjk
  # image, PDF and video libraries
  libvips-dev libvips-tools libheif-dev libwebp-dev libdeflate-dev libuchardet-dev icc-profiles-free
  # photo metadata the image library cannot carry (XMP, IPTC, a TIFF's EXIF)
  libexiv2-dev
  libpoppler-qt6-dev libqpdf-dev qpdf poppler-utils
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstreamer-plugins-bad1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-tools
  # helper programs started as child processes; util-linux's prlimit starts ffmpeg under its
  # memory limit
  ffmpeg libjpeg-turbo-progs procps util-linux
  # strict readers that judge every kind of output the application writes (tests/engines)
  pngcheck jpeginfo webp libheif-examples gifsicle python3-pil mupdf-tools
  # the reader and writer of every photo tag, for the fixtures and checks of carried metadata
  libimage-exiftool-perl
  # the fuzzers in tests/fuzz (the lossless JPEG crop, the assistant endpoint, the photo intake)
  clang libclang-rt-14-dev
  # random bytes (libssl), and the fast content hash of the duplicate check (xxhash)
  libssl-dev libxxhash-dev
  # the journal of changes and the similar-photo cache (SQLite), the UUID of a drive's file system
  # (libblkid), and the drive images its tests mount (mkfs.ext4, mount, losetup)
  libsqlite3-dev libblkid-dev e2fsprogs mount sqlite3
  # wallpapers (GPL and CC BY-SA) among the similar-photo benchmark's labelled set, read at run time
  gnome-backgrounds
  # headless windows, screenshots and the benchmark anchors
  xvfb xauth imagemagick hyperfine time findutils jdupes rmlint rdfind
  # LibreOffice without its windows lays out the real multi-page manual of bench/pdfpages
  libreoffice-writer-nogui
  # the real-input walk-through (tests/walkthrough): real pointer and key events, and the GTK
  # platform theme, through which its dark screenshot takes the desktop's own dark palette
  xdotool qt6-gtk-platformtheme
  # the renderer test (tests/render): a Wayland compositor nested in the Xvfb display, and Mesa's
  # software OpenGL, which draws the OpenGL scene graph where there is no GPU
  weston libgl1-mesa-dri libegl-mesa0
  # the assistant's end-to-end test: the official MCP client runs on Node.js, curl checks HTTP
  nodejs curl
  # the command line's test of shards run side by side (tests/e2e/cli-parallel.sh)
  parallel
  # the desktop files and the Debian package: icons drawn from SVG at build time, the entry and
  # AppStream checks, CPack's dependency scan and lintian
  librsvg2-bin desktop-file-utils appstream dpkg-dev lintian
)

packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Some Node.js builds bring npm along; Debian's own packages it separately.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

install_packages() {
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo_cmd=(sudo)
    else
      echo "install-deps: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
      exit 1
    fi
  fi

  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

if [ ${#missing[@]} -gt 0 ]; then
  install_packages
fi

# npm ci wipes and refills node_modules, so it runs only when the lock file changed since the
# last install; the stamp holds the lock's hash.
e2e="$root/tests/e2e"
stamp="$e2e/node_modules/.kestrava-lock.sha256"
lock_hash="$(sha256sum "$e2e/package-lock.json" | cut -d' ' -f1)"
if [ "$(cat "$stamp" 2>/dev/null)" != "$lock_hash" ]; then
  echo "install-deps: installing the npm packages of tests/e2e"
  (cd "$e2e" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  echo "$lock_hash" >"$stamp"
fi
