#!/usr/bin/env bash
# Each kind of job as the first job of a new application process: for every job a fresh process
# starts in a private home, gets its files and task through the assistant endpoint, runs the job
# and must still answer afterwards and quit cleanly (exit status 0). Nothing happens in the process
# before its job, so a library that only works once another kind of job has set it up, or a worker
# that brings the process down as it ends, fails here. Every file written is opened by strict
# readers the application does not use (kestrava-strict-read), and checked for what the job
# promises (sizes, page counts, streams, untouched picture data, the Trash).
#
# Usage: tests/e2e/first-job.sh EXECUTABLE [JOB…]
# With no JOB every job runs; `first-job.sh EXECUTABLE --list` names them. The environment
# reaches the application, so VIPS_CONCURRENCY=8 or `taskset -c 0,1` apply to it too.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
executable=${1:?usage: first-job.sh EXECUTABLE [JOB...]}
shift

all_jobs=(
  photo-jpeg photo-png photo-heic photo-webp photo-gif photo-pdf photos-one-pdf
  pdf-png pdf-jpeg pdf-webp pdf-heic pdf-gif combine-pdfs
  crop-lossless crop-reencoded rename reduce-photo
  video-convert extract-music add-subtitle reduce-video duplicates
)
if [[ ${1:-} == --list ]]; then
  printf '%s\n' "${all_jobs[@]}"
  exit 0
