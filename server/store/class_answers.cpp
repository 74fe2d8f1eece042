// SPDX-License-Identifier: MIT
#include "store/class_answers.h"

#include "store/database.h"

#include <string>

namespace bf::server {

void recountQuestions(Connection& connection, std::string_view classId)
{
    connection.prepare("DELETE FROM question_days WHERE class_id = ?1").bind(1, classId).run();
    connection
        .prepare("INSERT INTO question_days (class_id, question, day, rights, wrongs) "
                 "SELECT class_id, question, day, SUM(is_right), SUM(1 - is_right) FROM answers "
                 "WHERE class_id = ?1 GROUP BY class_id, question, day")
        .bind(1, classId)
        .run();
}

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
    connection.prepare("DELETE FROM answers WHERE class_id = ?1 AND user_id = ?2")
        .bind(1, classId)
        .bind(2, userId)
        .run();
    connection.prepare("DELETE FROM child_days WHERE class_id = ?1 AND user_id = ?2")
        .bind(1, classId)
        .bind(2, userId)
        .run();
    connection.prepare("DELETE FROM class_members WHERE user_id = ?1").bind(1, userId).run();
    recountQuestions(connection, classId);
}

std::int64_t forgetDaysBefore(Connection& connection, std::int64_t day)
{
    connection.prepare("DELETE FROM answers WHERE day < ?1").bind(1, day).run();
    const std::int64_t answers = connection.changes();
    connection.prepare("DELETE FROM child_days WHERE day < ?1").bind(1, day).run();
    connection.prepare("DELETE FROM question_days WHERE day < ?1").bind(1, day).run();
    return answers;
}

} // namespace bf::server
