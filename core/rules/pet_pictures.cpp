// SPDX-License-Identifier: MIT
#include "rules/pet_pictures.h"

namespace bf {

// Thresholds are tested from the highest down, so each test needs only a lower bound; a negative
// age ends at step 0.
int growthStep(std::int64_t age)
{
    if (age >= 9)
        return 3;
    if (age >= 6)
        return 2;
    if (age >= 3)
        return 1;
    return 0;
}

std::string avatarSuffix(std::int64_t age)
{
    // The remainder in C++ takes the sign of the age, so 10 is added and the remainder taken again
    // to land in 0..9: age -3 gives 7.
    const std::int64_t r = ((age % 10) + 10) % 10;
    // Age 10 has remainder 0 and would otherwise get the first picture; the age > 0 test leaves
    // that picture to age 0.
    if (age > 10 || (r == 0 && age > 0))
        return "3";
    if (r <= 2)
        return "";
    if (r <= 5)
        return "1";
    if (r <= 8)
        return "2";
    return "3";
}

std::string animalPicturePath(std::string_view animalId, std::int64_t stage, std::int64_t step)
{
    const char* stageWord = stage == 1 ? "newborn" : stage == 2 ? "teenager" : "adult";
    const char* stepText = step == 0 ? "" : step == 1 ? "_1" : step == 2 ? "_2" : "_3";
    return "Images/" + std::string(animalId) + "/" + stageWord + stepText + ".png";
}

std::string accessoryAssetPath(std::string_view accessoryId)
{
    return "assets/v2_images/" + std::string(accessoryId);
}

} // namespace bf