fi
jobs_to_run=("$@")
((${#jobs_to_run[@]} > 0)) || jobs_to_run=("${all_jobs[@]}")

strict_read=${KESTRAVA_STRICT_READ:?the strict reader is not known: run through ctest}
if [[ ! -d $here/node_modules/@modelcontextprotocol/sdk ]]; then
  echo "the MCP client is not installed in $here/node_modules: run scripts/install-deps.sh" >&2
  exit 1
fi

# shellcheck source=app-session.sh
source "$here/app-session.sh"

fixtures=$(mktemp -d "${TMPDIR:-/tmp}/kestrava-first-job.XXXXXX")
cleanup() {
  stop_app
  rm -rf "$fixtures"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- Fixtures, made once and copied into each job's own folder ---------------------------------

# A photo with fine detail (JPEG, 4:2:0, baseline) and a drawing with transparency (PNG, RGBA).
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=320x240 -frames:v 1 -q:v 3 "$fixtures/photo.jpg"
ffmpeg -nostdin -v error -f lavfi -i mandelbrot=size=240x180 -frames:v 1 -pix_fmt rgba "$fixtures/drawing.png"
# Noise barely compresses: a photo that a size goal must work on.
vips gaussnoise "$fixtures/noise.v" 800 600 --sigma 60
vips bandjoin "$fixtures/noise.v $fixtures/noise.v $fixtures/noise.v" "$fixtures/noisy.jpg[Q=92]"
rm -f "$fixtures/noise.v"

# A clip with a picture and a tone, a subtitle for it, and two seconds of noise for a size goal.
ffmpeg -nostdin -v error -f lavfi -i testsrc=size=160x120:rate=25:duration=1 \
  -f lavfi -i sine=frequency=440:duration=1 -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$fixtures/clip.mp4"
printf '1\n00:00:00,000 --> 00:00:00,900\nHello\n' >"$fixtures/clip.srt"
ffmpeg -nostdin -v error -f lavfi -i "testsrc=size=320x240:rate=25:duration=2,noise=alls=80:allf=t" \
  -f lavfi -i sine=frequency=300:duration=2 -c:v libx264 -crf 10 -pix_fmt yuv420p -c:a aac -shortest \
  "$fixtures/noisy.mp4"

# A PDF as people have them: pages of different sizes, each with a filled background, a shape,
# text in a standard font and a JPEG picture, written by hand and then rewritten by qpdf into
# object streams with an exact cross-reference stream.
#   make_pdf OUT WxH…
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=120x90 -frames:v 1 -q:v 4 "$fixtures/picture.jpg"
make_pdf() {
  local out=$1 n=0 kids="" size width height content
  shift
  local count=$#
  for ((n = 0; n < count; n++)); do kids+="$((5 + 2 * n)) 0 R "; done
  {
    printf '%%PDF-1.4\n'
    printf '1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n'
    printf '2 0 obj\n<< /Type /Pages /Kids [%s] /Count %d >>\nendobj\n' "$kids" "$count"
    printf '3 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n'
    printf '4 0 obj\n<< /Type /XObject /Subtype /Image /Width 120 /Height 90 /ColorSpace /DeviceRGB'
    printf ' /BitsPerComponent 8 /Filter /DCTDecode /Length %d >>\nstream\n' "$(stat -c %s "$fixtures/picture.jpg")"
    cat "$fixtures/picture.jpg"
    printf '\nendstream\nendobj\n'
    n=0
    for size in "$@"; do
      width=${size%x*} height=${size#*x}
      content="q 0.96 0.93 0.85 rg 0 0 $width $height re f Q q 0.1 0.3 0.7 rg 20 20 $((width - 40)) 40 re f Q"
      content+=" BT /F1 18 Tf 24 $((height - 44)) Td (Page $((n + 1)) of $count) Tj ET"
      content+=" q 120 0 0 90 24 $((height - 160)) cm /Im1 Do Q"
      printf '%d 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Contents %d 0 R' \
        $((5 + 2 * n)) "$width" "$height" $((6 + 2 * n))
      printf ' /Resources << /Font << /F1 3 0 R >> /XObject << /Im1 4 0 R >> >> >>\nendobj\n'
      printf '%d 0 obj\n<< /Length %d >>\nstream\n%s\nendstream\nendobj\n' $((6 + 2 * n)) ${#content} "$content"
      n=$((n + 1))
    done
    printf 'trailer\n<< /Root 1 0 R /Size %d >>\n%%%%EOF\n' $((5 + 2 * count))
  } >"$out.raw"
  # The raw file has no cross-reference table: qpdf warns that it rebuilt one.
  qpdf --warning-exit-0 --object-streams=generate "$out.raw" "$out" 2>/dev/null
  rm -f "$out.raw"
  qpdf --check "$out" >/dev/null
}
# Pages of 298 × 420 and 420 × 298 points, drawn at two pixels a point.
make_pdf "$fixtures/doc.pdf" 298x420 420x298 298x420
make_pdf "$fixtures/note.pdf" 200x150

# --- Checks ------------------------------------------------------------------------------------

# The pixel size of an image as WIDTHxHEIGHT, read by a program that is not ours.
image_size() {
  case $1 in
    *.heic) heif-info "$1" | sed -n 's/^image: \([0-9]*\)x\([0-9]*\).*/\1x\2/p' | head -1 ;;
    *) identify -format '%wx%h' "$1[0]" ;;
  esac
}

# The kinds of the streams in a media file, one a line ("video", "audio", "subtitle").
streams_of() {
  ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$1"
}

page_count() {
  qpdf --show-npages "$1"
}

# Whether a JPEG holds exactly the picture data of a part of another: jpegtran cuts each
# block-aligned part of the source the output's size without decoding it, and one of those parts
# must decode to the very pixels the output decodes to. A crop that re-encoded the picture never
# matches.
holds_untouched_blocks_of() {
  local output=$1 source=$2 width height source_width source_height x y
  IFS=x read -r width height < <(image_size "$output")
  IFS=x read -r source_width source_height < <(image_size "$source")
  djpeg -ppm "$output" >"$work/output.ppm"
  for ((x = 0; x + width <= source_width; x += 8)); do
    for ((y = 0; y + height <= source_height; y += 8)); do
      jpegtran -crop "${width}x${height}+$x+$y" "$source" | djpeg -ppm >"$work/part.ppm"
      cmp -s "$work/output.ppm" "$work/part.ppm" && return 0
    done
  done
  return 1
}

failures=0
passes=0
problem=""
# Notes what is wrong with the job; the job goes on, so one run names every problem it has.
complain() {
  problem+="    $*"$'\n'
}

expect_outputs() {
  local count=$1 pattern=$2 output
  if ((${#outputs[@]} != count)); then
    complain "expected $count outputs, got ${#outputs[@]}: ${outputs[*]}"
    return 1
  fi
  for output in "${outputs[@]}"; do
    # shellcheck disable=SC2053 # the pattern is a glob on purpose
    [[ $(basename "$output") == $pattern ]] || complain "$output is not named $pattern"
    [[ -s $output ]] || complain "$output is missing or empty"
  done
}

expect_sizes() {
  local index=0 size
  for size in "$@"; do
    [[ $(image_size "${outputs[index]}") == "$size" ]] ||
      complain "$(basename "${outputs[index]}") is $(image_size "${outputs[index]}"), expected $size"
    index=$((index + 1))
  done
}

expect_streams() {
  local output=$1 found
  shift
  found=$(streams_of "$output" | sort | paste -sd ' ')
  [[ $found == "$*" ]] || complain "$(basename "$output") has streams '$found', expected '$*'"
}

# --- The jobs ----------------------------------------------------------------------------------

# Sets `files` (copied into the job's folder in this order), `request` (the client's task and
# options; the files follow them) and `check`, the checks of the outputs, run once the application
# has quit. The list keeps the file viewer's order: drawing.png comes before photo.jpg.
# shellcheck disable=SC2016 # the checks expand when they run, after the job
prepare_job() {
  local job=$1
  files=() request=() check=""
  case $job in
    photo-jpeg | photo-png | photo-heic | photo-webp | photo-gif)
      local format=${job#photo-} extension=${job#photo-}
      [[ $format != jpeg ]] || extension=jpg
      files=(drawing.png photo.jpg)
      request=(convert --format "$format")
      check="expect_outputs 2 '*.$extension' && expect_sizes 240x180 320x240"
      ;;
    photo-pdf)
      files=(drawing.png photo.jpg)
      request=(convert --format pdf)
      check='expect_outputs 2 "*.pdf" && check_pages 1 1'
      ;;
    photos-one-pdf)
      files=(drawing.png photo.jpg)
      request=(imagesToPDF --notice "Saved 1 PDF")
      check='check_one_pdf 2'
      ;;
    pdf-png | pdf-jpeg | pdf-webp | pdf-heic | pdf-gif)
      local format=${job#pdf-} extension=${job#pdf-}
      [[ $format != jpeg ]] || extension=jpg
      files=(doc.pdf)
      request=(convert --format "$format" --notice "Saved 3 images")
      check="expect_outputs 3 'doc*.$extension' && expect_sizes 596x840 840x596 596x840"
      ;;
    combine-pdfs)
      files=(doc.pdf note.pdf)
      request=(combinePDFs --notice "Saved 1 PDF")
      check='check_one_pdf 4'
      ;;
    crop-lossless)
      files=(photo.jpg)
      request=(crop --crop 1:1)
      check='expect_outputs 1 "*.jpg" && check_lossless_crop'
      ;;
    crop-reencoded)
      files=(drawing.png)
      request=(crop --crop 1:1)
      check='expect_outputs 1 "*.png" && expect_sizes 180x180'
      ;;
    rename)
      files=(drawing.png photo.jpg)
      request=(rename --rename Trip)
      check='expect_outputs 2 "Trip_*" && check_copies'
      ;;
    reduce-photo)
      files=(noisy.jpg)
      request=(reduceSize --target 60:KB)
      check='expect_outputs 1 "*.jpg" && check_at_most 60000'
      ;;
    video-convert)
      files=(clip.mp4)
      request=(convert --format mkv)
      check='expect_outputs 1 "*.mkv" && expect_streams "${outputs[0]}" audio video'
      ;;
    extract-music)
      files=(clip.mp4)
      request=(extractMusic --notice "Saved 1 MP3")
      check='expect_outputs 1 "*.mp3" && expect_streams "${outputs[0]}" audio'
      ;;
    add-subtitle)
      files=(clip.mp4 clip.srt)
      request=(addSubtitle --subtitle "$media/clip.mp4=$media/clip.srt")
      check='expect_outputs 1 "*.mp4" && expect_streams "${outputs[0]}" audio subtitle video'
      ;;
    reduce-video)
      files=(noisy.mp4)
      # Half of the clip's size, in kilobytes.
      request=(reduceSize --target "$(($(stat -c %s "$fixtures/noisy.mp4") / 2000)):KB")
      check='expect_outputs 1 "*.mp4" && check_smaller_than "$media/noisy.mp4" && expect_streams "${outputs[0]}" audio video'
      ;;
    duplicates)
      files=(photo.jpg "photo copy.jpg")
      request=(removeDuplicates --expect queued --notice "Moved 1 copy to the Trash")
      check='expect_outputs 0 "" && check_trashed'
      ;;
    *)
      echo "no job named $job; the jobs are: ${all_jobs[*]}" >&2
      exit 2
      ;;
  esac
}

