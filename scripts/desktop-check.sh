#!/usr/bin/env bash
# Runs `twl` on an Xvfb of its own with openbox and checks its main window
# from outside, as a user's desktop sees it: one real window at the place
# the program gives it, shaped by the skin's mask, showing exactly what the
# program's snapshot (SIGUSR1) shows; a drag by its caption moves it, and
# the place stored at exit ("MainWindow_WindowRect") is where it went; a
# hover changes a button's picture, and the picture goes when the pointer
# leaves the window, straight or while a menu holds it. A first start's
# three questions are answered (updates, file extensions, the
# introduction); the update question stands above the main window, and
# after a click on it the program's screen shows each window's own
# picture. The PlayList Manager's first use asks its own introduction
# question; once it is answered the manager is the active window and its
# list takes the wheel. Usage: scripts/desktop-check.sh
# [PROGRAM_FOLDER] (default build/release/bin). Prints one line per check
# and exits non-zero when one fails.
set -uo pipefail
bin=$(realpath "${1:-build/release/bin}")
work=$(mktemp -d)
chmod 700 "$work"
mkdir -p "$work/desktop" "$work/snap"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; wait "${pids[i]}" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -br 2>/dev/null)
pids+=($!)
read -r number <&3
export DISPLAY=":$number" TWL_DESKTOP="$work/desktop" TWL_REGISTRY="$work/registry.sqlite" \
  XDG_RUNTIME_DIR="$work" TWL_SOUND_SINK=null TWL_SNAPSHOT_DIR="$work/snap"
# No session bus: Qt would otherwise try to start one for its accessibility bridge.
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset TWL_HEADLESS WAYLAND_DISPLAY
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
"$bin/twl" >"$work/twl.out" 2>&1 &
twl=$!
pids+=($twl)

failed=0
check() { # name, then a command that succeeds when the check holds
  local name=$1
  shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failed=1; fi
}
wait_for() { for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done; return 1; }

main=""
find_main() { main=$(xdotool search --onlyvisible --class twl 2>/dev/null | head -1); [[ -n $main ]]; }
check "the main window is mapped" wait_for find_main
[[ -n $main ]] || exit 1
geometry() { # [WINDOW]: x y width height, the main window by default
  xwininfo -id "${1:-$main}" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}'
}

