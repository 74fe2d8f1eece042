// SPDX-License-Identifier: MIT
// Names of the animal pictures the backend serves and of the accessory pictures in the assets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bf {

inline constexpr int kPetPictureWidth = 250;          // logical width of a drawn pet picture
inline constexpr char kQuizFallbackPicture[] = "assets/images/image21.png";

// Growth step 0..3 within a stage: ages 0-2, 3-5, 6-8, 9 and above.
int growthStep(std::int64_t age);

// The avatar's picture-name suffix for an age: "", "1", "2" or "3". Ages above 10 and whole
// tens count as step 3, so an adult that keeps counting keeps its last picture.
std::string avatarSuffix(std::int64_t age);

// "Images/<kind>/<stage word>[_<step>].png" for a stage number (1 newborn, 2 teenager, anything
// else adult) and a step (0 none, 1, 2, anything else 3).
std::string animalPicturePath(std::string_view animalId, std::int64_t stage, std::int64_t step);

// "assets/v2_images/<accessory id>".
std::string accessoryAssetPath(std::string_view accessoryId);

} // namespace bf
