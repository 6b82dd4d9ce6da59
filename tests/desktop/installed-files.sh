#!/usr/bin/env bash
# Installs the built tree into a scratch prefix and checks what a desktop reads there: the
# launcher entry (desktop-file-validate, and a MIME type for every kind the list accepts), the
# AppStream data (appstreamcli validate --no-net), both in every language of the window, and the
# icon at every size.
# Usage: tests/desktop/installed-files.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: installed-files.sh BUILD_DIR}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/kestrava-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
  echo "FAIL $1" >&2
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null

[[ -x $prefix/bin/kestrava-media-converter ]] || fail "no executable in bin"

entry=$prefix/share/applications/kestrava-media-converter.desktop
if desktop-file-validate "$entry"; then echo "ok   desktop-file-validate"; else fail "desktop-file-validate"; fi
mime_types=$(sed -n 's/^MimeType=//p' "$entry")
for wanted in image/jpeg image/png image/heif image/webp image/tiff video/mp4 video/quicktime video/x-matroska \
  video/webm application/pdf; do
  [[ ";$mime_types" == *";$wanted;"* ]] || fail "the entry's MimeType lacks $wanted: $mime_types"
done
[[ $(sed -n 's/^Exec=//p' "$entry") == "kestrava-media-converter %F" ]] || fail "Exec is not 'kestrava-media-converter %F'"
# The entry and the AppStream data speak every language the window does.
languages=(de es fr it ja pt_BR zh_CN)
for language in "${languages[@]}"; do
  for key in Name GenericName Comment Keywords; do
    grep -q "^$key\[$language\]=." "$entry" || fail "the entry has no $key[$language]"
  done
done

metainfo=$prefix/share/metainfo/app.kestrava.MediaConverter.metainfo.xml
if appstreamcli validate --no-net "$metainfo"; then echo "ok   appstreamcli validate"; else fail "appstreamcli validate"; fi
grep -q '<launchable type="desktop-id">kestrava-media-converter.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch the desktop entry"
for language in "${languages[@]}"; do
  for element in name summary keyword; do
    grep -q "<$element xml:lang=\"$language\">" "$metainfo" || fail "the metainfo has no $element in $language"
  done
done

icons=$prefix/share/icons/hicolor
[[ -s $icons/scalable/apps/kestrava-media-converter.svg ]] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256 512; do
  png=$icons/${size}x${size}/apps/kestrava-media-converter.png
  if [[ ! -s $png ]]; then
    fail "no ${size} px icon"
  elif [[ $(identify -format '%wx%h' "$png") != "${size}x${size}" ]]; then
    fail "the ${size} px icon is $(identify -format '%wx%h' "$png")"
  fi
done

((failures == 0)) || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all installed-file checks passed"
