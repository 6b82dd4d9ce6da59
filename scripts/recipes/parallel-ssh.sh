#!/bin/bash
# The shards of list.txt run on the machines that share this folder, four at a time on each:
# GNU parallel starts each shard over SSH in this same folder (--workdir .) and gathers the JSON
# lines, one line per photo and one summary per shard.
set -euo pipefail
split -n l/8 -d list.txt shard-
parallel --will-cite --sshlogin 4/node1,4/node2 --workdir . \
  "${KMC:-kestrava-media-converter}" convert --to webp --json --skip-existing \
  --output-folder out --files-from {} ::: shard-0* >results.json
