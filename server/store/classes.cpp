// SPDX-License-Identifier: MIT
#include "store/classes.h"

#include "security/secrets.h"
#include "store/class_answers.h"
#include "store/database.h"

#include <algorithm>
#include <map>

namespace bf::server {

namespace {

// Reads the columns by position, so a SELECT handed to it must list id, name, teacher's name,
// code, open flag and number of children in this order. classWhere, ofTeacher and ofChild depend
// on it.
SchoolClass classFrom(const Statement& row)
{
    return SchoolClass{.id = row.text(0),
                       .name = row.text(1),
                       .teacherName = row.text(2),
                       .code = row.text(3),
                       .open = row.integer(4) != 0,
                       .children = row.integer(5)};
}

// A code no other class holds. With 23^8 codes a collision is all but impossible; the store's
// unique index decides in the end.
std::string unusedCode(Connection& connection)
{
    // Both callers run this inside the write that stores the code. By the count above, with 10,000
    // classes about one draw in 7.8 million would hit a taken code and go round again.
    for (;;) {
        std::string code = newJoinCode();
        Statement taken = connection.prepare("SELECT 1 FROM classes WHERE code = ?1");
        taken.bind(1, code);
        if (!taken.step())
            return code;
    }
}

// Filters by teacher as well as class, so another teacher's class gives the same nullopt as one
// that does not exist. The children are counted in a subquery, so a class with none comes out with
// 0 instead of dropping out of the result.
std::optional<SchoolClass> classWhere(Connection& connection, std::string_view teacherId,
                                      std::string_view classId)
{
    Statement select = connection.prepare(
        "SELECT c.id, c.name, u.full_name, c.code, c.is_open, "
        "(SELECT count(*) FROM class_members m WHERE m.class_id = c.id) "
        "FROM classes c JOIN users u ON u.id = c.teacher_id "
        "WHERE c.id = ?1 AND c.teacher_id = ?2");
    select.bind(1, classId).bind(2, teacherId);
    if (!select.step())
        return std::nullopt;
    return classFrom(select);
}

bool ownsClass(Connection& connection, std::string_view teacherId, std::string_view classId)
{
    Statement select = connection.prepare("SELECT 1 FROM classes WHERE id = ?1 AND teacher_id = ?2");
    select.bind(1, classId).bind(2, teacherId);
    return select.step();
}

} // namespace

SchoolClass Classes::create(std::string_view teacherId, std::string_view name, std::int64_t now)
{
    const std::string id = newUuid();
    return m_database.write([&](Connection& connection) {
        connection
            .prepare("INSERT INTO classes (id, teacher_id, name, code, is_open, created_at) "
                     "VALUES (?1, ?2, ?3, ?4, 1, ?5)")
            .bind(1, id)
            .bind(2, teacherId)
            .bind(3, name)
            .bind(4, unusedCode(connection))
            .bind(5, now)
            .run();
        // Dereferenced without a check because the class was inserted in this same write with this
        // id and teacher. classWhere joins users, so the teacher must have a row there.
        return *classWhere(connection, teacherId, id);
    });
}

std::vector<SchoolClass> Classes::ofTeacher(std::string_view teacherId)
{
    auto connection = m_database.connection();
    Statement select = connection->prepare(
        "SELECT c.id, c.name, u.full_name, c.code, c.is_open, "
        "(SELECT count(*) FROM class_members m WHERE m.class_id = c.id) "
        "FROM classes c JOIN users u ON u.id = c.teacher_id "
        "WHERE c.teacher_id = ?1 ORDER BY c.created_at, c.id");
    select.bind(1, teacherId);
    std::vector<SchoolClass> out;
    while (select.step())
        out.push_back(classFrom(select));
    return out;
}

std::optional<SchoolClass> Classes::find(std::string_view teacherId, std::string_view classId)
{
    auto connection = m_database.connection();
    return classWhere(*connection, teacherId, classId);
}

bool Classes::rename(std::string_view teacherId, std::string_view classId, std::string_view name)
{
    return m_database.write([&](Connection& connection) {
        connection.prepare("UPDATE classes SET name = ?3 WHERE id = ?1 AND teacher_id = ?2")
            .bind(1, classId)
            .bind(2, teacherId)
            .bind(3, name)
            .run();
        // Counts the rows the UPDATE matched, not those whose value differs: giving a class the
        // name it already has is true, and false means this teacher has no such class.
        return connection.changes() > 0;
    });
}

// The old code stops working, because join() looks a class up by its current code; children
// already in the class stay. Ownership is settled first, so the UPDATE needs only the id.
bool Classes::renewCode(std::string_view teacherId, std::string_view classId)
{
    return m_database.write([&](Connection& connection) {
        if (!ownsClass(connection, teacherId, classId))
            return false;
        connection.prepare("UPDATE classes SET code = ?2 WHERE id = ?1")
            .bind(1, classId)
            .bind(2, unusedCode(connection))
            .run();
        return true;
    });
}

// Closing a class keeps new children out, since join() asks for is_open = 1; the members it has
// stay in it.
bool Classes::setOpen(std::string_view teacherId, std::string_view classId, bool open)
{
    return m_database.write([&](Connection& connection) {
        connection.prepare("UPDATE classes SET is_open = ?3 WHERE id = ?1 AND teacher_id = ?2")
            .bind(1, classId)
            .bind(2, teacherId)
            .bind(3, std::int64_t{open ? 1 : 0})
            .run();
        return connection.changes() > 0;
    });
}

bool Classes::remove(std::string_view teacherId, std::string_view classId)
{
    // The members, answers and sums go with it (their foreign keys cascade).
    return m_database.write([&](Connection& connection) {
        connection.prepare("DELETE FROM classes WHERE id = ?1 AND teacher_id = ?2")
            .bind(1, classId)
            .bind(2, teacherId)
            .run();
        return connection.changes() > 0;
    });
}

bool Classes::removeChild(std::string_view teacherId, std::string_view classId,
                          std::string_view childId)
{
    return m_database.write([&](Connection& connection) {
        if (!ownsClass(connection, teacherId, classId))
            return false;
        {
            // forgetClassMember looks the child up by user id alone and would take them out of
            // whichever class they are in. This check limits the teacher to children of the class
            // they own.
            Statement member = connection.prepare(
                "SELECT 1 FROM class_members WHERE user_id = ?1 AND class_id = ?2");
            member.bind(1, childId).bind(2, classId);
            if (!member.step())
                return false;
        }
        forgetClassMember(connection, childId);
        return true;
    });
}

std::optional<SchoolClass> Classes::join(std::string_view userId, std::string_view code,
                                         std::int64_t now)
{
    return m_database.write([&](Connection& connection) -> std::optional<SchoolClass> {
        std::string classId, teacherId;
        {
            Statement select =
                connection.prepare("SELECT id, teacher_id FROM classes WHERE code = ?1 AND is_open = 1");
            select.bind(1, code);
            if (!select.step())
                return std::nullopt;
            classId = select.text(0);
            teacherId = select.text(1);
        }
        bool already = false;
        {
            Statement member = connection.prepare(
                "SELECT 1 FROM class_members WHERE user_id = ?1 AND class_id = ?2");
            member.bind(1, userId).bind(2, classId);
            already = member.step();
        }
        // A child who enters the code of their own class again keeps everything; without this test
        // forgetClassMember would delete their answers and sums before they were added back.
        if (!already) {
            // A child is in one class at a time, so the old one is left first, and its answers and
            // sums of this child go too. For a child without a class this does nothing.
            forgetClassMember(connection, userId);
            connection
                .prepare("INSERT INTO class_members (user_id, class_id, joined_at) VALUES (?1, ?2, ?3)")
                .bind(1, userId)
                .bind(2, classId)
                .bind(3, now)
                .run();
        }
        return classWhere(connection, teacherId, classId);
    });
}

// The child's own membership (m) picks the class, and a second pass over the table (o) counts all
// its members.
std::optional<SchoolClass> Classes::ofChild(std::string_view userId)
{
    auto connection = m_database.connection();
    Statement select = connection->prepare(
        "SELECT c.id, c.name, u.full_name, c.code, c.is_open, "
        "(SELECT count(*) FROM class_members o WHERE o.class_id = c.id) "
        "FROM class_members m JOIN classes c ON c.id = m.class_id "
        "JOIN users u ON u.id = c.teacher_id WHERE m.user_id = ?1");
    select.bind(1, userId);
    if (!select.step())
        return std::nullopt;
    return classFrom(select);
}

void Classes::leave(std::string_view userId)
{
    m_database.write([&](Connection& connection) { forgetClassMember(connection, userId); });
}

std::int64_t Classes::record(std::string_view userId, const std::vector<ClassAnswer>& answers,
                             std::int64_t receivedAt)
{
    if (answers.empty())
        return 0;
    // A store that commits every write alone (PostgreSQL) gets the batch in one statement, one
    // round trip; SQLite's writer already commits it with whatever else is waiting.
    if (const auto dialect = m_database.batchStatements())
        return recordInOneStatement(*dialect, userId, answers, receivedAt);
    return recordEach(userId, answers, receivedAt);
}

// Stores the answers one by one, then adds the batch to the two sums, all in one write so that
// they stay in step. Returns how many answers were new, which is 0 for a child without a class.
std::int64_t Classes::recordEach(std::string_view userId, const std::vector<ClassAnswer>& answers,
                                 std::int64_t receivedAt)
{
    struct DaySum {
        std::int64_t rights = 0;
        std::int64_t wrongs = 0;
        std::int64_t lastAt = 0;
    };
    return m_database.write([&](Connection& connection) -> std::int64_t {
        std::string classId;
        {
            Statement member = connection.prepare("SELECT class_id FROM class_members WHERE user_id = ?1");
            member.bind(1, userId);
            if (!member.step())
                return 0;
            classId = member.text(0);
        }
        // The sums take one upsert per day and per question and day of the batch, not one per
        // answer: a batch is mostly one day, each question in it once or twice.
        std::map<std::int64_t, DaySum> childDays;
        // The string_view keys point into `answers`, which outlives this map. With panda/Newborn/1
        // answered right and wrong and panda/Newborn/2 right, all on one day, childDays holds one
        // sum of 2 and 1, and questionDays holds two: 1 and 1, 1 and 0.
        std::map<std::pair<std::int64_t, std::string_view>, DaySum> questionDays;
        std::int64_t recorded = 0;
        for (const ClassAnswer& answer : answers) {
            connection
                .prepare("INSERT INTO answers (user_id, id, class_id, question, is_right, answered_at, "
                         "day, received_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
                         "ON CONFLICT (user_id, id) DO NOTHING")
                .bind(1, userId)
                .bind(2, answer.id)
                .bind(3, classId)
                .bind(4, answer.question)
                .bind(5, std::int64_t{answer.right ? 1 : 0})
                .bind(6, answer.at)
                .bind(7, answer.day)
                .bind(8, receivedAt)
                .run();
            // No row changed means that this child's answer id is already stored, by an earlier
            // send or earlier in this batch. Skipping it keeps it out of the sums, so a batch sent
            // twice counts once.
            if (connection.changes() == 0)
                continue;
            ++recorded;
            DaySum& child = childDays[answer.day];
            DaySum& question = questionDays[{answer.day, answer.question}];
            (answer.right ? child.rights : child.wrongs) += 1;
            (answer.right ? question.rights : question.wrongs) += 1;
            child.lastAt = std::max(child.lastAt, answer.at);
        }
        // The upsert adds to what the day already has: 3 right and 1 wrong stored, plus 2 and 0
        // from the batch, gives 5 and 1. last_at only moves forward, so answers that arrive late
        // cannot set it back.
        for (const auto& [day, sum] : childDays)
            connection
                .prepare("INSERT INTO child_days (class_id, user_id, day, rights, wrongs, last_at) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                         "ON CONFLICT (class_id, user_id, day) DO UPDATE SET "
                         "rights = child_days.rights + excluded.rights, "
                         "wrongs = child_days.wrongs + excluded.wrongs, "
                         "last_at = CASE WHEN excluded.last_at > child_days.last_at "
                         "THEN excluded.last_at ELSE child_days.last_at END")
                .bind(1, classId)
                .bind(2, userId)
                .bind(3, day)
                .bind(4, sum.rights)
                .bind(5, sum.wrongs)
                .bind(6, sum.lastAt)
                .run();
        // forgetClassMember works these amounts out again from the answers rows and subtracts
        // them, so a change in what is counted here has to be made there too.
        for (const auto& [key, sum] : questionDays)
            connection
                .prepare("INSERT INTO question_days (class_id, question, day, rights, wrongs) "
                         "VALUES (?1, ?2, ?3, ?4, ?5) "
                         "ON CONFLICT (class_id, day, question) DO UPDATE SET "
                         "rights = question_days.rights + excluded.rights, "
                         "wrongs = question_days.wrongs + excluded.wrongs")
                .bind(1, classId)
                .bind(2, key.second)
                .bind(3, key.first)
                .bind(4, sum.rights)
                .bind(5, sum.wrongs)
                .run();
        return recorded;
    });
}

// Passes the batch as five parallel lists in which the same index means the same answer, so each
// answer must add one entry to every list. Numbers and flags travel as text: a right answer on day
// 20000 gives "1" and "20000".
std::int64_t Classes::recordInOneStatement(const Database::BatchStatements& dialect, std::string_view userId,
                                           const std::vector<ClassAnswer>& answers,
                                           std::int64_t receivedAt)
{
    std::vector<std::string> ids, questions, rights, ats, days;
    for (const ClassAnswer& answer : answers) {
        ids.push_back(answer.id);
        questions.push_back(answer.question);
        rights.push_back(answer.right ? "1" : "0");
        ats.push_back(std::to_string(answer.at));
        days.push_back(std::to_string(answer.day));
    }
    return m_database.writeStatement([&](Connection& connection) -> std::int64_t {
        Statement insert = connection.prepare(dialect.recordAnswers);
        // The order of the parameters has to agree with the SQL in dialect.recordAnswers: user,
        // ids, questions, rights, times, days, time of receipt.
        insert.bind(1, userId)
            .bind(2, dialect.list(ids))
            .bind(3, dialect.list(questions))
            .bind(4, dialect.list(rights))
            .bind(5, dialect.list(ats))
            .bind(6, dialect.list(days))
            .bind(7, receivedAt);
        std::int64_t recorded = 0;
        if (insert.step())
            recorded = insert.integer(0);
        insert.run();
        return recorded;
    });
}

namespace {

// Reads by position the columns selected in children(): 3 to 8 are pairs of rights and wrongs for
// today, the week and all days, and 9 is the time of the last answer.
ChildRow childFrom(const Statement& row)
{
    ChildRow child{.id = row.text(0),
                   .fullName = row.text(1),
                   .coins = row.integer(2),
                   .today = {row.integer(3), row.integer(4)},
                   .week = {row.integer(5), row.integer(6)},
                   .all = {row.integer(7), row.integer(8)}};
    // MAX is NULL for a child without child_days rows in this class, and lastPlayed then keeps its
    // initial value.
    if (!row.isNull(9))
        child.lastPlayed = row.integer(9);
    return child;
}

} // namespace

std::vector<ChildRow> Classes::children(std::string_view classId, std::int64_t today,
                                        std::int64_t weekStart)
{
    auto connection = m_database.connection();
    // Both SELECTs below read one state of the database, so the pets fit the children listed even
    // if someone joins or leaves meanwhile.
    const ReadSnapshot snapshot(*connection);
    std::vector<ChildRow> out;
    std::map<std::string, std::size_t, std::less<>> byId;
    {
        // The LEFT JOIN keeps members without answers, and COALESCE gives them 0. With today = 100
        // and weekStart = 96, day 95 (3 right, 1 wrong), day 98 (2, 0) and day 100 (4, 1) make 4
        // and 1 for today, 6 and 1 for the week, 9 and 2 in all.
        Statement select = connection->prepare(
            "SELECT u.id, u.full_name, u.coin, "
            "COALESCE(SUM(CASE WHEN d.day = ?2 THEN d.rights ELSE 0 END), 0), "
            "COALESCE(SUM(CASE WHEN d.day = ?2 THEN d.wrongs ELSE 0 END), 0), "
            "COALESCE(SUM(CASE WHEN d.day >= ?3 THEN d.rights ELSE 0 END), 0), "
            "COALESCE(SUM(CASE WHEN d.day >= ?3 THEN d.wrongs ELSE 0 END), 0), "
            "COALESCE(SUM(d.rights), 0), COALESCE(SUM(d.wrongs), 0), MAX(d.last_at) "
            "FROM class_members m JOIN users u ON u.id = m.user_id "
            "LEFT JOIN child_days d ON d.class_id = m.class_id AND d.user_id = m.user_id "
            "WHERE m.class_id = ?1 GROUP BY u.id, u.full_name, u.coin");
        select.bind(1, classId).bind(2, today).bind(3, weekStart);
        while (select.step()) {
            // out.size() is the index the next line gives this child's row. An index stays good
            // while the vector grows, which a pointer would not.
            byId.emplace(select.text(0), out.size());
            out.push_back(childFrom(select));
        }
    }
    {
        // Kept apart from the sums: joining pets above would repeat each child_days row once per
        // pet, so two pets would double a child's counts.
        Statement pets = connection->prepare(
            "SELECT p.user_id, p.animal_id, p.stage, p.age FROM pets p "
            "JOIN class_members m ON m.user_id = p.user_id WHERE m.class_id = ?1 "
            "ORDER BY p.creation_time, p.id");
        pets.bind(1, classId);
        while (pets.step()) {
            const auto found = byId.find(pets.text(0));
            if (found != byId.end())
                out[found->second].pets.push_back(
                    PetSummary{.kind = pets.text(1), .stage = pets.text(2), .age = pets.integer(3)});
        }
    }
    return out;
}

// Picked from the whole class's list, so the numbers are worked out as they are there, at the cost
// of reading every member. A child who is not in the class gives nullopt.
std::optional<ChildRow> Classes::child(std::string_view classId, std::string_view childId,
                                       std::int64_t today, std::int64_t weekStart)
{
    for (ChildRow& row : children(classId, today, weekStart))
        if (row.id == childId)
            return std::move(row);
    return std::nullopt;
}

std::vector<QuestionRow> Classes::questions(std::string_view classId)
{
    auto connection = m_database.connection();
    // Most wrong answers first, then fewest right ones, then the key: 5 wrong and 1 right comes
    // before 5 wrong and 9 right.
    Statement select = connection->prepare(
        "SELECT question, SUM(rights), SUM(wrongs) FROM question_days WHERE class_id = ?1 "
        "GROUP BY question ORDER BY SUM(wrongs) DESC, SUM(rights), question");
    select.bind(1, classId);
    std::vector<QuestionRow> out;
    while (select.step())
        out.push_back(QuestionRow{.question = select.text(0),
                                  .counts = {select.integer(1), select.integer(2)}});
    return out;
}

std::vector<ChildDay> Classes::childDays(std::string_view classId, std::string_view childId)
{
    auto connection = m_database.connection();
    Statement select = connection->prepare(
        "SELECT day, rights, wrongs FROM child_days WHERE class_id = ?1 AND user_id = ?2 "
        "ORDER BY day DESC");
    select.bind(1, classId).bind(2, childId);
    std::vector<ChildDay> out;
    while (select.step())
        out.push_back(ChildDay{.day = select.integer(0), .counts = {select.integer(1), select.integer(2)}});
    return out;
}

std::vector<ChildAnswer> Classes::childAnswers(std::string_view classId, std::string_view childId,
                                               std::size_t limit)
{
    auto connection = m_database.connection();
    // Sorted by when the child answered, not by when the batch was received, so answers sent late
    // still fall into their place.
    Statement select = connection->prepare(
        "SELECT question, is_right, answered_at FROM answers WHERE class_id = ?1 AND user_id = ?2 "
        "ORDER BY answered_at DESC LIMIT ?3");
    select.bind(1, classId).bind(2, childId).bind(3, static_cast<std::int64_t>(limit));
    std::vector<ChildAnswer> out;
    while (select.step())
        out.push_back(ChildAnswer{.question = select.text(0),
                                  .right = select.integer(1) != 0,
                                  .at = select.integer(2)});
    return out;
}

std::int64_t Classes::forgetDaysBefore(std::int64_t day)
{
    // The qualified name is needed: inside the class, plain forgetDaysBefore finds this
    // one-argument member, which hides the free function. The days go for all classes, not for one
    // teacher's.
    return m_database.write(
        [&](Connection& connection) { return bf::server::forgetDaysBefore(connection, day); });
}

} // namespace bf::server
