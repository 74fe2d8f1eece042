// SPDX-License-Identifier: MIT
// The pet's derived values: level, avatar, placement addresses, worn-accessory composition, growth.
#include <QtTest>

#include <numbers>

#include "log.h"
#include "rules/growth.h"
#include "rules/pet_pictures.h"
#include "rules/pet_view.h"

using bf::Json;

namespace {

// Shared by the tests below. The expected network addresses all start with this text.
const bf::BackendAddress backend("https://pets.example.org/");

bf::FixedCatalogue catalogue()
{
    return bf::FixedCatalogue(bf::dataAnimalsFromJson(Json::parse(R"([
      {"id": "panda", "questions": [
         {"level": 1, "level_name": "newborn"},
         {"level": 2, "level_name": "Teenager"},
         {"level": 2, "level_name": "teenager"}],
       "accessories": [
         {"accessory_id": "glass_1.png", "animal_stage": 1, "animal_stage_grow": 0, "x": 1, "y": 1},
         {"accessory_id": "glass_1.png", "animal_stage": 3, "animal_stage_grow": 3,
          "width": 80, "x": 85, "y": 60, "rotate": 50},
         {"accessory_id": "glass_1.png", "animal_stage": 3, "animal_stage_grow": 3, "x": 999},
         {"accessory_id": "neck_1.png", "animal_stage": 3, "animal_stage_grow": 3},
         {"accessory_id": "hairclip_2.png", "animal_stage": 1, "animal_stage_grow": 3}]},
      {"id": "panda", "name": "second panda is never used"}])")));
}

// Builds a panda. A null stage leaves the field absent, which the rules treat differently from a
// stage the catalogue doesn't know. The bound ids are added in the given order, repeats included.
bf::MyPets pet(const char* stage, std::int64_t age, std::vector<const char*> bound = {})
{
    bf::MyPets p{.animalId = "panda", .age = age};
    if (stage)
        p.stage = stage;
    for (const char* id : bound)
        p.accessoriesBind.push_back({.accessory_id = id});
    return p;
}

// Turns a missing avatar into the word "none", so that one text column can hold both outcomes.
QString avatarOf(const bf::MyPets& p)
{
    const auto animals = catalogue();
    const auto avatar = bf::PetView(p, animals, backend).getPetAvatar();
    return avatar ? QString::fromStdString(*avatar) : QStringLiteral("none");
}

} // namespace

// The data slots pair a record with the value derived from it, and the plain slots check whole
// layered pictures. Pictures are built from the small catalogue above, and a test that counts or
// silences log lines swaps the log sink and puts the old one back before its first check.
class PetRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void avatarSuffix_data()
    {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<QString>("suffix");
        // The suffix changes every three years: none for 0 to 2, then 1, 2, and 3 from age 9 on,
        // however old. Negative ages are not treated as 0: -1 gives 3 and -7 gives 1.
        const QList<QPair<qint64, const char*>> table = {
            {0, ""}, {1, ""}, {2, ""}, {3, "1"}, {4, "1"}, {5, "1"}, {6, "2"}, {7, "2"},
            {8, "2"}, {9, "3"}, {10, "3"}, {11, "3"}, {20, "3"}, {25, "3"}, {-1, "3"}, {-7, "1"}};
        for (const auto& [age, suffix] : table)
            QTest::addRow("age %lld", static_cast<long long>(age)) << age << QString::fromLatin1(suffix);
    }

    void avatarSuffix()
    {
        QFETCH(qint64, age);
        QFETCH(QString, suffix);
        QCOMPARE(QString::fromStdString(bf::avatarSuffix(age)), suffix);
    }

    void avatar_data()
    {
        QTest::addColumn<bf::MyPets>("pet");
        QTest::addColumn<QString>("avatar");
        QTest::newRow("newborn age 4") << pet("Newborn", 4) << "https://pets.example.org/Images/panda/newborn_1.png";
        QTest::newRow("age absent counts as 0")
            << bf::MyPets{.animalId = "panda", .stage = "newborn"} << "https://pets.example.org/Images/panda/newborn.png";
        // The stage is looked up without regard to case, but the file name uses the catalogue's
        // first matching spelling: "teenager" at 9 gives Teenager_3.png.
        QTest::newRow("stage matched without case, name kept as stored")
            << pet("teenager", 9) << "https://pets.example.org/Images/panda/Teenager_3.png";
        QTest::newRow("no stage") << pet(nullptr, 3) << "none";
        // The catalogue has no level called Adult, so there is no avatar even though the stage is
        // set.
        QTest::newRow("stage without a level") << pet("Adult", 3) << "none";
        QTest::newRow("kind missing from catalogue")
            << bf::MyPets{.animalId = "dodo", .age = 1, .stage = "Newborn"} << "none";
    }

