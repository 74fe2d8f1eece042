# SPDX-License-Identifier: MIT
# The steps both journeys share, sourced after e2e_session.sh: a backend serving the quiz
# catalogue beside this script (every question's only answer is right, so the first row always
# is), adopting a panda named Bamboo, answering until it is a teenager, buying and wearing the
# glasses, and comparing parts of two home screens. Places are canvas points (see tap).

# The game's content with the test's own catalogue (served by the session's backend).
prepare_content() {
  cp "$(dirname "$0")/quiz_catalogue.json" "$1/catalogue/animals.json"
  cp "$source/server/data/catalogue/placements.json" "$1/catalogue/"
  for folder in Images pages videos; do ln -s "$source/server/data/$folder" "$1/$folder"; done
}

# From the animal choice: the panda, named Bamboo; the game then goes home.
adopt_panda() {
  tap_settled 110 235 "$1-pet-name" # the panda
  enter_text 400 275 "Bamboo"
  tap 400 370 # "Okay!"
  home_shot "$1-home" || fail "no home screen after naming the pet"
}

# The quiz's progress bar: segment i (0 to 9) is filled when it is strong pink, empty when pale.
segment() {
  local colour r g b
  colour=$(pixel "$1" $(((320 + 46 * $2 + 23) * 2)) $((437 * 2)))
  IFS=, read -r r g b <<<"$colour"
  [ "$r" -gt 230 ] || return 2
  if [ "$g" -lt 170 ] && [ "$b" -lt 170 ]; then echo filled; else echo empty; fi
}

# Ten right answers from the home screen: the newborn becomes a teenager with 50 coins; back home.
answer_until_teenager() {
  tap 700 430 # "Game"
  shot "$1-quiz-start"
  tap 400 280 # the start button
  shot "$1-quiz"
  [ "$(segment "$1-quiz" 0)" = empty ] || fail "a newborn's first question shows a filled bar"
  for answer in $(seq 1 10); do
    tap 450 176 # the first answer row: right, then a second's pause before the next question
    if [ "$answer" = 5 ]; then
      shot "$1-quiz-half"
      for i in 0 1 2 3 4; do [ "$(segment "$1-quiz-half" "$i")" = filled ] || fail "after five answers segment $i is not filled"; done
      [ "$(segment "$1-quiz-half" 5)" = empty ] || fail "after five answers segment 5 is filled"
    fi
  done
  # Growing up is celebrated over the quiz for about two seconds; the bar shows again after it.
  local tries=0
  until shot "$1-quiz-teenager" && [ "$(segment "$1-quiz-teenager" 0)" = empty ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 10 ] || fail "a new teenager's bar is not empty"
    sleep 1
  done
  tap 765 64 # the quiz card's close icon
  home_shot "$1-home-teenager" || fail "closing the quiz did not go home"
}

# In the shop: the glasses bought (10 coins) and put on; back home, where the pet wears them.
buy_and_wear_glasses() {
  tap 57 112 3 # the shop
  tap 515 92 # the glasses: bought
  tap 515 92 # put on
  shot "$1-shop"
  tap 770 30 # close the shop
  home_shot "$1-home-wearing" || fail "closing the shop did not go home"
}

# How many pixels of a canvas rectangle (x y w h) differ between two shots.
differing_pixels() {
  local a=$1 b=$2 x=$(($3 * 2)) y=$(($4 * 2)) w=$(($5 * 2)) h=$(($6 * 2))
  convert "$out/$a.png" -crop "${w}x${h}+$x+$y" +repage "$work/crop-a.png"
  convert "$out/$b.png" -crop "${w}x${h}+$x+$y" +repage "$work/crop-b.png"
  compare -metric AE -fuzz 8% "$work/crop-a.png" "$work/crop-b.png" null: 2>&1 || true
}
# The pet (with what it wears), its name and the coins: the same in both shots.
same_home() {
  local pet name coins
  pet=$(differing_pixels "$1" "$2" 220 150 250 281)
  name=$(differing_pixels "$1" "$2" 30 20 250 50)
  coins=$(differing_pixels "$1" "$2" 100 90 130 45)
  echo "e2e: $1 vs $2: pet $pet, name $name, coins $coins pixels differ"
  [ "${pet%%.*}" -lt 400 ] && [ "${name%%.*}" -lt 50 ] && [ "${coins%%.*}" -lt 50 ]
}
