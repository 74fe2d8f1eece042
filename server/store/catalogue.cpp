/*
 * Fills the catalogue tables from the content folder's seed files and serves lookups and
 * ready-encoded answers from a copy in memory. The import skips a file whose digest is already
 * stored and writes the others to the database; reload() then builds answers, texts and lookups
 * for English and each stored language. Each public lookup first calls refresh(), which reloads
 * when the database's catalogue version is not the loaded one. m_rebuildMutex lets one reload run
 * at a time and is taken before m_mutex, which is held just long enough to read or swap the cached
 * maps.
 */
#include "store/catalogue.h"

#include "log.h"
#include "objects/http/api_result.h"
#include "rules/catalogue_translation.h"
#include "rules/pet_rules.h"
#include "rules/placement_rules.h"
#include "security/secrets.h"
#include "store/database.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace bf::server {

namespace {

// Gives nullopt when the file cannot be opened; an empty file gives an empty string, which goes on
// to the JSON parser like other content. Binary mode avoids newline translation, so the digest
// covers the bytes as stored.
std::optional<std::string> readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The digest recorded by the last import of `seed`, a file name such as "placements.json". Without
// one the result is nullopt, which equals no digest, so a first import goes ahead.
std::optional<std::string> storedDigest(Connection& connection, std::string_view seed)
{
    Statement select = connection.prepare("SELECT hash FROM seeds WHERE name = ?1");
    select.bind(1, seed);
    if (!select.step())
        return std::nullopt;
    return select.text(0);
}

void storeDigest(Connection& connection, std::string_view seed, std::string_view digest)
{
    connection
        .prepare("INSERT INTO seeds (name, hash) VALUES (?1, ?2) "
                 "ON CONFLICT (name) DO UPDATE SET hash = excluded.hash")
        .bind(1, seed)
        .bind(2, digest)
        .run();
}

// Gives every question its key, kind/Stage/position from 1 ("panda/Newborn/3"), unless the seed
// names one itself; a key the seed repeats is replaced, so that each key names one question.
void assignQuestionKeys(std::vector<DataAnimal>& animals)
{
    // Counted before anything is decided, so that both users of a repeated key lose it and not
    // just the second: of "a", "b", "a" only "b" is kept.
    std::map<std::string, int, std::less<>> named;
    for (const DataAnimal& animal : animals)
        for (const LevelsBean& level : animal.questions)
            for (const QuestionsBean& question : level.questions)
                if (!question.id.empty())
                    ++named[question.id];
    // Filled with the kept keys before any is generated, so a generated key cannot take one that a
    // later question names itself.
    std::set<std::string, std::less<>> taken;
    for (const auto& [key, count] : named)
        if (count == 1)
            taken.insert(key);
    for (DataAnimal& animal : animals) {
        for (std::size_t l = 0; l < animal.questions.size(); ++l) {
            LevelsBean& level = animal.questions[l];
            const std::string stage =
                canonicalStage(level.level_name).value_or("Level" + std::to_string(l + 1));
            for (std::size_t q = 0; q < level.questions.size(); ++q) {
                QuestionsBean& question = level.questions[q];
                if (!question.id.empty() && named[question.id] == 1)
                    continue;
                // The position counts questions with their own key too: q = 2 in the panda's
                // Newborn level gives "panda/Newborn/3" whatever the first two are called.
                // Inserting a question ahead of it shifts the key.
                std::string key = animal.id + "/" + stage + "/" + std::to_string(q + 1);
                // Two levels with the same stage, or a seed key of this form, lead to the same
                // key; a second "panda/Newborn/3" becomes "panda/Newborn/3+".
                while (taken.contains(key))
                    key += "+";
                taken.insert(key);
                question.id = std::move(key);
            }
        }
    }
}

// The names and questions of a catalogue answer's kinds.
std::shared_ptr<const Catalogue::Texts> catalogueTexts(const Json& animals)
{
    auto out = std::make_shared<Catalogue::Texts>();
    for (const Json& kind : animals) {
        const DataAnimal animal = DataAnimal::fromJson(kind);
        out->kindNames.emplace(animal.id, animal.name);
        for (const LevelsBean& level : animal.questions) {
            for (const QuestionsBean& question : level.questions) {
                if (question.id.empty())
                    continue;
                QuestionText text{.kind = animal.name, .question = question.q};
                // With several answers marked right the last one is kept; with none the text stays
                // empty.
                for (const AsBean& answer : question.as)
                    if (answer.c)
                        text.answer = answer.a;
                out->questions.emplace(question.id, std::move(text));
            }
        }
    }
    return out;
}

// Part of the stored digest of animals.json: a new import format (question keys) imports the
// same file again.
constexpr std::string_view kAnimalsImportFormat = "+keys";

} // namespace

