#!/usr/bin/env bash
# The player's mixed soak, not part of CI: WAV, Ogg, AVI, OGV, PNG and JPEG
# files, made here with sox, gst-launch-1.0 and ImageMagick, in one looping
# playlist, played by the optimised build with the tests' WAV player and
# viewer-window provider (as TWL_TEST_PLAYER=1 TWL_TEST_VIEWER=1 ./run.sh
# builds it), headless and without sound, for MINUTES (15 when not given),
# pictures 300 ms each. Every 30 s it prints the player's resident size
# ("SECONDS RSS_KB PASS"), and at the end the smallest and largest size
# after the first pass, their difference and the first and last of those
# samples: what the player keeps for each file it played shows there as
# growth. The registry, the desktop folder and the media live in a
# temporary folder, removed at the end.
# Usage: scripts/soak.sh [MINUTES [FILES_PER_KIND]] (55 of each kind, 330
# files, when not given).
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-15}
per_kind=${2:-55}

scripts/deps.sh build
source scripts/build-tools.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTWL_TESTS=OFF -DTWL_TEST_PLAYER=ON -DTWL_TEST_VIEWER=ON \
  "${twl_build_tools[@]}" >/dev/null
twl_build "$build" >/dev/null

work=$(mktemp -d)
pid=
finish() {
  [[ -n $pid ]] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

media=$work/media
mkdir -p "$media"
list=$work/soak.m3u
: >"$list"
for ((i = 0; i < per_kind; ++i)); do
  sox -n -r 22050 -b 16 -c 2 "$media/tone-$i.wav" synth 1 sine $((300 + 7 * i))
  sox -n -r 22050 -c 2 "$media/tone-$i.ogg" synth 1 sine $((500 + 7 * i))
  gst-launch-1.0 -q videotestsrc num-buffers=25 pattern=$((i % 20)) ! video/x-raw,width=160,height=120,framerate=25/1 \
    ! jpegenc ! avimux ! filesink location="$media/clip-$i.avi" >/dev/null
  gst-launch-1.0 -q videotestsrc num-buffers=25 pattern=$((i % 20)) ! video/x-raw,width=160,height=120,framerate=25/1 \
    ! theoraenc ! oggmux ! filesink location="$media/clip-$i.ogv" >/dev/null
  convert -size 320x240 -seed "$i" plasma: -depth 8 "$media/picture-$i.png"
  convert -size 320x240 -seed "$((i + 1000))" plasma: -quality 90 "$media/picture-$i.jpg"
  for file in tone-$i.wav tone-$i.ogg clip-$i.avi clip-$i.ogv picture-$i.png picture-$i.jpg; do
    echo "$media/$file" >>"$list"
  done
done
files=$(wc -l <"$list")
first=$(head -n 1 "$list")

export TWL_HEADLESS=1 TWL_SOUND_SINK=null TWL_REGISTRY=$work/registry.sqlite TWL_DESKTOP=$work/desktop
# A first registry write makes the database; then each picture's display
# time, 300 ms, as Pictolan's dialog stores it (a DWORD in its data key).
"$build/bin/twltool" burner --install "$PWD/$build/bin/kilnar" >/dev/null
key_path="WITH RECURSIVE paths(id, path) AS (SELECT id, name FROM reg_keys WHERE parent = 0 UNION ALL
  SELECT k.id, p.path || '\\' || k.name FROM reg_keys k JOIN paths p ON k.parent = p.id)"
parent='HKEY_CURRENT_USER\Software'
for name in Velbrook 'Velbrook Tunewell' PluginData Pictolan; do
  sqlite3 "$TWL_REGISTRY" "$key_path INSERT OR IGNORE INTO reg_keys(parent, name, folded)
    SELECT id, '$name', upper('$name') FROM paths WHERE path = '$parent';"
  parent="$parent\\$name"
done
sqlite3 "$TWL_REGISTRY" "$key_path INSERT OR REPLACE INTO reg_values(key, name, folded, type, data)
  SELECT id, 'DisplayTime', 'DISPLAYTIME', 4, X'2C010000' FROM paths WHERE path = '$parent';"
[[ $(sqlite3 "$TWL_REGISTRY" "SELECT hex(data) FROM registry WHERE name = 'DisplayTime'") == 2C010000 ]] ||
  { echo "soak: the display time could not be stored" >&2; exit 1; }

program=$build/bin
log=$program/Log.txt
rm -f "$log"
echo "soak: $files files ($per_kind of each kind), $minutes minutes" >&2
"$program/twl" -p -l "$list" >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!
# The playlist's own switches replace those of the command line, so the
# loop is handed to the running player by a second start once the list
# plays.
for ((wait = 0; wait < 600; ++wait)); do
  grep -q -F "playing 'file://$first'" "$log" 2>/dev/null && break
  sleep 0.1
done
if "$program/twl" -o >/dev/null 2>&1 || [[ $? != 1 ]]; then
  echo "soak: the loop could not be handed to the player" >&2
  exit 1
fi

# The pass a sample falls in: how often the first file has started.
passes() { grep -a -c -F "playing 'file://$first'" "$log" 2>/dev/null || true; }
samples=()
end=$((SECONDS + minutes * 60))
start=$SECONDS
while ((SECONDS < end)); do
  sleep 30
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "soak: the player ended early" >&2
    tail -n 20 "$work/stderr.txt" >&2
    exit 1
  fi
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  pass=$(passes)
  echo "$((SECONDS - start)) $rss $pass"
  samples+=("$pass $rss")
done
kill -TERM "$pid"
wait "$pid" || true
pid=

# After the first pass: from the samples taken once the second has begun.
printf '%s\n' "${samples[@]}" | awk '$1 >= 2 { if (n == 0) first = $2; last = $2
    if (n == 0 || $2 < low) low = $2; if (n == 0 || $2 > high) high = $2; n++ }
  END { if (n == 0) { print "no sample after the first pass: run longer"; exit 1 }
        printf "after the first pass: %d samples, smallest %d kB, largest %d kB, spread %d kB, first %d kB, last %d kB\n",
          n, low, high, high - low, first, last }'
