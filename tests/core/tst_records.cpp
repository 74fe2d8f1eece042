// SPDX-License-Identifier: MIT
// The JSON rules every record follows: absent and null alike, integers truncated, reals kept,
// wrong types failing the whole record with the key named, keys written in order.
#include <QtTest>

#include "objects/classes/quiz_answer.h"
#include "objects/classes/school_class.h"
#include "objects/data_animal.h"
#include "objects/http/api_result.h"
#include "objects/pet_add.h"
#include "objects/pets/my_pets.h"
#include "objects/setting/setting.h"
#include "objects/user.h"
#include "objects/users/users_register.h"
#include "objects/youtube_metadata_fetch.h"

using bf::Json;

namespace {

// Uses the library's own parser rather than bf::json::parse, so the record tests that build their
// input with it don't depend on the game's parser.
Json parse(const char* text)
{
    return Json::parse(text);
}

// Writes compact text without blanks. Comparing that text checks key order and number form (80
// against 80.0) as well as the values.
QString dumped(const Json& value)
{
    return QString::fromStdString(value.dump());
}

// Decodes with Record::fromJson and gives back the written text, or "error: <message>".
template <class Record>
QString decodeAndWrite(const QByteArray& input)
{
    // Runs the whole path: the game's parser, the record's reader, then its writer. Only
    // DecodeError is turned into text, so a row that expects a refusal also fixes the type of
    // exception the reader throws.
    try {
        return dumped(Record::fromJson(bf::json::parse(input.toStdString())).toJson());
    } catch (const bf::DecodeError& error) {
        return QStringLiteral("error: ") + QString::fromUtf8(error.what());
    }
}

using Decoder = QString (*)(const QByteArray&);

} // namespace

