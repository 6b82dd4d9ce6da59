#!/bin/bash
# One shard of a file list per array task: task N converts the photos listed in shard-0N to WebP
# in the shared folder out/, and writes its JSON lines to logs/N.json. Resubmitting the same array
# after a node failed finishes what is missing (--skip-existing) without second copies.
#SBATCH --job-name=kestrava-webp
#SBATCH --array=0-3
#SBATCH --cpus-per-task=4
#SBATCH --output=logs/%a.err
set -euo pipefail
shard=$(printf 'shard-%02d' "$SLURM_ARRAY_TASK_ID")
"${KMC:-kestrava-media-converter}" convert --to webp --json --skip-existing \
  --output-folder out --files-from "$shard" >"logs/$SLURM_ARRAY_TASK_ID.json"