    void avatar()
    {
        QFETCH(bf::MyPets, pet);
        QFETCH(QString, avatar);
        QCOMPARE(avatarOf(pet), avatar);
    }

    void placementAddresses_data()
    {
        QTest::addColumn<bf::PetAccessory>("placement");
        QTest::addColumn<QString>("url");
        // Stage 1 is newborn and 2 is teenager, while an absent or unknown stage falls back to
        // adult. An absent or unknown step falls back to 3, but a step of 0 is valid and adds no
        // suffix.
        QTest::newRow("stage and step absent") << bf::PetAccessory{.animal_id = "rhino"}
                                               << "https://pets.example.org/Images/rhino/adult_3.png";
        QTest::newRow("teenager step 0") << bf::PetAccessory{.animal_id = "rhino", .animal_stage = 2, .animal_stage_grow = 0}
                                         << "https://pets.example.org/Images/rhino/teenager.png";
        QTest::newRow("newborn step 2") << bf::PetAccessory{.animal_id = "saola", .animal_stage = 1, .animal_stage_grow = 2}
                                        << "https://pets.example.org/Images/saola/newborn_2.png";
        QTest::newRow("unknown numbers mean adult step 3")
            << bf::PetAccessory{.animal_id = "saola", .animal_stage = 7, .animal_stage_grow = -1}
            << "https://pets.example.org/Images/saola/adult_3.png";
    }

    void placementAddresses()
    {
        QFETCH(bf::PetAccessory, placement);
        QFETCH(QString, url);
        QCOMPARE(QString::fromStdString(placement.url(backend)), url);
        // QFETCH made a copy, so the row's data is untouched. The accessory's picture is a bundled
        // asset named by its id alone, so the backend plays no part in its address.
        placement.accessory_id = "glass_1.png";
        QCOMPARE(QString::fromStdString(placement.accessoryUrl()), QStringLiteral("assets/v2_images/glass_1.png"));
    }

    void bindedAccessoriesDrawsEachPlacedAccessoryOnce()
    {
        QStringList logged;
        // The sink writes into a local list by reference, so it must be removed before this
        // function returns.
        const auto previous = bf::setLogSink([&](std::string_view line) {
            logged << QString::fromUtf8(line.data(), qsizetype(line.size()));
        });
        const auto animals = catalogue();
        // Four bound entries, three layers: the pet, the glasses and the scarf. The hairclip has
        // no matching placement and the second glasses are a repeat.
        const bf::MyPets p = pet("Newborn", 0, {"glass_1.png", "hairclip_2.png", "glass_1.png", "neck_1.png"});
        const bf::LayeredPicture picture = bf::PetView(p, animals, backend).bindedAccessories();
        // Restored ahead of the checks, because a failing QCOMPARE returns at once and would leave
        // the sink pointing at a dead list.
        bf::setLogSink(previous);

        QCOMPARE(picture.size(), std::size_t(3));
        // The pet is a newborn of age 0, yet the base picture is the adult at step 3. The
        // accessories are placed for that picture, not for the pet's real stage.
        QCOMPARE(picture[0].address, std::string("https://pets.example.org/Images/panda/adult_3.png"));
        QCOMPARE(picture[0].source, bf::PictureLayer::Source::Network);
        QCOMPARE(picture[0].width, std::optional<double>(250));

        const bf::PictureLayer& glasses = picture[1];
        QCOMPARE(glasses.source, bf::PictureLayer::Source::Asset);
        QCOMPARE(glasses.address, std::string("assets/v2_images/glass_1.png"));
        QCOMPARE(glasses.width, std::optional<double>(80));
        // 85 comes from the first stage 3 step 3 entry. The later duplicate would have given 999.
        QCOMPARE(glasses.x, 85.0);
        QCOMPARE(glasses.y, 60.0);
        // The catalogue's rotate of 50 is not in degrees: it becomes pi / 2 radians, about 1.57,
        // where 50 degrees would be about 0.87.
        QCOMPARE(glasses.rotateRadians, std::numbers::pi / 2); // a quarter turn clockwise

        const bf::PictureLayer& scarf = picture[2];
        QCOMPARE(scarf.address, std::string("assets/v2_images/neck_1.png"));
        QCOMPARE(scarf.width, std::optional<double>()); // the picture's own width
        QCOMPARE(scarf.x, 0.0);
        QCOMPARE(scarf.y, 0.0);

        // One log line per bound entry: the matched placement, or null.
        QCOMPARE(logged.size(), 4);
        // Only the start is compared. The repeated glasses are still looked up and logged in full,
        // although they are drawn once.
        QVERIFY(logged[0].startsWith(QString::fromUtf8(R"({"accessory_id":"glass_1.png")")));
        QCOMPARE(logged[1], QStringLiteral("null"));
        QCOMPARE(logged[2], logged[0]);
    }

