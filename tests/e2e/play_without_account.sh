#!/usr/bin/env bash
# A player without account, end to end, as a player would do it: the real game (its e2e build) in
# a 1600 × 1000 window, clicked and typed into with xdotool at the canvas' coordinates doubled:
# "Play with out account" → name → an animal → the pet's name → home. Checks that the player and
# the pet are stored and that the home screen shows; then starts the game again and checks that
# it lands on the home screen at once. Screenshots go to the output folder.
#
# usage: play_without_account.sh GAME SERVER SOURCE_DIR AUTHORITY_DIR OUTPUT_DIR
set -euo pipefail

source "$(dirname "$0")/e2e_session.sh"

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