// The two ids, the stage and the step must be set, as they are read without a check. Both
// statements belong in one write, or a reader could find the placement missing between them.
void storePlacementRow(Connection& connection, const PetAccessory& placement)
{
    // Deleting and inserting, instead of updating in place, gives the placement a new rowid, and
    // placementsOf reads in rowid order.
    connection
        .prepare("DELETE FROM placements WHERE animal_id = ?1 AND accessory_id = ?2 AND "
                 "animal_stage = ?3 AND animal_stage_grow = ?4")
        .bind(1, *placement.animal_id)
        .bind(2, *placement.accessory_id)
        .bind(3, *placement.animal_stage)
        .bind(4, *placement.animal_stage_grow)
        .run();
    connection
        .prepare("INSERT INTO placements (animal_id, accessory_id, animal_stage, "
                 "animal_stage_grow, width, x, y, rotate) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
        .bind(1, *placement.animal_id)
        .bind(2, *placement.accessory_id)
        .bind(3, *placement.animal_stage)
        .bind(4, *placement.animal_stage_grow)
        .bind(5, placement.width)
        .bind(6, placement.x)
        .bind(7, placement.y)
        .bind(8, placement.rotate)
        .run();
}

namespace {

std::vector<PetAccessory> placementsOf(Connection& connection, std::string_view animalId)
{
    Statement select = connection.prepare(
        "SELECT accessory_id, animal_stage, animal_stage_grow, width, x, y, rotate FROM placements "
        "WHERE animal_id = ?1 ORDER BY rowid");
    select.bind(1, animalId);
    std::vector<PetAccessory> out;
    while (select.step())
        out.push_back(PetAccessory{.accessory_id = select.text(0),
                                   .animal_id = std::string(animalId),
                                   .animal_stage = select.integer(1),
                                   .animal_stage_grow = select.integer(2),
                                   .width = select.real(3),
                                   .x = select.real(4),
                                   .y = select.real(5),
                                   .rotate = select.real(6)});
    return out;
}

std::set<std::string, std::less<>> storedKinds(Connection& connection)
{
    Statement select = connection.prepare("SELECT id FROM animals");
    std::set<std::string, std::less<>> kinds;
    while (select.step())
        kinds.insert(select.text(0));
    return kinds;
}

// Stores the valid placements of `list`, logging the ones it leaves out.
void storeSeedPlacements(Connection& connection, const std::vector<PetAccessory>& list,
                         std::string_view source)
{
    // Read on the writer's own connection, so kinds that importAnimals inserted earlier in the
    // same write are known here.
    const auto kinds = storedKinds(connection);
    const auto isKind = [&kinds](std::string_view id) { return kinds.contains(id); };
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (auto problem = placementProblem(list[i], isKind)) {
            // The number counts from 0 through the list as given. For animals.json that list joins
            // the placements of all kinds: after a first kind with three, the second kind's first
            // is placement 3.
            logLine(std::string(source) + ": placement " + std::to_string(i) + " left out: "
                    + *problem);
            continue;
        }
        storePlacementRow(connection, list[i]);
    }
}

// The catalogue `english` (every kind with its placements, as JSON) in each language with stored
// texts. A kind without texts in a language, or whose texts no longer match it, stays English.
std::map<std::string, Json> translatedAnswers(Connection& connection, const Json& english)
{
    std::map<std::string, Json> out;
    // One stored row is enough for a language to get a full answer, filled up with English kinds.
    // A language without rows gets none here and is served by encodedAnswer's fallback.
    Statement languages = connection.prepare("SELECT DISTINCT language FROM animal_texts ORDER BY language");
    while (languages.step()) {
        const std::string language = languages.text(0);
        Json animals = Json::array();
        for (const Json& kind : english) {
            const DataAnimal animal = DataAnimal::fromJson(kind);
            Statement select = connection.prepare("SELECT body FROM animal_texts WHERE language = ?1 AND id = ?2");
            select.bind(1, language).bind(2, animal.id);
            if (!select.step()) {
                logLine("catalogue: no " + language + " texts for " + animal.id + ", it stays English");
                animals.push_back(kind);
                continue;
            }
            const DataAnimal words = DataAnimal::fromJson(json::parse(select.text(0)));
            if (auto problem = translationProblem(animal, words)) {
                logLine("catalogue: the " + language + " texts of " + animal.id + " do not match it ("
                        + *problem + "), it stays English");
                animals.push_back(kind);
                continue;
            }
            animals.push_back(withTranslatedTexts(animal, words).toJson());
        }
        out.emplace(language, std::move(animals));
    }
    return out;
}

} // namespace

