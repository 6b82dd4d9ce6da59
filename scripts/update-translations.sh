#!/usr/bin/env bash
# Gathers every text marked for translation in src/ into the translation sources
# translations/kestrava_<language>.ts (new texts arrive unfinished, texts no longer in the sources
# leave), then lists what still needs a translator: the same check the test suite runs
# (tests/translations), which fails on any unfinished entry.
#
#   scripts/update-translations.sh            update every language
#   scripts/update-translations.sh --check    only report, change nothing
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lupdate="${LUPDATE:-/usr/lib/qt6/bin/lupdate}"
check_only=false
if [ "${1:-}" = "--check" ]; then
  check_only=true
fi

if ! $check_only; then
  if [ ! -x "$lupdate" ]; then
    echo "update-translations: $lupdate is missing; scripts/install-deps.sh installs qt6-l10n-tools" >&2
    exit 1
  fi
  # The options are those of qt_add_translations in src/ui/CMakeLists.txt: no source locations,
  # so a moved line changes no translation file, and no obsolete entries.
  "$lupdate" -silent -no-obsolete -locations none -extensions cpp,h,qml "$root/src" \
    -ts "$root"/translations/kestrava_*.ts
fi

exec python3 "$root/tests/translations/check-translations.py" "$root/translations"