snapshot() { # the program's own picture of its main window, taken now
  local before
  before=$(ls "$work/snap" | grep -c '^MainWindow-')
  kill -USR1 "$twl"
  wait_for bash -c "[[ \$(ls '$work/snap' | grep -c '^MainWindow-') -gt $before ]]"
  # The texts come after the pictures: once they are there, all are whole.
  wait_for test -f "$work/snap/tray-$((before + 1)).txt"
  ls -t "$work/snap"/MainWindow-*.png | head -1
}
# Whether the model's screen (screen-N.png of the latest snapshot) shows
# the pictures of the model's window NAME (NAME-N.png) at X Y inside its
# shape (pixels the snapshot leaves black are outside it).
screen_shows() {
  local name=$1 x=$2 y=$3 n
  n=$(basename "$(ls -t "$work/snap"/MainWindow-*.png | head -1)" .png)
  n=${n#MainWindow-}
  local model="$work/snap/$name-$n.png"
  [[ -f $model ]] || return 1
  local size
  size=$(identify -format '%wx%h' "$model")
  convert "$work/snap/screen-$n.png" -crop "$size+$x+$y" +repage "$work/part.png"
  convert "$model" -fill white +opaque black "$work/mask.png"
  convert "$work/part.png" "$work/mask.png" -compose Multiply -composite "$work/inside.png"
  [[ $(compare -metric AE "$work/inside.png" "$model" null: 2>&1) == 0 ]]
}

# The middle of the control of window NAME that shows TEXT, from the latest
# snapshot's text of that window ("control ID X Y W H FLAGS TEXT" lines).
control_at=""
find_control() { # NAME TEXT
  snapshot >/dev/null
  local text
  text=$(ls -t "$work/snap/$1"-*.txt 2>/dev/null | head -1)
  [[ -n $text ]] || return 1
  control_at=$(awk -v label="$2" '$1 == "control" {
      t = $0
      for (i = 0; i < 7; i++) sub(/^[^ ]+ /, "", t)
      if (t == label) { print $3 + int($5 / 2), $4 + int($6 / 2); exit }
    }' "$text")
  [[ -n $control_at ]]
}
shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
gone() { ! shown "$1"; }
# Answers the question titled TITLE (window NAME) with its button TEXT.
answer() { # TITLE NAME TEXT
  check "a first start asks \"${1//\\/}\"" wait_for shown "$1"
  check "which has the button \"$3\"" wait_for find_control "$2" "$3"
  [[ -n $control_at ]] && xdotool mousemove $control_at click 1
  check "the answer closes it" wait_for gone "$1"
}

stacked_above() { # upper lower: upper is stacked above lower
  local order
  order=$(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | while read -r id; do printf '%d\n' "$id"; done)
  [[ $(grep -nx "$1" <<<"$order" | cut -d: -f1) -gt $(grep -nx "$2" <<<"$order" | cut -d: -f1) ]]
}

# A first start (the registry is new) asks first whether to check for
# updates, in a box owned by the main window: it must stand above it.
box=""
find_box() { box=$(xdotool search --onlyvisible --name '^Automatically check for updates\?$' 2>/dev/null | head -1); [[ -n $box ]]; }
check "a first start asks the update question" wait_for find_box
if [[ -n $box ]]; then
  check "the question stands above the main window" wait_for stacked_above "$box" "$main"
  read -r bx by bw bh < <(geometry "$box")
  centre_is_box() {
    snapshot >/dev/null
    local n
    n=$(basename "$(ls -t "$work/snap"/AuxMessageBox-*.png | head -1)" .png)
    [[ $(convert "$work/snap/$n.png" -crop "1x1+$((bw / 2))+$((bh / 2))" -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]*') == \
       $(import -window root -crop "1x1+$((bx + bw / 2))+$((by + bh / 2))" -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]*') ]]
  }
  check "the box's centre on the screen is the box's own picture" wait_for centre_is_box
  # A click on the box beside the main window, then the answer "no".
  xdotool mousemove $((bx + 20)) $((by + bh / 2)) click 1
  sleep 0.5
  box_whole() { snapshot >/dev/null && screen_shows AuxMessageBox "$bx" "$by"; }
  check "after a click on it the screen shows the box's whole picture" wait_for box_whole
  xdotool mousemove $((bx + bw * 71 / 100)) $((by + bh * 84 / 100)) click 1
  box_gone() { ! xdotool search --onlyvisible --name '^Automatically check for updates\?$' >/dev/null 2>&1; }
  check "the answer closes the box" wait_for box_gone
fi

# Then which file extensions to associate with the player; Cancel keeps
# them as they are.
answer "File extension registration" FileExtensionDialog "Cancel"

# Last, whether to introduce the main window; "No" leaves the question to
# each other window's first use.
answer "Quick introduction\\?" AuxMessageBox "No"

read -r x y w h < <(geometry)
check "it is shaped by the skin's mask" bash -c "xwininfo -shape -id $main | grep -q 'Window shape extents:  ${w}x${h}+0+0'"
main_whole() { snapshot >/dev/null && screen_shows MainWindow "$x" "$y"; }
check "the screen shows the main window's own picture" wait_for main_whole
same_inside_shape() {
  local model real="$work/real.png"
  model=$(snapshot)
  import -window "$main" "$real"
  convert "$model" -fill white +opaque black "$work/mask.png"
  convert "$real" "$work/mask.png" -compose Multiply -composite "$work/inside.png"
  [[ $(compare -metric AE "$work/inside.png" "$model" null: 2>&1) == 0 ]]
}
check "the real window shows the snapshot's pixels inside the shape" wait_for same_inside_shape

# A drag by the caption strip (the top rows, away from the buttons at its right).
xdotool mousemove $((x + 60)) $((y + 6)) mousedown 1 mousemove $((x + 90)) $((y + 30)) \
  mousemove $((x + 130)) $((y + 50)) mousemove $((x + 160)) $((y + 66)) mouseup 1
moved() { [[ $(geometry) == "$((x + 100)) $((y + 60)) $w $h" ]]; }
check "a drag in the move area moves the real window" wait_for moved
read -r x y w h < <(geometry)

xdotool mousemove 1000 760
sleep 0.5
import -window "$main" "$work/away.png"
xdotool mousemove $((x + 48)) $((y + 73))
hovered() { import -window "$main" "$work/over.png"; [[ $(compare -metric AE "$work/away.png" "$work/over.png" null: 2>&1) != 0 ]]; }
check "a hover changes a button's picture" wait_for hovered
check "and the real window still shows the snapshot" wait_for same_inside_shape