// The animals come first because placements are checked against the stored kinds. When both files
// are imported in one run, placements.json comes last and so wins over an entry for the same place
// in animals.json.
void Catalogue::importSeed(const std::filesystem::path& folder)
{
    m_database.whileAlone([&] {
        importAnimals(folder / "animals.json");
        // Translations are named by a two- or three-letter language code: animals.vi.json.
        static const std::regex translationName("animals\\.([a-z]{2,3})\\.json");
        // With the error code, a folder that cannot be opened gives an empty listing instead of an
        // exception.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            std::smatch match;
            const std::string name = entry.path().filename().string();
            // The whole name has to match: "animals.vi.json" gives "vi", while "animals.json" and
            // "animals.backup.json" do not match. "animals.en.json" is passed over, as the English
            // texts come from animals.json.
            if (std::regex_match(name, match, translationName) && match.str(1) != kSeedLanguage)
                importTranslation(match.str(1), entry.path());
        }
        importPlacements(folder / "placements.json");
    });
    std::lock_guard rebuild(m_rebuildMutex);
    reload();
}

// A missing or invalid file is an error only while the store has no kinds; later on the stored
// ones stay in use. Those early returns leave the old digest, so the file is tried again at the
// next import.
void Catalogue::importAnimals(const std::filesystem::path& file)
{
    const auto bytes = readFile(file);
    bool haveAnimals = false;
    std::optional<std::string> stored;
    {
        // Given back before the write below asks for one: the pool may hold a single connection.
        auto connection = m_database.connection();
        haveAnimals = !storedKinds(*connection).empty();
        stored = storedDigest(*connection, "animals.json");
    }
    if (!bytes) {
        if (haveAnimals)
            return;
        throw std::runtime_error("cannot read the catalogue seed " + file.string());
    }
    const std::string digest = contentTag(*bytes) + std::string(kAnimalsImportFormat);
    if (stored == digest)
        return;

    std::vector<DataAnimal> animals;
    try {
        animals = dataAnimalsFromJson(json::parse(*bytes));
    } catch (const std::exception& error) {
        if (haveAnimals) {
            logLine(file.string() + " is not a valid catalogue, keeping the stored one: "
                    + error.what());
            return;
        }
        throw std::runtime_error(file.string() + " is not a valid catalogue: " + error.what());
    }

    // Done before the kinds are serialised, so the stored bodies already carry the keys and
    // reload() need not make them again.
    assignQuestionKeys(animals);
    // The kinds' texts, questions and videos are the makers' content: a changed seed replaces
    // them. Placements are kept, so the administrator's work survives.
    m_database.write([&](Connection& writer) {
        writer.exec("DELETE FROM animals");
        std::vector<PetAccessory> seededPlacements;
        for (std::size_t i = 0; i < animals.size(); ++i) {
            DataAnimal animal = animals[i];
            seededPlacements.insert(seededPlacements.end(), animal.accessories.begin(),
                                    animal.accessories.end());
            // Placements live in their own table, where they can be edited; reload() puts the
            // current ones back into each kind.
            animal.accessories.clear();
            writer
                .prepare("INSERT INTO animals (position, id, body) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT DO NOTHING")
                .bind(1, static_cast<std::int64_t>(i))
                .bind(2, animal.id)
                .bind(3, animal.toJson().dump())
                .run();
        }
        // Has to follow the inserts, since a placement whose kind is not yet in the table would be
        // left out.
        storeSeedPlacements(writer, seededPlacements, file.filename().string());
        storeDigest(writer, "animals.json", digest);
    });
    logLine("catalogue: imported " + std::to_string(animals.size()) + " animal kinds from "
            + file.string());
}

