#!/usr/bin/env bash
# Runs a command with KESTRAVA_TEST_SMALL_FOLDER naming a file system of its own that holds
# 1 MiB (a tmpfs in a private mount namespace, gone with the command): an output folder that fills
# up part-way through a write. Mounting needs root; where the system refuses, exits 77, which
# CTest counts as skipped.
#   in-small-folder.sh COMMAND [ARGUMENT…]
set -euo pipefail
folder=$(mktemp -d "${TMPDIR:-/tmp}/kestrava-small.XXXXXX")
trap 'rmdir "$folder" 2>/dev/null || true' EXIT
if ! unshare -m --propagation private true 2>/dev/null; then
  echo "skipped: this machine does not allow a private mount (unshare -m)"
  exit 77
fi
# shellcheck disable=SC2016 # expanded by the inner shell
unshare -m --propagation private sh -c \
  'mount -t tmpfs -o size=1m none "$0" && export KESTRAVA_TEST_SMALL_FOLDER="$0" && exec "$@"' "$folder" "$@"
