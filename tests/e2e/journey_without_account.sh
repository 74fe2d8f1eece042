#!/usr/bin/env bash
# A player without account, end to end, as a child would play: the real game (its e2e build) in a
# 1600 × 1000 window, clicked and typed into with xdotool at the canvas' coordinates doubled.
# "Play with out account" → a name → the panda → its name → home; the game started again lands
# home at once; ten right answers make the newborn a teenager with 50 coins; the glasses bought
# and put on show on the home screen. Then the game is closed and opened again: the player, the
# pet (age, stage), the coins and the worn glasses are all still there, on screen and in the
# store. Screenshots of each step go to the output folder.
#
# usage: journey_without_account.sh GAME SERVER SOURCE_DIR AUTHORITY_DIR OUTPUT_DIR
# Needs an X display (scripts/test runs ctest under xvfb-run); skipped (77) without one.
set -euo pipefail

game=$1 server=$2 source=$3 authority=$4 out=$5
source "$(dirname "$0")/journey_steps.sh"
source "$(dirname "$0")/e2e_session.sh"

start_game
sleep 8 # the start route fetches the catalogue, then shows the welcome screen
settle 01-welcome

tap_settled 400 351 02-play-without-account # "Play with out account"
enter_text 400 331 "Mai Anh"
tap_settled 400 473 03-choose-animal # "Okay!"
[ -z "$(stored StorageType.User 2>/dev/null || true)" ] || fail "the player was stored before the pet was named"

adopt_panda 04
wait_stored StorageType.MyPet || fail "the pet was not stored"
user=$(stored StorageType.User)
pet=$(stored StorageType.MyPet)
echo "e2e: stored user $user"
echo "e2e: stored pet $pet"
grep -q '"fullName":"Mai Anh"' <<<"$user" || fail "stored user: $user"
grep -q '"token":null' <<<"$user" || fail "the player without account has a token: $user"
grep -q '"animalId":"panda"' <<<"$pet" || fail "stored pet: $pet"
grep -q '"name":"Bamboo"' <<<"$pet" || fail "stored pet: $pet"
grep -q '"stage":"Newborn"' <<<"$pet" || fail "stored pet: $pet"

# A new start goes straight home.
stop_game
start_game
home_shot 05-home-after-restart || fail "a restart did not land on the home screen"

answer_until_teenager 06
pet=$(stored StorageType.MyPet)
user=$(stored StorageType.User)
echo "e2e: after ten answers: $pet / $user"
grep -q '"age":0,"stage":"Teenager"' <<<"$pet" || fail "ten right answers did not make a teenager: $pet"
grep -q '"coin":50' <<<"$user" || fail "ten right answers did not earn 50 coins: $user"

buy_and_wear_glasses 07
pet=$(stored StorageType.MyPet)
user=$(stored StorageType.User)
grep -q '"accessoriesBind":\[{"accessory_id":"glass_1.png"}\]' <<<"$pet" || fail "the glasses are not worn: $pet"
grep -q '"coin":40' <<<"$user" || fail "the glasses did not cost 10 coins: $user"
[ "$(differing_pixels 06-home-teenager 07-home-wearing 220 150 250 281)" -gt 200 ] \
  || fail "the home screen's pet looks the same with the glasses on"

# Closed and opened again: everything kept, the glasses on the pet included.
stop_game
start_game
home_shot 08-home-after-reopening || fail "reopening did not land on the home screen"
[ "$(stored StorageType.MyPet)" = "$pet" ] || fail "the pet changed over a restart: $(stored StorageType.MyPet)"
[ "$(stored StorageType.User)" = "$user" ] || fail "the player changed over a restart: $(stored StorageType.User)"
same_home 07-home-wearing 08-home-after-reopening || fail "the home screen after reopening differs"
tap 700 430 # "Game"
tap 400 280 # the start button
shot 09-quiz-after-reopening
[ "$(segment 09-quiz-after-reopening 0)" = empty ] || fail "after reopening the teenager's bar is not empty"
echo "e2e: passed"
