#!/usr/bin/env bash
# A batch cut into shards and run side by side by GNU parallel, as the README's recipe runs it
# over SSH (here on this machine, which parallel calls ":"): 4 shards of 200 photos, 4 jobs at
# once, all into one output folder. The shards' outputs and JSON lines must equal those of one
# process over the whole list, and every output must read.
# Usage: tests/e2e/cli-parallel.sh EXECUTABLE
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
executable=${1:?usage: cli-parallel.sh EXECUTABLE}
strict_read=${KESTRAVA_STRICT_READ:?the strict reader is not known: run through ctest}
command -v parallel >/dev/null || { echo "GNU parallel is missing: run scripts/install-deps.sh" >&2; exit 1; }

# shellcheck source=app-session.sh
source "$here/app-session.sh"
prepare_app_session
work="$session_root/work"
mkdir -p "$work/photos"
cd "$work"

failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}

ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=320x240:rate=25 -frames:v 800 -q:v 3 photos/p%04d.jpg
find "$work/photos" -name '*.jpg' | sort >all.txt
split -n l/4 -d all.txt shard-
[[ $(cat shard-0* | wc -l) == 800 && $(wc -l <shard-00) == 200 ]] || fail "the shards: $(wc -l shard-0*)"

"$executable" convert --to webp --json --output-folder "$work/one" --files-from all.txt >one.json ||
  fail "one process exits with $?"
parallel --will-cite --sshlogin 4/: --jobs 4 \
  "$executable" convert --to webp --json --output-folder "$work/shards" --files-from "$work/{}" \
  ::: shard-00 shard-01 shard-02 shard-03 >shards.json || fail "parallel exits with $?"

# The same outputs, byte for byte.
(cd one && find . -type f | sort) >one.list
(cd shards && find . -type f | sort) >shards.list
[[ $(wc -l <one.list) == 800 ]] || fail "one process wrote $(wc -l <one.list) files"
cmp -s one.list shards.list || fail "the shards named their outputs apart: $(diff one.list shards.list | head -5)"
while read -r name; do
  cmp -s "one/$name" "shards/$name" || fail "the shards wrote $name apart"
done <one.list
mapfile -t outputs < <(sed "s|^\.|$work/shards|" shards.list)
"$strict_read" "${outputs[@]}" >/dev/null || fail "an output does not read"

# The same line for every photo, and one summary per process.
grep -v '"summary"' one.json | sed "s|$work/one/|OUT/|g" | sort >one.items
grep -v '"summary"' shards.json | sed "s|$work/shards/|OUT/|g" | sort >shards.items
[[ $(wc -l <one.items) == 800 ]] || fail "one process reported $(wc -l <one.items) photos"
cmp -s one.items shards.items || fail "the shards reported apart: $(diff one.items shards.items | head -5)"
[[ $(grep -c '"summary":{"command":"convert","items":200,"succeeded":200,' shards.json) == 4 ]] ||
  fail "the shards' summaries: $(grep summary shards.json)"
grep -q '"items":800,"succeeded":800,.*"exitStatus":0' one.json || fail "one process's summary: $(tail -1 one.json)"

((failures == 0)) && echo "ok   4 shards of 200 photos by GNU parallel equal one process"
exit $((failures > 0))
