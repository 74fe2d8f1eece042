// The animal catalogue: kinds, their quiz levels, videos and accessory placements.
// Unlike the account and pet records, every field here always holds a value.
#pragma once

#include "json.h"
#include "objects/pets/pet_accessory.h"

namespace bf {

struct AsBean {
    std::string a;
    bool c = false; // the right answer

    static AsBean fromJson(const Json& object);
    Json toJson() const;
    bool operator==(const AsBean&) const = default;
};

struct QuestionsBean {
    std::string q;
    std::vector<AsBean> as;
    // The question's stable key ("panda/Newborn/3"), the same in every language: the server
    // assigns it when it imports the catalogue, and answers name their question by it. Empty in
    // a catalogue from a server before keys.
    std::string id;

    static QuestionsBean fromJson(const Json& object);
    Json toJson() const;
    bool operator==(const QuestionsBean&) const = default;
};

struct LevelsBean {
    Json level = 0; // held exactly as received, integer or real; never used for a choice
    std::string level_name;
    std::vector<QuestionsBean> questions;

    static LevelsBean fromJson(const Json& object);
    Json toJson() const;
    bool operator==(const LevelsBean&) const = default;
};

struct DataAnimal {
    std::string id;
    std::string name;
    std::string info;
    std::vector<LevelsBean> questions;
    std::vector<std::string> videos;
    std::vector<PetAccessory> accessories;

    static DataAnimal fromJson(const Json& object);
    Json toJson() const;
    bool operator==(const DataAnimal&) const = default;
};

// Reads a whole catalogue: an array of animal objects.
std::vector<DataAnimal> dataAnimalsFromJson(const Json& array);

} // namespace bf
