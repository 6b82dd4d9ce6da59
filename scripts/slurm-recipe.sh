#!/usr/bin/env bash
# Runs the README's Slurm recipe for real, on this machine: a one-node Slurm cluster (munged,
# slurmctld and slurmd, started here with a private configuration, state and ports, and stopped
# at the end) runs scripts/recipes/slurm-array.sbatch as a job array over 4 shards of 200 photos
# in one shared folder. The outputs and the JSON lines must equal those of one process over the
# whole list; the array is then submitted once more, as after a lost node, and must add nothing.
# Needs root (the daemons and the package install); installs slurm-wlm and munge when missing.
#
# Usage: scripts/slurm-recipe.sh [EXECUTABLE]   (default: build/test/src/kestrava-media-converter)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
executable=$(realpath "${1:-$root/build/test/src/kestrava-media-converter}")
recipe="$root/scripts/recipes/slurm-array.sbatch"

# The README shows the recipe this script runs, word for word.
grep -qF -- "$(sed -n '/^shard=/,$p' "$recipe")" "$root/README.md" ||
  { echo "the README's Slurm recipe differs from $recipe" >&2; exit 1; }

"$root/scripts/install-deps.sh" slurm-wlm munge

state=$(mktemp -d "${TMPDIR:-/tmp}/kestrava-slurm.XXXXXX")
chmod 755 "$state"
munge_pid=""
stop_cluster() {
  for daemon in slurmd slurmctld; do
    if [[ -s $state/$daemon.pid ]]; then
      kill "$(cat "$state/$daemon.pid")" 2>/dev/null || true
    fi
  done
  [[ -z $munge_pid ]] || kill "$munge_pid" 2>/dev/null || true
  sleep 1
  rm -rf "$state"
}
trap stop_cluster EXIT
trap 'exit 130' INT TERM

# --- A one-node cluster of our own ---------------------------------------------------------------

mkdir -p "$state"/{munge,ctld,spool,work/logs}
mungekey --create --keyfile "$state/munge/munge.key" --force
chmod 400 "$state/munge/munge.key"
munged --foreground --force --key-file "$state/munge/munge.key" --socket "$state/munge/socket" \
  --pid-file "$state/munge/munged.pid" --seed-file "$state/munge/seed" --log-file "$state/munge/log" \
  2>>"$state/munge/log" &
munge_pid=$!

node=$(hostname -s)
export SLURM_CONF="$state/slurm.conf"
cat >"$SLURM_CONF" <<CONF
ClusterName=kestrava
SlurmctldHost=$node
SlurmUser=root
SlurmdUser=root
SlurmctldPort=16817
SlurmdPort=16818
AuthType=auth/munge
AuthInfo=socket=$state/munge/socket
CredType=cred/munge
StateSaveLocation=$state/ctld
SlurmdSpoolDir=$state/spool
SlurmctldPidFile=$state/slurmctld.pid
SlurmdPidFile=$state/slurmd.pid
SlurmctldLogFile=$state/slurmctld.log
SlurmdLogFile=$state/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
NodeName=$node CPUs=$(nproc) State=UNKNOWN
PartitionName=local Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF

for _ in $(seq 50); do [[ -S $state/munge/socket ]] && break; sleep 0.1; done
slurmctld -f "$SLURM_CONF"
slurmd -f "$SLURM_CONF"
for _ in $(seq 300); do
  sinfo --noheader --states=idle --format=%N 2>/dev/null | grep -q . && break
  sleep 0.2
done
sinfo --noheader --states=idle --format=%N | grep -q . ||
  { echo "the node never came up:" >&2; tail -20 "$state/slurmctld.log" "$state/slurmd.log" >&2; exit 1; }

# --- The recipe ----------------------------------------------------------------------------------

cd "$state/work"
mkdir -p photos
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=320x240:rate=25 -frames:v 800 -q:v 3 photos/p%04d.jpg
find "$PWD/photos" -name '*.jpg' | sort >list.txt
split -n l/4 -d list.txt shard-
cp "$recipe" job.sbatch

export KMC="$executable"
started=$(date +%s.%N)
sbatch --wait --quiet job.sbatch
finished=$(date +%s.%N)
"$executable" convert --to webp --json --output-folder "$PWD/one" --files-from list.txt >one.json

failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}
(cd one && find . -type f | sort) >one.list
(cd out && find . -type f | sort) >array.list
[[ $(wc -l <one.list) == 800 ]] || fail "one process wrote $(wc -l <one.list) files"
cmp -s one.list array.list || fail "the array named its outputs apart"
while read -r name; do
  cmp -s "one/$name" "out/$name" || fail "the array wrote $name apart"
done <one.list
grep -hv '"summary"' logs/*.json | sed "s|$PWD/out/|OUT/|g" | sort >array.items
grep -v '"summary"' one.json | sed "s|$PWD/one/|OUT/|g" | sort >one.items
cmp -s one.items array.items || fail "the array reported apart: $(diff one.items array.items | head -3)"
[[ $(grep -ch '"exitStatus":0' logs/*.json | paste -sd+ | bc) == 4 ]] || fail "not every task ended with 0"

# Submitted again, as after a node was lost: everything is there, so nothing is added.
sbatch --wait --quiet job.sbatch
(cd out && find . -type f | sort) >again.list
cmp -s one.list again.list || fail "the second array added files"
[[ $(grep -ch '"error":"Its output is already there."' logs/*.json | paste -sd+ | bc) == 800 ]] ||
  fail "the second array did not pass over every photo"

if ((failures == 0)); then
  printf 'ok   Slurm job array of 4 tasks over 800 photos on %s (%d CPUs): %.1f s, same outputs and lines as one process; a second submission added nothing\n' \
    "$node" "$(nproc)" "$(echo "$finished - $started" | bc)"
fi
exit $((failures > 0))
