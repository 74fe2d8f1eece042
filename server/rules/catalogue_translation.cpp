// SPDX-License-Identifier: MIT
#include "rules/catalogue_translation.h"

namespace bf::server {

std::optional<std::string> translationProblem(const DataAnimal& english, const DataAnimal& translated)
{
    if (translated.id != english.id)
        return "it translates " + translated.id + ", not " + english.id;
    if (translated.name.empty() || translated.info.empty())
        return "its name or information is empty";
    if (translated.questions.size() != english.questions.size())
        return "it has " + std::to_string(translated.questions.size()) + " levels, not "
            + std::to_string(english.questions.size());
    for (std::size_t l = 0; l < english.questions.size(); ++l) {
        const LevelsBean& level = english.questions[l];
        const LevelsBean& words = translated.questions[l];
        const std::string where = "level " + std::to_string(l + 1);
        if (words.level_name != level.level_name)
            return where + " is named " + words.level_name + ", not " + level.level_name;
        if (words.questions.size() != level.questions.size())
            return where + " has " + std::to_string(words.questions.size()) + " questions, not "
                + std::to_string(level.questions.size());
        for (std::size_t q = 0; q < level.questions.size(); ++q) {
            const QuestionsBean& question = level.questions[q];
            const QuestionsBean& asked = words.questions[q];
            const std::string at = where + ", question " + std::to_string(q + 1);
            if (asked.q.empty())
                return at + " is empty";
            if (asked.as.size() != question.as.size())
                return at + " has " + std::to_string(asked.as.size()) + " answers, not "
                    + std::to_string(question.as.size());
            for (std::size_t a = 0; a < question.as.size(); ++a) {
                if (asked.as[a].a.empty())
                    return at + ", answer " + std::to_string(a + 1) + " is empty";
                if (asked.as[a].c != question.as[a].c)
                    return at + ", answer " + std::to_string(a + 1) + " is "
                        + (question.as[a].c ? "right" : "wrong") + " in English";
            }
        }
    }
    return std::nullopt;
}

DataAnimal withTranslatedTexts(const DataAnimal& english, const DataAnimal& translated)
{
    DataAnimal out = english;
    out.name = translated.name;
    out.info = translated.info;
    for (std::size_t l = 0; l < out.questions.size(); ++l) {
        for (std::size_t q = 0; q < out.questions[l].questions.size(); ++q) {
            QuestionsBean& question = out.questions[l].questions[q];
            const QuestionsBean& words = translated.questions[l].questions[q];
            question.q = words.q;
            for (std::size_t a = 0; a < question.as.size(); ++a)
                question.as[a].a = words.as[a].a;
        }
    }
    return out;
}

} // namespace bf::server