// Three groups of checks: the game's parser against nlohmann's, records read and written back as
// text, and the sign-up form's validation. Most expectations are exact text, so renaming a key,
// reordering keys or rewording an error shows up here.
class RecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The game's parser builds what nlohmann's builds, and refuses with the same message.
    void parseAgreesWithNlohmann_data()
    {
        // Bytes rather than QString, so that text which isn't valid UTF-8 reaches the parsers
        // unchanged. No expected column is needed, since the library's result is the expectation.
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("nested, order kept") << QByteArray(R"({"z":[1,{"b":true,"a":null}],"y":"é\u00e9","x":-0.5e3})");
        QTest::newRow("repeated key") << QByteArray(R"({"a":1,"b":{"c":2,"c":[3]},"a":{"d":4}})");
        QTest::newRow("object growing past its reserve") << QByteArray(R"({"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9})");
        // The first number is the largest unsigned 64-bit integer and the second the smallest
        // signed one. Neither may slip into a floating-point value or wrap round.
        QTest::newRow("numbers at the edges") << QByteArray("[18446744073709551615,-9223372036854775808,1e308,0.1,-0]");
        QTest::newRow("scalar document") << QByteArray(R"("just text")");
        QTest::newRow("empty containers") << QByteArray(R"({"a":{},"b":[],"c":[[],{}]})");
        // Exactly 512 levels must still be accepted. The test after this one starts at 513.
        QTest::newRow("nested to the limit") << QByteArray(512, '[') + QByteArray(512, ']');
        QTest::newRow("empty text") << QByteArray();
        QTest::newRow("trailing text") << QByteArray(R"({"a":1} x)");
        QTest::newRow("cut short") << QByteArray(R"({"value":[{"id":"panda",)");
        // C3 opens a two-byte sequence, but 28 is a plain bracket and can't continue it.
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xC3\x28\"]");
        QTest::newRow("missing value") << QByteArray(R"({"a":})");
        // Well-formed JSON, but above the largest double, about 1.8e308.
        QTest::newRow("number too large") << QByteArray(R"({"coin":1e310})");
    }
    void parseAgreesWithNlohmann()
    {
        QFETCH(QByteArray, text);
        // Gives one string for success or failure, so both parsers can be compared with a single
        // check. Json::exception is the base of the library's errors, so an out-of-range number is
        // caught as well as bad syntax.
        const auto outcome = [&](auto&& parse) -> std::string {
            try {
                return parse(text.toStdString()).dump();
            } catch (const Json::exception& error) {
                return std::string("error: ") + error.what();
            }
        };
        const std::string ours = outcome([](const std::string& t) { return bf::json::parse(t); });
        const std::string theirs = outcome([](const std::string& t) { return Json::parse(t); });
        QCOMPARE(QString::fromStdString(ours), QString::fromStdString(theirs));
    }

    // Deeper documents are refused: copying or writing them would overflow the stack.
    void parseRefusesDeepNesting()
    {
        // One level too many, then far too many arrays, then as many objects that are never
        // closed. The last shows that depth is checked while reading: a parser that first ran to
        // the end would complain about the missing brackets instead.
        for (const std::string& text : {std::string(513, '[') + std::string(513, ']'),
                                        std::string(100'000, '[') + std::string(100'000, ']'),
                                        [] {
                                            std::string objects;
                                            for (int level = 0; level < 100'000; ++level)
                                                objects += R"({"a":)";
                                            return objects;
                                        }()}) {
            try {
                bf::json::parse(text);
                // Reached only if parse returned without throwing. QFAIL records the failure and
                // leaves the test.
                QFAIL("a document nested deeper than 512 levels was accepted");
            } catch (const Json::parse_error& error) {
                QCOMPARE(QString::fromUtf8(error.what()),
                         QStringLiteral("[json.exception.parse_error.101] parse error: the text nests deeper than 512 levels"));
            }
        }
    }

    void decodeAndWrite_data()
    {
        // The reader to use is itself a column, a plain function pointer, so one test body serves
        // nine record types with no common base class.
        QTest::addColumn<Decoder>("decoder");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");

        // The leading :: is required. Inside this class the plain name finds the test slot
        // decodeAndWrite, which hides the template.
        const Decoder user = &::decodeAndWrite<bf::User>;
        const Decoder pet = &::decodeAndWrite<bf::MyPets>;
        const Decoder placement = &::decodeAndWrite<bf::PetAccessory>;
        const Decoder animal = &::decodeAndWrite<bf::DataAnimal>;
        const Decoder level = &::decodeAndWrite<bf::LevelsBean>;
        const Decoder answer = &::decodeAndWrite<bf::AsBean>;
        const Decoder envelope = &::decodeAndWrite<bf::APIResult>;
        const Decoder setting = &::decodeAndWrite<bf::Setting>;
        const Decoder oembed = &::decodeAndWrite<bf::YoutubeMetadataFetch>;

        QTest::newRow("user: empty object writes four nulls")
            << user << QByteArray("{}")
            << QString::fromUtf8(R"({"id":null,"fullName":null,"token":null,"coin":null})");
        // 12.9 becomes 12, the unknown key is dropped, and the keys come out in the record's own
        // order, not the input's.
        QTest::newRow("user: coin truncated toward zero, extra key ignored, order restored")
            << user << QByteArray(R"({"extra":[1],"coin":12.9,"fullName":"Mai","id":"u1"})")
            << QString::fromUtf8(R"({"id":"u1","fullName":"Mai","token":null,"coin":12})");
        // Truncation goes toward zero, giving -3. Rounding down would give -4.
        QTest::newRow("user: negative coin truncates toward zero")
            << user << QByteArray(R"({"coin":-3.7})")
            << QString::fromUtf8(R"({"id":null,"fullName":null,"token":null,"coin":-3})");
        QTest::newRow("user: null reads as absent")
            << user << QByteArray(R"({"id":null,"token":null})")
            << QString::fromUtf8(R"({"id":null,"fullName":null,"token":null,"coin":null})");
        QTest::newRow("user: coin as string fails naming the key")
            << user << QByteArray(R"({"coin":"12"})")
            << QStringLiteral("error: 'coin' must be a number, not a string");
        QTest::newRow("user: id as number fails")
            << user << QByteArray(R"({"id":7})") << QStringLiteral("error: 'id' must be a string, not a number");
        QTest::newRow("user: not an object")
            << user << QByteArray("[]") << QStringLiteral("error: User must be a JSON object, not an array");
        // 1e300 is a valid double but far beyond any 64-bit integer. It must be refused before
        // conversion, because casting it is undefined in C++.
        QTest::newRow("user: coin too large for an integer")
            << user << QByteArray(R"({"coin":1e300})") << QStringLiteral("error: 'coin' is too large");

        // Absent single values are written as null, but absent lists as empty arrays, so a reader
        // of the output can loop over them without a null check.
        QTest::newRow("pet: lists default to empty arrays, age truncated")
            << pet << QByteArray(R"({"animalId":"panda","age":7.9})")
            << QString::fromUtf8(R"({"animalId":"panda","userId":null,"name":null,"age":7,"stage":null,)"
                              R"("accessories":[],"accessoriesBind":[],"id":null,"creationTime":null,)"
                              R"("concurrencyStamp":null})");
        // Entries in these lists keep only their accessory_id: the x of the second one is read
        // past and not written back.
        QTest::newRow("pet: accessory lists read in order")
            << pet << QByteArray(R"({"accessoriesBind":[{"accessory_id":"b"},{"accessory_id":"a","x":1}]})")
            << QString::fromUtf8(R"({"animalId":null,"userId":null,"name":null,"age":null,"stage":null,)"
                              R"("accessories":[],"accessoriesBind":[{"accessory_id":"b"},{"accessory_id":"a"}],)"
                              R"("id":null,"creationTime":null,"concurrencyStamp":null})");
        // Positions count from 0, so the second entry is accessories[1]. The path lets a caller
        // find the bad value in a long answer.
        QTest::newRow("pet: a wrong type inside a list names its place")
            << pet << QByteArray(R"({"accessories":[{"accessory_id":"a"},{"accessory_id":3}]})")
            << QStringLiteral("error: 'accessories[1].accessory_id' must be a string, not a number");
        QTest::newRow("pet: a list element that is not an object")
            << pet << QByteArray(R"({"accessories":["glass_1.png"]})")
            << QStringLiteral("error: 'accessories[0]' must be an object, not a string");
        QTest::newRow("pet: a list that is an object")
            << pet << QByteArray(R"({"accessoriesBind":{}})")
            << QStringLiteral("error: 'accessoriesBind' must be an array of objects, not an object");

        // The two kinds of number part here. animal_stage_grow is an integer and 3.9 becomes 3,
        // while width is a real and 80 is written as 80.0.
        QTest::newRow("placement: reals keep a fraction, integers truncate")
            << placement
            << QByteArray(R"({"rotate":50,"y":2.5,"x":100,"width":80,"animal_stage_grow":3.9,)"
                          R"("animal_stage":3,"animal_id":"panda","accessory_id":"glass_1.png"})")
            << QString::fromUtf8(R"({"accessory_id":"glass_1.png","animal_id":"panda","animal_stage":3,)"
                              R"("animal_stage_grow":3,"width":80.0,"x":100.0,"y":2.5,"rotate":50.0})");
        QTest::newRow("placement: a boolean where a real belongs")
            << placement << QByteArray(R"({"x":true})") << QStringLiteral("error: 'x' must be a number, not a boolean");

        // Catalogue records default to empty text and empty lists, unlike the user record, which
        // writes null.
        QTest::newRow("animal: only an id gets every default")
            << animal << QByteArray(R"({"id":"saola"})")
            << QString::fromUtf8(R"({"id":"saola","name":"","info":"","questions":[],"videos":[],"accessories":[]})");
        // Null counts as absent only for a key. As a list element it has no default to fall back
        // on, so the whole record fails.
        QTest::newRow("animal: a null among the videos fails")
            << animal << QByteArray(R"({"videos":["a",null]})")
            << QStringLiteral("error: 'videos[1]' must be a string, not null");
        QTest::newRow("animal: videos as a string fails")
            << animal << QByteArray(R"({"videos":"abc"})")
            << QStringLiteral("error: 'videos' must be an array of strings, not a string");
        // Each nested reader adds its own part of the path, so the message leads through three
        // lists down to the answer's c.
        QTest::newRow("animal: nested failure names the whole path")
            << animal << QByteArray(R"({"questions":[{"questions":[{"as":[{"c":"yes"}]}]}]})")
            << QStringLiteral("error: 'questions[0].questions[0].as[0].c' must be a boolean, not a string");
        // level keeps the number as it came, so 2.5 stays 2.5 where an integer field would have
        // cut it to 2.
        QTest::newRow("level: level held as received (real)")
            << level << QByteArray(R"({"level":2.5,"level_name":"Teenager"})")
            << QString::fromUtf8(R"({"level":2.5,"level_name":"Teenager","questions":[]})");
        QTest::newRow("level: missing level is 0")
            << level << QByteArray("{}") << QString::fromUtf8(R"({"level":0,"level_name":"","questions":[]})");
        QTest::newRow("level: level as text fails")
            << level << QByteArray(R"({"level":"1"})") << QStringLiteral("error: 'level' must be a number, not a string");
        // An answer that doesn't say it is right counts as wrong.
        QTest::newRow("answer: without c is wrong, without a is empty")
            << answer << QByteArray("{}") << QString::fromUtf8(R"({"a":"","c":false})");

        QTest::newRow("envelope: missing isSuccess counts as success")
            << envelope << QByteArray(R"({"value":{"id":"1"}})")
            << QString::fromUtf8(R"({"value":{"id":"1"},"targetUrl":null,"isFailure":false,"isSuccess":true,)"
                              R"("error":null,"unAuthorizedRequest":false})");
        // isFailure stays false although isSuccess is false. The two are read separately, so
        // neither can be worked out from the other.
        QTest::newRow("envelope: error type held as received")
            << envelope << QByteArray(R"({"isSuccess":false,"error":{"description":"Nope","type":1.5}})")
            << QString::fromUtf8(R"({"value":null,"targetUrl":null,"isFailure":false,"isSuccess":false,)"
                              R"("error":{"code":null,"description":"Nope","type":1.5},"unAuthorizedRequest":false})");
        QTest::newRow("envelope: error that is not an object")
            << envelope << QByteArray(R"({"error":"boom"})")
            << QStringLiteral("error: 'error' must be an object, not a string");
        // Text is not converted, so "true" is an error rather than a success. A silent default
        // here would hide a broken answer.
        QTest::newRow("envelope: isSuccess as a string")
            << envelope << QByteArray(R"({"isSuccess":"true"})")
            << QStringLiteral("error: 'isSuccess' must be a boolean, not a string");

        QTest::newRow("setting: nulls and missing stay absent")
            << setting << QByteArray(R"({"vibrate":null,"music":true})")
            << QString::fromUtf8(R"({"music":true,"vibrate":null,"notification":null,"readAloud":null,"sounds":null})");
        // No number stands for a boolean, not even 1, and one bad key loses all five settings
        // rather than just its own.
        QTest::newRow("setting: a number fails the whole reading")
            << setting << QByteArray(R"({"music":1})") << QStringLiteral("error: 'music' must be a boolean, not a number");

        // 480 stays an integer and 270.5 a real, because these sizes are passed on as received.
        // The placement record would have written 480.0.
        QTest::newRow("oembed: numbers held as received, all thirteen keys written")
            << oembed << QByteArray(R"({"title":"Pandas","width":480,"height":270.5,"thumbnail_url":"t.jpg"})")
            << QString::fromUtf8(R"({"title":"Pandas","author_name":null,"author_url":null,"type":null,)"
                              R"("height":270.5,"width":480,"version":null,"provider_name":null,)"
                              R"("provider_url":null,"thumbnail_height":null,"thumbnail_width":null,)"
                              R"("thumbnail_url":"t.jpg","html":null})");
    }

    void decodeAndWrite()
    {
        QFETCH(Decoder, decoder);
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        QCOMPARE(decoder(input), expected);
    }

    // These records are sent or stored, so only the writing side is checked. Fields left unset
    // still appear as null.
    void recordsWithoutReaderWriteEveryKey()
    {
        QCOMPARE(dumped(bf::PetAdd{.animalId = "panda"}.toJson()),
                 QString::fromUtf8(R"({"animalId":"panda","name":null})"));
        QCOMPARE(dumped(bf::UsersRegister{}.toJson()),
                 QString::fromUtf8(R"({"username":null,"password":null,"fullName":null,"rePassword":null})"));
        // toText gives the same compact JSON as a string. A false is written as false, so it stays
        // distinct from a setting that was not chosen.
        QCOMPARE(QString::fromStdString(bf::Setting{.music = false}.toText()),
                 QString::fromUtf8(R"({"music":false,"vibrate":null,"notification":null,"readAloud":null,"sounds":null})"));
    }

    void catalogueRoundTripsExactly()
    {
        // The input is laid out as the writer would produce it, with its key order and reals such
        // as 10.0, so the round trip can be compared as text.
        const Json catalogue = parse(R"([{"id":"panda","name":"Giant Panda","info":"Eats bamboo.",)"
                                     R"("questions":[{"level":1,"level_name":"newborn","questions":)"
                                     R"([{"q":"Colour?","as":[{"a":"Black","c":true},{"a":"Red","c":false}]},)"
                                     // A question with its stable key beside one from an older catalogue.
                                     R"({"q":"Food?","as":[{"a":"Bamboo","c":true}],"id":"panda/Newborn/1"}]}],)"
                                     R"("videos":["pandaBamboo"],"accessories":[{"accessory_id":"glass_1.png",)"
                                     R"("animal_id":"panda","animal_stage":3,"animal_stage_grow":3,)"
                                     R"("width":80.5,"x":10.0,"y":20.0,"rotate":0.0}]}])");
        const auto animals = bf::dataAnimalsFromJson(catalogue);
        QCOMPARE(animals.size(), std::size_t(1));
        // The first question has no id, and none may appear on the way out: an empty id drops the
        // key instead of writing null or "". The second question's id must survive.
        QCOMPARE(dumped(bf::json::array(animals)), dumped(catalogue));
        QCOMPARE(animals[0].questions[0].questions[0].id, std::string());
        QCOMPARE(animals[0].questions[0].questions[1].id, std::string("panda/Newborn/1"));
        // The catalogue must be an array at the top. A single animal object is refused, not read
        // as a list of one.
        QVERIFY_THROWS_EXCEPTION(bf::DecodeError, bf::dataAnimalsFromJson(parse(R"({"id":"panda"})")));
    }

    void classRecords()
    {
        // The unknown key "code" is dropped on writing, and the accented name passes through as
        // plain UTF-8 without escapes.
        const bf::SchoolClass joined =
            bf::SchoolClass::fromJson(parse(R"({"id":3,"name":"4A","teacher":"Nguyễn Thị Hoa","code":"X"})"));
        QCOMPARE(dumped(joined.toJson()), QString::fromUtf8(R"({"id":3,"name":"4A","teacher":"Nguyễn Thị Hoa"})"));
        // A missing teacher reads as empty text, so callers have no absent case to handle.
        QCOMPARE(bf::SchoolClass::fromJson(parse(R"({"name":"4A"})")).teacher, std::string());
        QVERIFY_THROWS_EXCEPTION(bf::DecodeError, bf::SchoolClass::fromJson(parse(R"({"name":4})")));

        // The report's body: ids and keys as given, the time in UTC to the second.
        const std::vector<bf::QuizAnswer> answers{
            {.id = "7d3c", .question = "saola/Newborn/3", .right = true, .at = 1'796'000'000},
            {.id = "9e1f", .question = "panda/Adult/0", .right = false, .at = 0}};
        // The times are seconds since 1970. 1796000000 is 20787 whole days plus 3200 seconds,
        // hence 00:53:20 on the last day of November 2026, and 0 gives the very start of 1970.
        QCOMPARE(dumped(bf::quizAnswersBody(answers)),
                 QString::fromUtf8(R"({"answers":[{"id":"7d3c","question":"saola/Newborn/3","right":true,)"
                                   R"("at":"2026-11-30T00:53:20Z"},{"id":"9e1f","question":"panda/Adult/0",)"
                                   R"("right":false,"at":"1970-01-01T00:00:00Z"}]})"));
    }

    void getValidate_data()
    {
        QTest::addColumn<QStringList>("fields"); // username, password, fullName, rePassword; "~" = absent
        QTest::addColumn<QString>("expected");
        // The expected texts are the record's own constants, so rewording a message doesn't break
        // these rows. An empty expected text means the form is accepted.
        const QString required = QString::fromUtf8(bf::kRequiredFieldsMessage);
        const QString mismatch = QString::fromUtf8(bf::kPasswordMismatchMessage);
        QTest::newRow("blank") << QStringList{"~", "~", "~", "~"} << required;
        QTest::newRow("empty username") << QStringList{"", "pw", "Mai", "pw"} << required;
        QTest::newRow("full name absent") << QStringList{"mai", "pw", "~", "pw"} << required;
        // The two passwords differ here as well, so this row fixes the order: empty fields are
        // reported before the passwords are compared.
        QTest::newRow("repeat empty beats mismatch") << QStringList{"mai", "pw", "Mai", ""} << required;
        // Passwords are compared exactly, with no trimming and no folding of case.
        QTest::newRow("trailing space differs") << QStringList{"mai", "pw", "Mai", "pw "} << mismatch;
        QTest::newRow("case differs") << QStringList{"mai", "pw", "Mai", "PW"} << mismatch;
        // Only empty text counts as missing. A single blank is enough to fill a field.
        QTest::newRow("spaces count as filled") << QStringList{" ", " ", " ", " "} << QString();
        QTest::newRow("valid") << QStringList{"mai", "pw", "Mai", "pw"} << QString();
    }

    void getValidate()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, expected);
        // Keeps an absent field apart from an empty one. Both must lead to the required message,
        // but they take different paths through std::optional.
        auto field = [&](int i) -> std::optional<std::string> {
            if (fields[i] == QLatin1String("~"))
                return std::nullopt;
            return fields[i].toStdString();
        };
        // Filled by position, so the order of the record's members must match the order of the
        // row: username, password, full name, repeated password.
        const bf::UsersRegister form{field(0), field(1), field(2), field(3)};
        const auto message = form.getValidate();
        QCOMPARE(message ? QString::fromStdString(*message) : QString(), expected);
    }
};

// Nothing here needs an event loop, so the tests run without an application object.
QTEST_APPLESS_MAIN(RecordsTest)
#include "tst_records.moc"
