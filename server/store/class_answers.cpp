// SPDX-License-Identifier: MIT
#include "store/class_answers.h"

#include "store/database.h"

#include <string>

namespace bf::server {

// The sums are reduced before the answers are deleted, because the UPDATE works out its amounts
// from the answers rows. If a question's day has 5 right and 2 wrong and the child gave 2 and 1 of
// them, 3 and 1 remain.
void forgetClassMember(Connection& connection, std::string_view userId)
{
    std::string classId;
    {
        Statement select = connection.prepare("SELECT class_id FROM class_members WHERE user_id = ?1");
        select.bind(1, userId);
        if (!select.step())
            return;
        classId = select.text(0);
    }
    // The class's sums lose what the child's answers added, read through the child's own index
    // rather than by summing the whole class again.
    connection
        .prepare("UPDATE question_days SET rights = question_days.rights - gone.rights, "
                 "wrongs = question_days.wrongs - gone.wrongs "
                 "FROM (SELECT question, day, SUM(is_right) AS rights, SUM(1 - is_right) AS wrongs "
                 "FROM answers WHERE user_id = ?2 AND class_id = ?1 GROUP BY question, day) AS gone "
                 "WHERE question_days.class_id = ?1 AND question_days.day = gone.day "
                 "AND question_days.question = gone.question")
        .bind(1, classId)
        .bind(2, userId)
        .run();
    // A question that only this child answered that day now stands at 0 and 0; its row goes, so
    // that Classes::questions does not list it with empty counts.
    connection
        .prepare("DELETE FROM question_days WHERE class_id = ?1 AND rights = 0 AND wrongs = 0")
        .bind(1, classId)
        .run();
    connection.prepare("DELETE FROM answers WHERE class_id = ?1 AND user_id = ?2")
        .bind(1, classId)
        .bind(2, userId)
        .run();
    connection.prepare("DELETE FROM child_days WHERE class_id = ?1 AND user_id = ?2")
        .bind(1, classId)
        .bind(2, userId)
        .run();
    connection.prepare("DELETE FROM class_members WHERE user_id = ?1").bind(1, userId).run();
}

std::int64_t forgetDaysBefore(Connection& connection, std::int64_t day)
{
    connection.prepare("DELETE FROM answers WHERE day < ?1").bind(1, day).run();
    // changes() tells of the statement just run, so it is read before the sums are deleted; the
    // result counts the answers alone, over all classes.
    const std::int64_t answers = connection.changes();
    connection.prepare("DELETE FROM child_days WHERE day < ?1").bind(1, day).run();
    connection.prepare("DELETE FROM question_days WHERE day < ?1").bind(1, day).run();
    return answers;
}

} // namespace bf::server
