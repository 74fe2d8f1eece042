// The animal catalogue: kinds seeded from the content folder, their texts in other languages,
// placements edited by the administrator, and the encoded answers of "animals" (one for each
// language), rebuilt only when something changes, through this instance or through another one
// on the same database.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "objects/data_animal.h"

namespace bf::server {

class Connection;
class Database;

// Stores one valid placement, replacing the one for the same accessory, kind, stage and step;
// a replaced placement moves to the end of its kind's list, as a new one would.
void storePlacementRow(Connection& connection, const PetAccessory& placement);

// A question as the teacher's page shows it, in one language.
struct QuestionText {
    std::string kind;     // the animal's name
    std::string question;
    std::string answer;   // the right one
};

class Catalogue {
public:
    explicit Catalogue(Database& database) : m_database(database) {}

    // The language of the seed itself, and of the answer for any language not translated.
    static constexpr std::string_view kSeedLanguage = "en";

    // Imports animals.json, its translations animals.<language>.json and placements.json from
    // `folder` when they are new or changed since the last import (their digests are kept), then
    // loads the catalogue.
    void importSeed(const std::filesystem::path& folder);

    // The whole body of a successful "animals" answer in `language`, in English when the
    // catalogue has no texts in that language.
    std::shared_ptr<const std::string> encodedAnswer(std::string_view language = kSeedLanguage);
    // English and every language with texts for the catalogue.
    std::set<std::string, std::less<>> languages();
    bool isKind(std::string_view animalId);
    // The display name of the kind that lists this video id.
    std::optional<std::string> kindNameOfVideo(std::string_view videoId);

    // Every question by key and every kind's name by id, in `language` (English when the
    // catalogue has no texts in it).
    struct Texts {
        std::map<std::string, QuestionText, std::less<>> questions;
        std::map<std::string, std::string, std::less<>> kindNames;
    };
    std::shared_ptr<const Texts> texts(std::string_view language = kSeedLanguage);

    // Stores one placement (replacing the one for the same accessory, kind, stage and step) and
    // answers every placement of that kind. The placement must already be valid.
    std::vector<PetAccessory> storePlacement(const PetAccessory& placement);

private:
    void importAnimals(const std::filesystem::path& file);
    void importTranslation(const std::string& language, const std::filesystem::path& file);
    void importPlacements(const std::filesystem::path& file);
    void reload();
    // Reloads when the stored catalogue changed since the last load.
    void refresh();

    Database& m_database;
    std::mutex m_rebuildMutex;
    mutable std::mutex m_mutex; // guards the cached answer and the lookups below
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> m_answers; // by language
    std::int64_t m_loadedVersion = -1;
    std::set<std::string, std::less<>> m_kinds;
    std::map<std::string, std::string, std::less<>> m_kindNameByVideo;
    std::map<std::string, std::shared_ptr<const Texts>, std::less<>> m_texts; // by language
};

} // namespace bf::server
