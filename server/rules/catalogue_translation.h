// SPDX-License-Identifier: MIT
// A kind's texts in another language, laid over the kind as seeded in English: the name, the
// information and the words of every question and answer change; the levels, which answer is
// right, the videos and the placements stay shared.
#pragma once

#include <optional>
#include <string>

#include "objects/data_animal.h"

namespace bf::server {

// None when `translated` words exactly the kind `english` is: the same id, levels, questions
// and answers, the same answers right, and no text left empty.
std::optional<std::string> translationProblem(const DataAnimal& english, const DataAnimal& translated);

// `english` with the texts of `translated`, which must have no translationProblem.
DataAnimal withTranslatedTexts(const DataAnimal& english, const DataAnimal& translated);

} // namespace bf::server
