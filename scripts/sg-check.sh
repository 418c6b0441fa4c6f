#!/usr/bin/env bash
# Checks the burner's SG_IO back end against what the test suite cannot
# reach: devices of the kernel's own.
#
#   scripts/sg-check.sh scsi_debug [KILNARTOOL]
#       (root) loads the scsi_debug module as one CD device, checks that
#       `kilnartool drives` lists it on an "atapi" adapter, and unloads it.
#   scripts/sg-check.sh drive NODE [KILNARTOOL]
#       with a real recorder at NODE (/dev/sr0, /dev/sg1) and a blank
#       CD-R in it: sg_inq's vendor and product agree with `identify`,
#       `write-image --test` leaves the disc blank, a real burn of a small
#       genisoimage image is read back with isoinfo -l and compared with
#       cmp. The disc is written: use a CD-R that may be spent.
#
# KILNARTOOL defaults to the optimised build's. Each step prints `ok ...`
# or `FAILED ...`; the exit code is the number of failures.
set -uo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
failures=0
pass() { echo "ok $*"; }
fail() { echo "FAILED $*"; failures=$((failures + 1)); }

case "$mode" in
  scsi_debug)
    tool=${2:-build/release/bin/kilnartool}
    [[ $(id -u) == 0 ]] || { echo "scsi_debug needs root (modprobe)"; exit 1; }
    modprobe scsi_debug ptype=5 num_tgts=1 max_luns=1 || { echo "scsi_debug cannot be loaded here"; exit 1; }
    udevadm settle 2>/dev/null || sleep 2
    drives=$(TWL_HEADLESS=1 TWL_RECORDER=sg "$tool" drives)
    echo "$drives"
    if grep -q 'name "Linux   scsi_debug"' <<<"$drives"; then pass "drives lists the scsi_debug device"
    else fail "drives does not list the scsi_debug device"; fi
    adapters=$(TWL_HEADLESS=1 TWL_RECORDER=sg "$tool" adapters)
    if grep -q '"atapi" targets 2' <<<"$adapters"; then pass "adapters: atapi, 2 targets"
    else fail "adapters: $adapters"; fi
    modprobe -r scsi_debug
    ;;
  drive)
    node=${2:?a device node: /dev/sr0 or /dev/sgN}
    tool=${3:-build/release/bin/kilnartool}
    for program in sg_inq genisoimage isoinfo; do
      command -v "$program" >/dev/null || { echo "$program is missing: apt-get install sg3-utils genisoimage"; exit 1; }
    done
    export TWL_HEADLESS=1 TWL_RECORDER="sg:$node"
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT

    vendor=$(sg_inq "$node" | sed -n 's/^ *Vendor identification: *//p')
    product=$(sg_inq "$node" | sed -n 's/^ *Product identification: *//p')
    name=$("$tool" identify | sed -n 's/^name "\(.*\)"$/\1/p')
    if [[ $name == "$vendor"* && $name == *"$product" ]]; then pass "identify: $name"
    else fail "identify says \"$name\", sg_inq \"$vendor\" \"$product\""; fi

    mkdir -p "$work/tree"
    head -c 3000000 /dev/urandom >"$work/tree/random.bin"
    echo "sg check $(date -u)" >"$work/tree/readme.txt"
    genisoimage -quiet -J -r -o "$work/image.iso" "$work/tree"
    before=$("$tool" toc | grep -E '^(tracks|free-blocks)')
    if "$tool" write-image --test "$work/image.iso" >/dev/null; then pass "write-image --test"
    else fail "write-image --test"; fi
    after=$("$tool" toc | grep -E '^(tracks|free-blocks)')
    if [[ $before == "$after" ]]; then pass "the test write left the disc as it was"
    else fail "the test write changed the disc: $before / $after"; fi

    if "$tool" write-image "$work/image.iso" | tail -1 | grep -qx closed; then pass "write-image"
    else fail "write-image"; fi
    start=$("$tool" toc | sed -n 's/^last-session-start \([0-9]*\) .*/\1/p')
    "$tool" read-track 1 "$work/read.iso" || fail "read-track"
    if cmp -n "$(stat -c %s "$work/image.iso")" "$work/image.iso" "$work/read.iso"; then pass "the track reads back as the image"
    else fail "the track differs from the image"; fi
    if isoinfo -i "$work/read.iso" -l | grep -q RANDOM.BIN; then pass "isoinfo -l lists the files (session at $start)"
    else fail "isoinfo -l does not list the files"; fi
    ;;
  *)
    sed -n '2,18p' "$0"
    exit 2
    ;;
esac
exit "$failures"
