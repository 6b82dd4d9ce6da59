#!/usr/bin/env bash
# Fails when a QML file reads or writes a member that one of the application's own C++ types
# does not have: the session and its parts, the settings and every helper the window module
# registers. Their full type information is in the module's .qmltypes file, so qmllint knows every
# property, method and signal; a misspelt, renamed or removed member is reported here instead of
# turning into a silent "undefined" in the running window.
#
#   scripts/check-qml-members.sh <build dir>
#
# Findings about Qt's own types (a generic `parent`, a size conversion) are qmllint's style
# remarks and do not fail the check.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?usage: check-qml-members.sh <build dir>}" && pwd)"
module="$build/src/ui/Kestrava"
qmltypes="$module/kestrava_ui.qmltypes"
qmllint="$(command -v qmllint6 || true)"
[ -n "$qmllint" ] || qmllint=/usr/lib/qt6/bin/qmllint
[ -f "$qmltypes" ] || { echo "check-qml-members: $qmltypes is missing; build kestrava_ui first" >&2; exit 1; }

# The C++ names of the module's types: a finding that names one of them is ours to fix.
mapfile -t ours < <(awk '/^    Component \{/ { top = 1; next }
  top && /^        name: "/ { gsub(/.*name: "|".*/, ""); print; top = 0 }' "$qmltypes" | sort -u)
pattern="not found on type \"($(IFS='|'; echo "${ours[*]}"))\""

resources=()
for qrc in "$build"/src/ui/.rcc/*.qrc; do
  resources+=(--resource "$qrc")
done
mapfile -t files < <(find "$root/src/ui" -name '*.qml' | sort)

# Only the type checks are raised to warnings; every other category is quiet.
report="$(cd "$root/src/ui" && "$qmllint" --bare -I "$build/src/ui" \
  -I /usr/lib/x86_64-linux-gnu/qt6/qml "${resources[@]}" \
  --unqualified disable --compiler disable --deferred-property-id disable \
  --controls-sanity disable --unused-imports disable --multiline-strings disable --property disable \
  --deprecated disable --type warning "${files[@]}" 2>&1 || true)"

found="$(grep -E "$pattern" <<<"$report" || true)"
if [ -n "$found" ]; then
  echo "check-qml-members: QML uses members these types do not have:" >&2
  echo "$found" >&2
  exit 1
fi
echo "check-qml-members: ${#files[@]} QML files, every member of ${#ours[@]} application types resolved"