void Catalogue::importTranslation(const std::string& language, const std::filesystem::path& file)
{
    const auto bytes = readFile(file);
    if (!bytes)
        return;
    const std::string seedName = file.filename().string();
    const std::string digest = contentTag(*bytes);
    // The borrowed connection is a temporary that is given back once the condition is evaluated,
    // before the write below asks for one.
    if (storedDigest(*m_database.connection(), seedName) == digest)
        return;
    std::vector<DataAnimal> animals;
    try {
        animals = dataAnimalsFromJson(json::parse(*bytes));
    } catch (const std::exception& error) {
        // Left unrecorded, so a corrected file is picked up on the next start; the texts stored
        // before, if any, stay.
        logLine(file.string() + " is not a valid catalogue, left out: " + error.what());
        return;
    }
    // Stored as written; whether each kind's texts still match the English kind is decided when
    // the answers are built, so a later change of the English seed cannot pair wrong answers.
    m_database.write([&](Connection& writer) {
        // Cleared first, so a kind taken out of the file falls back to English instead of keeping
        // its old texts.
        writer.prepare("DELETE FROM animal_texts WHERE language = ?1").bind(1, language).run();
        for (const DataAnimal& animal : animals)
            writer.prepare("INSERT INTO animal_texts (language, id, body) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (language, id) DO UPDATE SET body = excluded.body")
                .bind(1, language)
                .bind(2, animal.id)
                .bind(3, animal.toJson().dump())
                .run();
        storeDigest(writer, seedName, digest);
    });
    logLine("catalogue: imported the " + language + " texts of " + std::to_string(animals.size())
            + " animal kinds from " + file.string());
}

// Adds placements and replaces matching ones but deletes no others: an entry taken out of the file
// leaves its row in the table. An unchanged file writes nothing, so edits made since its import
// stay.
void Catalogue::importPlacements(const std::filesystem::path& file)
{
    const auto bytes = readFile(file);
    if (!bytes)
        return; // not made yet: the placements come on a later start
    const std::string digest = contentTag(*bytes);
    if (storedDigest(*m_database.connection(), "placements.json") == digest)
        return;
    std::vector<PetAccessory> placements;
    try {
        placements = json::recordsOf<PetAccessory>(json::parse(*bytes), "placements");
    } catch (const std::exception& error) {
        // Left unrecorded, so a corrected file is picked up on the next start.
        logLine(file.string() + " is not a list of placements, left out: " + error.what());
        return;
    }
    m_database.write([&](Connection& writer) {
        storeSeedPlacements(writer, placements, file.filename().string());
        storeDigest(writer, "placements.json", digest);
    });
    logLine("catalogue: imported " + std::to_string(placements.size()) + " placements from "
            + file.string());
}

