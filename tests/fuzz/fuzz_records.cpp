// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes through the JSON parser (checked against nlohmann's own) into
// every record reader, and every decoded record back out through toJson. Decoding may fail only
// with a DecodeError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "objects/data_animal.h"
#include "objects/http/api_result.h"
#include "objects/pets/my_pets.h"
#include "objects/setting/setting.h"
#include "objects/user.h"
#include "objects/youtube_metadata_fetch.h"

namespace {

template <class Record>
void roundTrip(const bf::Json& value)
{
    try {
        const Record record = Record::fromJson(value);
        const bf::Json written = record.toJson();
        // What a record writes it must read back unchanged.
        if (!(Record::fromJson(written) == record))
            __builtin_trap();
    } catch (const bf::DecodeError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The game's parser must build exactly what nlohmann's own builds, and refuse what it refuses.
    const bf::Json expected = bf::Json::parse(text, nullptr, /*allow_exceptions=*/false);
    bf::Json value;
    try {
        value = bf::json::parse(text);
    } catch (const bf::Json::exception& error) {
        // Only the depth limit may refuse what nlohmann accepts.
        if (!expected.is_discarded() && !std::string_view(error.what()).ends_with("nests deeper than 512 levels"))
            __builtin_trap();
        return 0;
    }
    if (expected.is_discarded() || value != expected || value.dump() != expected.dump())
        __builtin_trap();
    roundTrip<bf::User>(value);
    roundTrip<bf::MyPets>(value);
    roundTrip<bf::MyPetsAccessory>(value);
    roundTrip<bf::PetAccessory>(value);
    roundTrip<bf::DataAnimal>(value);
    roundTrip<bf::LevelsBean>(value);
    roundTrip<bf::APIResult>(value);
    roundTrip<bf::Setting>(value);
    roundTrip<bf::YoutubeMetadataFetch>(value);
    try {
        (void)bf::dataAnimalsFromJson(value);
    } catch (const bf::DecodeError&) {
    }
    return 0;
}