    // Without a catalogue entry no accessory can be placed, but the base picture needs only the
    // animal's id, so it is still drawn.
    void bindedAccessoriesOfAMissingKindShowsThePetAlone()
    {
        const auto animals = catalogue();
        const bf::MyPets p{.animalId = "dodo", .accessoriesBind = {{.accessory_id = "glass_1.png"}}};
        const auto previous = bf::setLogSink([](std::string_view) {});
        const auto picture = bf::PetView(p, animals, backend).bindedAccessories();
        bf::setLogSink(previous);
        QCOMPARE(picture.size(), std::size_t(1));
        QCOMPARE(picture[0].address, std::string("https://pets.example.org/Images/dodo/adult_3.png"));
    }

    // The quiz shows the avatar for the pet's real stage: newborn at 6 gives step 2. Where there
    // is no avatar, a bundled picture stands in at the same width of 250.
    void quizPictureFallsBackToTheAsset()
    {
        const auto animals = catalogue();
        const auto withAvatar = bf::PetView(pet("Newborn", 6), animals, backend).bindedAccessoriesQuiz();
        QCOMPARE(withAvatar.size(), std::size_t(1));
        QCOMPARE(withAvatar[0].address, std::string("https://pets.example.org/Images/panda/newborn_2.png"));
        const auto fallback = bf::PetView(pet("Adult", 6), animals, backend).bindedAccessoriesQuiz();
        QCOMPARE(fallback[0].address, std::string("assets/images/image21.png"));
        QCOMPARE(fallback[0].source, bf::PictureLayer::Source::Asset);
        QCOMPARE(fallback[0].width, std::optional<double>(250));
    }

    // A right answer adds one year. A newborn or teenager already at 9 moves to the next stage and
    // starts again at 0, while an adult just keeps counting.
    void growth_data()
    {
        QTest::addColumn<bf::MyPets>("before");
        QTest::addColumn<qint64>("age");
        QTest::addColumn<QString>("stage");
        // The qint64 casts are needed: QTest checks each value's type against its column, and a
        // plain 4 would be an int.
        QTest::newRow("newborn grows a year") << pet("Newborn", 3) << qint64(4) << "Newborn";
        QTest::newRow("newborn at 8 is still a newborn at 9") << pet("Newborn", 8) << qint64(9) << "Newborn";
        QTest::newRow("newborn at 9 becomes teenager") << pet("Newborn", 9) << qint64(0) << "Teenager";
        QTest::newRow("teenager at 8 is still a teenager at 9") << pet("Teenager", 8) << qint64(9) << "Teenager";
        QTest::newRow("teenager without case at 9 becomes adult") << pet("tEENAGER", 9) << qint64(0) << "Adult";
        QTest::newRow("adult at 9 is still an adult at 10") << pet("Adult", 9) << qint64(10) << "Adult";
        // Age 12 is past the limit of 9, but with no stage there is nothing to move on from. The
        // age grows to 13 and the result reports Newborn.
        QTest::newRow("no stage never changes stage") << pet(nullptr, 12) << qint64(13) << "Newborn";
        QTest::newRow("age absent counts as 0") << bf::MyPets{.stage = "Newborn"} << qint64(1) << "Newborn";
    }

    void growth()
    {
        QFETCH(bf::MyPets, before);
        QFETCH(qint64, age);
        QFETCH(QString, stage);
        const bf::GrowthResult after = bf::grownAfterRightAnswer(before);
        QCOMPARE(after.age, age);
        QCOMPARE(QString::fromStdString(after.stage), stage);
    }

    void growthStepsFollowAge()
    {
        // One entry for each age from 0 to 11, so the array and the loop bound must change
        // together. Step 0 is the age range that gets no avatar suffix.
        const int expected[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
        for (int age = 0; age < 12; ++age)
            QCOMPARE(bf::growthStep(age), expected[age]);
    }
};

// Test columns carry their values through Qt's meta-type system, so the record types used as
// columns are declared to it.
Q_DECLARE_METATYPE(bf::MyPets)
Q_DECLARE_METATYPE(bf::PetAccessory)

QTEST_APPLESS_MAIN(PetRulesTest)
#include "tst_pet_rules.moc"
