#!/usr/bin/env bash
# A player without account, end to end, as a player would do it: the real game (its e2e build) in
# a 1600 × 1000 window, clicked and typed into with xdotool at the canvas' coordinates doubled:
# "Play with out account" → name → an animal → the pet's name → home. Checks that the player and
# the pet are stored and that the home screen shows; then starts the game again and checks that
# it lands on the home screen at once. Then the quiz: twelve right answers grow the newborn into
# a teenager at age 2 with 60 coins; after another start the quiz's bar still shows those two
# answers and the store still holds all three. Screenshots go to the output folder.
#
# The backend serves quiz_catalogue.json beside this script: every question has one answer, the
# right one, so the first answer row is always right.
#
# usage: play_without_account.sh GAME SERVER SOURCE_DIR AUTHORITY_DIR OUTPUT_DIR
# Needs an X display (scripts/test runs ctest under xvfb-run); skipped (77) without one.
set -euo pipefail

game=$1 server=$2 source=$3 authority=$4 out=$5
# The game's content with the test's own catalogue (served by the session's backend).
prepare_content() {
  cp "$(dirname "$0")/quiz_catalogue.json" "$1/catalogue/animals.json"
  cp "$source/server/data/catalogue/placements.json" "$1/catalogue/"
  for folder in Images pages videos; do ln -s "$source/server/data/$folder" "$1/$folder"; done
}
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

# The quiz's progress bar: segment i (0 to 9) is filled when it is strong pink.
segment_filled() {
  local colour r g b
  colour=$(pixel "$1" $(((320 + 46 * $2 + 23) * 2)) $((437 * 2)))
  IFS=, read -r r g b <<<"$colour"
  [ "$r" -gt 230 ] && [ "$g" -lt 170 ] && [ "$b" -lt 170 ]
}
segment_empty() {
  local colour r g b
  colour=$(pixel "$1" $(((320 + 46 * $2 + 23) * 2)) $((437 * 2)))
  IFS=, read -r r g b <<<"$colour"
  [ "$r" -gt 230 ] && [ "$g" -gt 185 ] && [ "$b" -gt 185 ]
}
open_quiz() {
  tap 700 430 # "Game"
  shot "$1-start"
  tap 400 280 # the start button
  shot "$1"
}

open_quiz 07-quiz
segment_empty 07-quiz 0 || fail "a newborn's first question shows a filled bar"
for answer in $(seq 1 12); do
  tap 450 176 # the first answer row: right, then a second's pause before the next question
  [ "$answer" = 5 ] && shot 08-quiz-half
done
shot 09-quiz-teenager
pet=$(stored StorageType.MyPet)
user=$(stored StorageType.User)
echo "e2e: after twelve answers: $pet / $user"
grep -q '"age":2,"stage":"Teenager"' <<<"$pet" || fail "the pet did not grow into a teenager of age 2: $pet"
grep -q '"coin":60' <<<"$user" || fail "twelve right answers did not earn 60 coins: $user"
for i in 0 1 2 3 4; do segment_filled 08-quiz-half "$i" || fail "after five answers segment $i is not filled"; done
segment_empty 08-quiz-half 5 || fail "after five answers segment 5 is filled"

# Another start keeps the coins, the age and the stage.
stop_game
start_game
sleep 12
shot 10-home-after-quiz
on_home 10-home-after-quiz || fail "a restart after the quiz did not land on the home screen"
[ "$(stored StorageType.MyPet)" = "$pet" ] || fail "the pet changed over a restart: $(stored StorageType.MyPet)"
[ "$(stored StorageType.User)" = "$user" ] || fail "the player changed over a restart: $(stored StorageType.User)"
open_quiz 11-quiz-after-restart
segment_filled 11-quiz-after-restart 1 || fail "after a restart the quiz forgot the teenager's two answers"
segment_empty 11-quiz-after-restart 2 || fail "after a restart the quiz shows more than two answers"
echo "e2e: passed"
