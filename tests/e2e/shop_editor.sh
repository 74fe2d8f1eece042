#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The administrator, end to end, as scripts/play sets one up: an account made and granted with the
# server's operator commands, its id given to the game. In a 1600 × 1000 window, clicked and typed
# into with xdotool at the canvas' coordinates doubled: log in → the saola → home → shop (buy, put
# on, buy) → placement editor → the saola's adult step-3 picture → glasses → dragged 15 to the
# right → saved. Checks that the backend's catalogue holds the moved placement. Screenshots go
# to the output folder, some also at 1000 × 625.
#
# usage: shop_editor.sh GAME SERVER SOURCE_DIR AUTHORITY_DIR OUTPUT_DIR
set -euo pipefail

# The local administrator, as scripts/play makes it, once the backend runs.
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
after_backend() {
  run_server() { "$server" --data "$work/server" --content "$source/server/data" "$@"; }
  admin_id=$(run_server create-user admin Administrator <<<"$password") || fail "create-user failed"
  run_server grant-admin admin >/dev/null || fail "grant-admin failed"
}
source "$(dirname "$0")/e2e_session.sh"
export BRACKENFOLD_E2E_ADMIN="$admin_id"
backend() {
  curl -s --cacert "$authority/tls/ca.crt" "$@"
}

# The administrator's saola and 20 coins, on the backend.
token=$(backend -H 'Content-Type: application/json' -d "{\"username\":\"admin\",\"password\":\"$password\"}" \
  "${BRACKENFOLD_E2E_BACKEND}users/login" | jq -r '.value.token')
[ -n "$token" ] && [ "$token" != null ] || fail "the administrator could not log in on the backend"
post() {
  backend -H 'Content-Type: application/json' -H "Authorization: Bearer $token" -d "$2" "${BRACKENFOLD_E2E_BACKEND}$1" >/dev/null
}
post pets/add '{"animalId":"saola","name":"Sao"}'
for _ in 1 2 3 4; do post users/add-coin '{"coin":5}'; done

# A shot at 1000 × 625 too, the window then set back.
small_shot() {
  xdotool windowsize --sync "$window" 1000 625
  sleep 2
  import -window root -crop 1000x625+0+0 +repage "$out/$1.png"
  xdotool windowsize --sync "$window" 1600 1000
  sleep 2
}
# Picks the entry starting with `text` from the drop-down at canvas point (x, y).
choose() {
  tap "$1" "$2"
  xdotool type --delay 80 "$3"
  xdotool key Return
  sleep 2
}
placement() {
  backend "${BRACKENFOLD_E2E_BACKEND}animals" \
    | jq -r '.value[] | select(.id == "saola") | .accessories[]
             | select(.accessory_id == "glass_1.png" and .animal_stage == 3 and .animal_stage_grow == 3)
             | "\(.x) \(.y) \(.width)"'
}

start_game
sleep 10
tap 340 283 # "Log in"
enter_text 173 225 admin
enter_text 576 340 "$password"
tap 734 446 # "Okay!"
sleep 6
tap 657 403 # the saola: its pet exists, so home
sleep 8
shot 10-home
on_home 10-home || fail "the administrator did not reach the home screen"

tap 57 112 # the shop
sleep 3
tap 515 92 # glasses: bought
tap 515 92 # put on
tap 615 92 # a hair clip: bought
sleep 3
shot 11-shop
small_shot 11-shop-1000x625

read -r x y width <<<"$(placement)"
[ -n "$x" ] || fail "the backend has no placement of the glasses on the adult saola"
tap 597 35 # the editor
sleep 3
choose 370 116 Sa  # the animal
choose 322 150 A   # the stage: Adult
choose 416 150 9   # the growth step
tap 515 92 # glasses
sleep 3
shot 12-editor-before-drag
# The glasses' middle on the preview (left 10, bottom 10 above the canvas' bottom, 250 wide).
height=$(awk -v w="$width" 'BEGIN { print w * 80 / 200 }')
from_x=$(awk -v x="$x" -v w="$width" 'BEGIN { printf "%d", (10 + x + w / 2) * 2 }')
from_y=$(awk -v y="$y" -v h="$height" 'BEGIN { printf "%d", (240 + y + h / 2) * 2 }')
xdotool mousemove --window "$window" "$from_x" "$from_y" mousedown 1
for step in 6 12 18 24 30; do
  xdotool mousemove --window "$window" $((from_x + step)) "$from_y"
  sleep 0.2
done
xdotool mouseup 1
sleep 1
tap 448 240 # save
sleep 4
shot 13-editor
small_shot 13-editor-1000x625

read -r moved_x moved_y _ <<<"$(placement)"
echo "e2e: glasses on the adult saola: x $x → $moved_x, y $y → $moved_y"
awk -v a="$moved_x" -v b="$x" 'BEGIN { d = a - b - 15; exit !(d < 0.01 && d > -0.01) }' \
  || fail "the saved x is $moved_x, not $x + 15"
awk -v a="$moved_y" -v b="$y" 'BEGIN { d = a - b; exit !(d < 0.01 && d > -0.01) }' \
  || fail "the saved y moved: $moved_y"

tap 770 30 # close the editor
sleep 2
tap 770 30 # close the shop
sleep 3
shot 14-home-wearing
small_shot 14-home-wearing-1000x625
echo "e2e: passed"
