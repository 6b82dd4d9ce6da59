#!/usr/bin/env bash
# Keeps the includes between the folders of src/engines one-way. A file may include the headers of
# its own folder and of the folders the table below allows for it, never the other way round, so
# the backends stay separable and no two folders lean on each other.
#
#   scripts/check-engine-includes.sh [engines folder]
#
# Prints every include that breaks the order and exits 1; exits 0 when there is none.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
engines="${1:-$root/src/engines}"

# The allowed order, lowest first: each engine folder, then the folders its files may include.
# A folder may name only folders listed above it, which keeps the order free of cycles. "." is
# src/engines itself, where the router lives. A new folder must be added here before it is used.
order='
process        :
ffmpeg/streams :
ffmpeg         : process ffmpeg/streams
gstreamer      : process
pdf            : process
photo          : process pdf
.              : process ffmpeg/streams ffmpeg gstreamer pdf photo
'

failed=0
fail() {
  echo "check-engine-includes: $*" >&2
  failed=1
}
# A folder as messages name it: the root by its name in the source tree.
label() {
  if [ "$1" = . ]; then echo "the engines root"; else echo "$1"; fi
}

declare -A allowed=()
while IFS=: read -r folder below; do
  folder="$(echo "$folder" | xargs)"
  [ -n "$folder" ] || continue
  for name in $below; do
    [ -n "${allowed[$name]+set}" ] || fail "the table lets $folder include $name, which is not listed above it"
  done
  allowed[$folder]=" $(echo "$below" | xargs) "
done <<<"$order"

# Which folder every engine header lives in, by the bare name files include it by.
declare -A home=()
files=()
while IFS= read -r -d '' path; do
  relative="${path#"$engines"/}"
  folder="$(dirname "$relative")"
  files+=("$relative")
  if [ -z "${allowed[$folder]+set}" ]; then
    fail "$relative is in $folder, which the table in ${BASH_SOURCE[0]##*/} does not list"
  fi
  if [[ "$relative" == *.h ]]; then
    header="$(basename "$relative")"
    if [ -n "${home[$header]+set}" ]; then
      fail "$header is both in ${home[$header]} and in $folder"
    fi
    home[$header]="$folder"
  fi
done < <(find "$engines" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

[ "${#files[@]}" -gt 0 ] || fail "no sources found in $engines"

for relative in "${files[@]}"; do
  folder="$(dirname "$relative")"
  while IFS=: read -r line included; do
    header="$(basename "$included")"
    target="${home[$header]:-}"
    # Headers from outside the engines, and those of the file's own folder, are always fine.
    if [ -z "$target" ] || [ "$target" = "$folder" ]; then
      continue
    fi
    if [[ "${allowed[$folder]:-}" != *" $target "* ]]; then
      fail "$relative:$line includes $header from $(label "$target"), which $(label "$folder") may not include"
    fi
  done < <(awk '/^[[:space:]]*#[[:space:]]*include[[:space:]]*"/ {
    name = $0; sub(/^[^"]*"/, "", name); sub(/".*$/, "", name); print FNR ":" name }' "$engines/$relative")
done

exit "$failed"