check_pages() {
  local index=0 pages
  for pages in "$@"; do
    [[ $(page_count "${outputs[index]}") == "$pages" ]] ||
      complain "$(basename "${outputs[index]}") has $(page_count "${outputs[index]}") pages, expected $pages"
    index=$((index + 1))
  done
}

check_one_pdf() {
  expect_outputs 1 "*.pdf" && check_pages "$1"
}

check_lossless_crop() {
  local width height
  IFS=x read -r width height < <(image_size "${outputs[0]}")
  ((width == height || width == height - 8 || width == height - 16 || height == width - 8 || height == width - 16)) ||
    complain "the crop is ${width}x$height, not square to a block"
  holds_untouched_blocks_of "${outputs[0]}" "$media/photo.jpg" ||
    complain "the cropped JPEG's picture data is not the original's: it was re-encoded"
}

# The copies are numbered in list order and each holds the bytes of its original.
check_copies() {
  [[ ${outputs[*]##*/} == "Trip_1.png Trip_2.jpg" ]] || complain "the copies are named ${outputs[*]##*/}"
  cmp -s "${outputs[0]}" "$media/drawing.png" || complain "Trip_1.png is not a copy of drawing.png"
  cmp -s "${outputs[1]}" "$media/photo.jpg" || complain "Trip_2.jpg is not a copy of photo.jpg"
}

check_at_most() {
  local bytes
  bytes=$(stat -c %s "${outputs[0]}")
  ((bytes <= $1)) || complain "$(basename "${outputs[0]}") has $bytes bytes, above the goal of $1"
}

check_smaller_than() {
  (($(stat -c %s "${outputs[0]}") < $(stat -c %s "$1"))) || complain "$(basename "${outputs[0]}") is not smaller than $(basename "$1")"
}

# The copy (made last, so the newer file) is in the private Trash with its record; the original
# stays.
check_trashed() {
  [[ -f $XDG_DATA_HOME/Trash/files/photo\ copy.jpg ]] || complain "the copy is not in the Trash"
  [[ -f $XDG_DATA_HOME/Trash/info/photo\ copy.jpg.trashinfo ]] || complain "the copy has no Trash record"
  cmp -s "$XDG_DATA_HOME/Trash/files/photo copy.jpg" "$fixtures/photo.jpg" || complain "the Trash holds other bytes"
  [[ -f $media/photo.jpg ]] || complain "the original left its folder"
  [[ ! -e "$media/photo copy.jpg" ]] || complain "the copy is still in its folder"
}

# Ends the application as the desktop's logout does and tells whether it quit cleanly.
quit_app() {
  kill -TERM "$app_pid" 2>/dev/null || return 1
  local status
  # A sanitizer build takes a few seconds to tear down on a loaded machine.
  for _ in $(seq 300); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    complain "the application was still running 30 seconds after SIGTERM"
    return 1
  fi
  wait "$app_pid" && status=0 || status=$?
  app_pid=""
  ((status == 0)) || complain "the application quit with status $status"
}

run_job() {
  local job=$1 started=$SECONDS name
  problem=""
  prepare_app_session
  # The session's own exit trap stops the application; this one also removes the fixtures.
  trap cleanup EXIT
  media="$session_root/media"
  work="$session_root/work"
  mkdir -p "$media" "$work"
  prepare_job "$job"
  for name in "${files[@]}"; do
    if [[ $name == "photo copy.jpg" ]]; then
      # The copy is the newer file, by its birth and by its modification, even on a file system
      # whose clock moves in steps of a few milliseconds.
      touch -d '2 hours ago' "$media/photo.jpg"
      sleep 0.05
      cp "$fixtures/photo.jpg" "$media/$name"
    else
      cp "$fixtures/$name" "$media/$name"
    fi
  done
  # The assistant may read only the folder the person granted, before the application starts.
  "$executable" --grant-folder "$media" >/dev/null

  local paths=() listed
  for name in "${files[@]}"; do
    # A subtitle is attached to its video, not added to the list.
    [[ $name == *.srt ]] || paths+=("$media/$name")
  done
  outputs=()
  if ! start_app "$executable" 2>"$work/start.err"; then
    complain "the application did not start: $(tail -c 3000 "$work/start.err")"
  elif listed=$(timeout 330 node "$here/first-job-client.mjs" "$record" "${request[@]}" "${paths[@]}" 2>"$work/client.err"); then
    mapfile -t outputs < <(printf '%s\n' "$listed" | sed '/^$/d' | awk '!seen[$0]++')
    kill -0 "$app_pid" 2>/dev/null || complain "the application ended after its job"
    quit_app || true
    if ((${#outputs[@]} > 0)) && ! "$strict_read" "${outputs[@]}" 2>"$work/strict.err"; then
      complain "a strict reader refused an output: $(cat "$work/strict.err")"
    fi
    eval "$check" || true
    compgen -G "$media/.brevlin-*" >/dev/null && complain "hidden files were left: $(ls -A "$media")"
    compgen -G "$TMPDIR/brevlin-*" >/dev/null && complain "temporary files were left: $(ls -A "$TMPDIR")"
  else
    complain "the job did not finish: $(tail -c 3000 "$work/client.err")"
  fi
  if [[ -n $problem ]]; then
    failures=$((failures + 1))
    printf 'FAIL %-15s %3d s\n%s' "$job" $((SECONDS - started)) "$problem" >&2
    echo "    the application's output:" >&2
    tail -n 60 "$session_root/app.log" | sed 's/^/      /' >&2
  else
    passes=$((passes + 1))
    printf 'ok   %-15s %3d s  %s\n' "$job" $((SECONDS - started)) "$(printf '%s ' "${outputs[@]##*/}")"
  fi
  stop_app
}

for job in "${jobs_to_run[@]}"; do
  run_job "$job"
done
echo "${#jobs_to_run[@]} first jobs in $SECONDS s"
echo "first_job: $passes passed, $failures failed"
((failures == 0))