# The hover picture goes when the pointer leaves the button's window, straight
# from the button or while a menu opened from it holds the pointer.
looks_away() { import -window "$main" "$work/now.png"; [[ $(compare -metric AE "$work/away.png" "$work/now.png" null: 2>&1) == 0 ]]; }
xdotool mousemove 1000 760
check "leaving the window straight from a button drops its hover" wait_for looks_away
menu_at=""
find_menu_button() { # the middle of the main window's Menu button (control 13)
  snapshot >/dev/null
  menu_at=$(awk '$1 == "control" && $2 == 13 { print $3 + int($5 / 2), $4 + int($6 / 2); exit }' \
    "$(ls -t "$work/snap"/MainWindow-*.txt | head -1)")
  [[ -n $menu_at ]]
}
check "the main window has a Menu button" find_menu_button
if [[ -n $menu_at ]]; then
  visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
  before=$(visible_windows)
  xdotool mousemove $menu_at click 1
  menu_shown() { [[ $(visible_windows) -gt $before ]]; }
  check "a click on the Menu button shows its menu" wait_for menu_shown
  xdotool mousemove 1000 760 key Escape
  check "after its menu, dismissed with the pointer away, the Menu button is not hovered" wait_for looks_away
fi

# A window's first use asks whether to introduce it, modally over it; once
# answered the window is the desktop's active one, above the main window,
# and the wheel over its list scrolls the list. The manager's list holds
# sixty files, handed to the running player by a second start.
mkdir -p "$work/music"
python3 - "$work/music" <<'PY'
import sys, wave
for i in range(60):
    with wave.open(f"{sys.argv[1]}/tone{i:02d}.wav", "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000); w.writeframes(b"\0\0" * 80)
PY
"$bin/twl" "$work"/music/*.wav >/dev/null 2>&1
rows() { snapshot >/dev/null; grep -c '^  row' "$(ls -t "$work/snap"/PlayListEditor-*.txt 2>/dev/null | head -1)" 2>/dev/null; }
# The list the last run left in the program folder comes first.
listed() { [[ $(rows) -ge 60 ]]; }
xdotool mousemove $((x + 60)) $((y + 6)) click 1
xdotool key alt+p
check "Alt+P opens the PlayList Manager, which asks \"Quick introduction?\"" wait_for shown "Quick introduction\\?"
check "the manager lists the sixty files" wait_for listed
xdotool key Escape
check "\"No\" (Escape) closes the question" wait_for gone "Quick introduction\\?"
manager=""
manager_active() {
  manager=$(xdotool search --onlyvisible --class twl 2>/dev/null | grep -vx "$main" | head -1)
  [[ -n $manager && $(xdotool getactivewindow 2>/dev/null) == "$manager" ]]
}
check "the manager is then the active window" wait_for manager_active
[[ -n $manager ]] && check "and stands above the main window" wait_for stacked_above "$manager" "$main"
list_rect() { awk '$1 == "child" && $3 == "SysListView32" { print $4, $5, $6, $7; exit }' "$(ls -t "$work/snap"/PlayListEditor-*.txt | head -1)"; }
snapshot >/dev/null
read -r lx ly lw lh < <(list_rect)
top_y=$(awk '$1 == "row" && $2 == 0 { print $4; exit }' "$(ls -t "$work/snap"/PlayListEditor-*.txt | head -1)")
top_row() { snapshot >/dev/null; awk -v y="$top_y" '$1 == "row" && $4 == y { print $2; exit }' "$(ls -t "$work/snap"/PlayListEditor-*.txt | head -1)"; }
xdotool mousemove $((lx + lw / 2)) $((ly + lh / 2))
for _ in 1 2 3 4 5 6; do xdotool click 5; done
scrolled() { [[ $(top_row) == 18 ]]; }
check "six wheel notches over its list scroll it to row 18" wait_for scrolled

kill -TERM "$twl"
wait "$twl"
stored=$(sqlite3 "$TWL_REGISTRY" "select hex(data) from registry where name = 'MainWindow_WindowRect'")
le() { printf '%02X%02X%02X%02X' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
check "the stored MainWindow_WindowRect is the new place" [ "$stored" == "$(le "$x")$(le "$y")$(le "$w")$(le "$h")" ]
exit $failed
