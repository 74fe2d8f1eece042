#!/usr/bin/env bash
# A player without account, end to end, as a player would do it: the real game (its e2e build) in
# a 1600 × 1000 window, clicked and typed into with xdotool at the canvas' coordinates doubled:
# "Play with out account" → name → an animal → the pet's name → home. Checks that the player and
# the pet are stored and that the home screen shows; then starts the game again and checks that
# it lands on the home screen at once. Screenshots go to the output folder.
#
# usage: play_without_account.sh GAME SERVER SOURCE_DIR AUTHORITY_DIR OUTPUT_DIR
# Needs an X display (scripts/test runs ctest under xvfb-run); skipped (77) without one.
set -euo pipefail

game=$1 server=$2 source=$3 authority=$4 out=$5
source "$(dirname "$0")/e2e_session.sh"

# Opens the input sheet at canvas point (x, y), types the text and closes it with Enter.
enter_text() {
  tap "$1" "$2"
  sleep 1
  xdotool type --delay 40 "$3"
  xdotool key Return
  sleep 2
}
# The colour of window pixel (x, y) of a screenshot, as "r,g,b".
pixel() {
  convert "$out/$1.png" -format "%[fx:int(255*u.p{$2,$3}.r)],%[fx:int(255*u.p{$2,$3}.g)],%[fx:int(255*u.p{$2,$3}.b)]" info:
}
stored() {
  sqlite3 "$store" "SELECT value FROM entries WHERE key = '$1'"
}
# Waits until a stored key holds something.
wait_stored() {
  for _ in $(seq 1 200); do
    [ -f "$store" ] && [ -n "$(stored "$1" 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  return 1
}
# The home screen shows when the Game button's yellow is where it belongs (canvas 700, 430).
on_home() {
  local colour r g b
  colour=$(pixel "$1" 1400 860)
  IFS=, read -r r g b <<<"$colour"
  echo "e2e: $1 at the Game button: $colour"
  [ "$r" -gt 220 ] && [ "$g" -gt 170 ] && [ "$b" -lt 120 ]
}

start_game
sleep 10 # the start route fetches the catalogue, then shows the welcome screen
shot 01-welcome

tap 400 351 # "Play with out account"
shot 02-play-without-account
enter_text 400 331 "Mai Anh"
tap 400 473 # "Okay!"
shot 03-choose-animal
[ -z "$(stored StorageType.User 2>/dev/null || true)" ] || fail "the player was stored before the pet was named"

tap 110 235 # the panda
shot 04-pet-name
enter_text 400 275 "Bamboo"
tap 400 370 # "Okay!"
wait_stored StorageType.MyPet || fail "the pet was not stored"
sleep 8 # the start route, then the home screen and its pet picture
shot 05-home

user=$(stored StorageType.User)
pet=$(stored StorageType.MyPet)
echo "e2e: stored user $user"
echo "e2e: stored pet $pet"
grep -q '"fullName":"Mai Anh"' <<<"$user" || fail "stored user: $user"
grep -q '"token":null' <<<"$user" || fail "the player without account has a token: $user"
grep -q '"animalId":"panda"' <<<"$pet" || fail "stored pet: $pet"
grep -q '"name":"Bamboo"' <<<"$pet" || fail "stored pet: $pet"
grep -q '"stage":"Newborn"' <<<"$pet" || fail "stored pet: $pet"
on_home 05-home || fail "the home screen is not showing"

# A new start goes straight home.
stop_game
start_game
sleep 12
shot 06-home-after-restart
on_home 06-home-after-restart || fail "a restart did not land on the home screen"
echo "e2e: passed"
