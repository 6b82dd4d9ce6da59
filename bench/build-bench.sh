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
