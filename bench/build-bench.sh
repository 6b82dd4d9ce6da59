# Sourced by each benchmark's run.sh: configures the Release benchmark build once and builds the
# one benchmark program the script needs. Sets `root`, `build` and `bench`, and defines `measure`.
# Usage inside run.sh:  source "$(dirname "${BASH_SOURCE[0]}")/../build-bench.sh"; build_bench NAME
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTRAVA_BENCH_BUILD_DIR:-$root/build/bench}"

configure_bench() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKESTRAVA_BENCH=ON -DKESTRAVA_TESTS=OFF >/dev/null
}

build_bench() {
  local name=$1
  configure_bench
  cmake --build "$build" --target "${name}_bench" >/dev/null
  bench="$build/bench/$name/${name}_bench"
}

# Builds the application itself in the Release benchmark build and sets `app` to its path.
build_app() {
  configure_bench
  cmake --build "$build" --target kestrava-media-converter >/dev/null
  app="$build/src/kestrava-media-converter"
}

# Points HOME, TMPDIR and the XDG folders into the script's scratch folder `$work`: the session
# reads and writes preferences and temporary files, and none of them may touch the user's.
use_private_home() {
  export TMPDIR="$work/tmp" HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state"
  mkdir -p "$TMPDIR" "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
}

# Runs batch_bench (`$bench`) with the arguments given and prints its line. On a shared machine
# another copy of the application ends every ffmpeg writing a hidden output when it starts or
# quits, whoever started it, which leaves the run's row unconverted: such a run is made again,
# twice at most, and each retry is said on standard error.
batch_run() {
  local line tries
  for tries in 1 2 3; do
    if line=$("$bench" "$@" 2>"$work/batch.err"); then
      echo "$line"
      return 0
    fi
    echo "batch_bench run $tries did not convert ($(tail -n 1 "$work/batch.err")); again" >&2
  done
  return 1
}

# Runs a command, prints "<seconds> <peak KiB>"; a command that fails prints "failed".
# Uses the script's own scratch folder `$work`.
measure() {
  if /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >/dev/null 2>&1; then
    tail -n 1 "$work/time.txt"
  else
    echo failed
  fi
}

# Installs the Debian packages named (each package's program has the same name) when their
# programs are missing; the anchor tools are not part of the project's own dependencies.
install_missing() {
  local missing=() p
  for p in "$@"; do
    command -v "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Makes COUNT photos named photo0001.jpg, photo0002.jpg, ... in DIR: 20 distinct 12 MP JPEGs of
# blurred noise, each under many names (hard links), so the set stays small on disk; every name is
# still a separate file to the program reading it. Reads them once so they are warm.
# Uses the script's own scratch folder `$work`.
make_large_photos() {
  local dir=$1 count=$2 seed i
  mkdir -p "$dir"
  for seed in $(seq 1 20); do
    vips gaussnoise "$work/n.v" 4000 3000 --sigma 50 --mean $((100 + seed)) --seed "$seed"
    vips gaussblur "$work/n.v" "$work/b.v" 1.2
    vips cast "$work/b.v" "$work/c.v" uchar
    vips colourspace "$work/c.v" "$dir/source$seed.jpg[Q=90]" srgb
    rm -f "$work"/n.v "$work"/b.v "$work"/c.v
  done
  for i in $(seq 1 "$count"); do
    ln "$dir/source$(( (i - 1) % 20 + 1 )).jpg" "$dir/photo$(printf %04d "$i").jpg"
  done
  rm -f "$dir"/source*.jpg
  cat "$dir"/*.jpg > /dev/null
}