// The caller holds m_rebuildMutex and must not hold m_mutex, which is locked here at the end and
// is not recursive. Everything is built in local variables first, so other requests can use the
// old maps meanwhile, and an exception on the way leaves those maps as they were.
void Catalogue::reload()
{
    // Read first: a change that lands while the rest is read makes the next request reload.
    const std::int64_t version = m_database.catalogueVersion();
    auto connection = m_database.connection();
    Json animals = Json::array();
    std::set<std::string, std::less<>> kinds;
    std::map<std::string, std::string, std::less<>> kindNameByVideo;
    {
        // The body of each kind, as imported, with its current placements.
        std::vector<DataAnimal> list;
        Statement select = connection->prepare("SELECT body FROM animals ORDER BY position");
        while (select.step())
            list.push_back(DataAnimal::fromJson(json::parse(select.text(0))));
        for (DataAnimal& animal : list) {
            animal.accessories = placementsOf(*connection, animal.id);
            kinds.insert(animal.id);
            // A video listed by several kinds keeps the first one's name. The names come from the
            // English bodies, so kindNameOfVideo has no translated names.
            for (const std::string& video : animal.videos)
                kindNameByVideo.emplace(video, animal.name);
            animals.push_back(animal.toJson());
        }
    }
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> answers;
    std::map<std::string, std::shared_ptr<const Texts>, std::less<>> texts;
    answers.emplace(kSeedLanguage, std::make_shared<const std::string>(APIResult::success(animals).toJson().dump()));
    texts.emplace(kSeedLanguage, catalogueTexts(animals));
    for (auto& [language, translated] : translatedAnswers(*connection, animals)) {
        answers.emplace(language, std::make_shared<const std::string>(APIResult::success(translated).toJson().dump()));
        texts.emplace(language, catalogueTexts(translated));
    }
    std::lock_guard lock(m_mutex);
    // Swapped under one lock, so that the maps a reader finds all come from the same load. A
    // request still using an old answer keeps it alive through its shared_ptr.
    m_texts = std::move(texts);
    m_answers = std::move(answers);
    m_kinds = std::move(kinds);
    m_kindNameByVideo = std::move(kindNameByVideo);
    m_loadedVersion = version;
}

void Catalogue::refresh()
{
    const std::int64_t version = m_database.catalogueVersion();
    {
        std::lock_guard lock(m_mutex);
        if (version == m_loadedVersion)
            return;
    }
    std::lock_guard rebuild(m_rebuildMutex);
    {
        std::lock_guard lock(m_mutex);
        // Here <= is needed because the other request may have loaded a newer version than the one
        // read above: with 7 read here and 8 loaded meanwhile, nothing is left to do.
        if (version <= m_loadedVersion)
            return; // another request reloaded it meanwhile
    }
    reload();
}

// The shared_ptr lets the caller use the body after the lock is released, without copying it. The
// result is null only when not even an English answer is loaded.
std::shared_ptr<const std::string> Catalogue::encodedAnswer(std::string_view language)
{
    refresh();
    std::lock_guard lock(m_mutex);
    const auto found = m_answers.find(language);
    if (found != m_answers.end())
        return found->second;
    const auto seed = m_answers.find(kSeedLanguage);
    return seed == m_answers.end() ? nullptr : seed->second;
}

std::set<std::string, std::less<>> Catalogue::languages()
{
    refresh();
    std::lock_guard lock(m_mutex);
    std::set<std::string, std::less<>> out;
    for (const auto& entry : m_answers)
        out.insert(entry.first);
    return out;
}

bool Catalogue::isKind(std::string_view animalId)
{
    refresh();
    std::lock_guard lock(m_mutex);
    return m_kinds.contains(animalId);
}

std::optional<std::string> Catalogue::kindNameOfVideo(std::string_view videoId)
{
    refresh();
    std::lock_guard lock(m_mutex);
    const auto found = m_kindNameByVideo.find(videoId);
    if (found == m_kindNameByVideo.end())
        return std::nullopt;
    return found->second;
}

// Gives an empty Texts instead of null when not even English is loaded, so the caller can search
// the result without a check.
std::shared_ptr<const Catalogue::Texts> Catalogue::texts(std::string_view language)
{
    refresh();
    std::lock_guard lock(m_mutex);
    auto found = m_texts.find(language);
    if (found == m_texts.end())
        found = m_texts.find(kSeedLanguage);
    if (found == m_texts.end())
        return std::make_shared<const Texts>();
    return found->second;
}

std::vector<PetAccessory> Catalogue::storePlacement(const PetAccessory& placement)
{
    // The list is read back inside the same write, so it contains this placement.
    const auto placements = m_database.write([&](Connection& writer) {
        storePlacementRow(writer, placement);
        return placementsOf(writer, *placement.animal_id);
    });
    // Serialised so that two editors' saves cannot leave an older answer in the cache.
    std::lock_guard rebuild(m_rebuildMutex);
    reload();
    return placements;
}

} // namespace bf::server
