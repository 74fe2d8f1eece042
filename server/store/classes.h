// SPDX-License-Identifier: MIT
// Teachers' classes, the children in them and the answers those children send. Everything a
// teacher does names the teacher too, and a class that is not theirs is treated as no class.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"

namespace bf::server {

struct SchoolClass {
    std::string id;
    std::string name;
    std::string teacherName; // the teacher's full name
    std::string code;
    bool open = true;
    std::int64_t children = 0;
};

struct ClassAnswer {
    std::string id; // made by the game, so that a batch sent again records nothing twice
    std::string question;
    bool right = false;
    std::int64_t at = 0;  // already bounded
    std::int64_t day = 0; // the local day of `at`
};

struct PetSummary {
    std::string kind;
    std::string stage;
    std::int64_t age = 0;
};

struct AnswerCounts {
    std::int64_t right = 0;
    std::int64_t wrong = 0;
};

struct ChildRow {
    std::string id;
    std::string fullName;
    std::int64_t coins = 0;
    std::vector<PetSummary> pets;
    AnswerCounts today, week, all;
    std::optional<std::int64_t> lastPlayed;
};

struct QuestionRow {
    std::string question; // its key
    AnswerCounts counts;
};

struct ChildDay {
    std::int64_t day = 0;
    AnswerCounts counts;
};

struct ChildAnswer {
    std::string question;
    bool right = false;
    std::int64_t at = 0;
};

class Classes {
public:
    explicit Classes(Database& database) : m_database(database) {}

    // The teacher's side.
    SchoolClass create(std::string_view teacherId, std::string_view name, std::int64_t now);
    std::vector<SchoolClass> ofTeacher(std::string_view teacherId);
    std::optional<SchoolClass> find(std::string_view teacherId, std::string_view classId);
    bool rename(std::string_view teacherId, std::string_view classId, std::string_view name);
    // A new join code; the old one stops working.
    bool renewCode(std::string_view teacherId, std::string_view classId);
    bool setOpen(std::string_view teacherId, std::string_view classId, bool open);
    // With every child's membership and every answer recorded for it.
    bool remove(std::string_view teacherId, std::string_view classId);
    // Takes the child out of the class and deletes the answers it holds of them.
    bool removeChild(std::string_view teacherId, std::string_view classId, std::string_view childId);

    // The child's side. None when no open class has this code. Joining another class leaves the
    // first, with what it held of the child.
    std::optional<SchoolClass> join(std::string_view userId, std::string_view code, std::int64_t now);
    std::optional<SchoolClass> ofChild(std::string_view userId);
    void leave(std::string_view userId);
    // Records the answers not recorded before, for the child's class; how many. Nothing when the
    // child is in no class.
    std::int64_t record(std::string_view userId, const std::vector<ClassAnswer>& answers,
                        std::int64_t receivedAt);

    // What the class page shows. `today` and `weekStart` are local days.
    std::vector<ChildRow> children(std::string_view classId, std::int64_t today, std::int64_t weekStart);
    // Most often answered wrong first.
    std::vector<QuestionRow> questions(std::string_view classId);
    std::optional<ChildRow> child(std::string_view classId, std::string_view childId,
                                  std::int64_t today, std::int64_t weekStart);
    // Newest first.
    std::vector<ChildDay> childDays(std::string_view classId, std::string_view childId);
    std::vector<ChildAnswer> childAnswers(std::string_view classId, std::string_view childId,
                                          std::size_t limit);

    // Deletes the answers of the days before `day`; how many.
    std::int64_t forgetDaysBefore(std::int64_t day);

private:
    std::int64_t recordEach(std::string_view userId, const std::vector<ClassAnswer>& answers,
                            std::int64_t receivedAt);
    std::int64_t recordInOneStatement(const Database::BatchStatements& dialect, std::string_view userId,
                                      const std::vector<ClassAnswer>& answers,
                                      std::int64_t receivedAt);

    Database& m_database;
};

} // namespace bf::server
