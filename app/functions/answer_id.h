// SPDX-License-Identifier: MIT
// Ids of the quiz's answers reported to a class.
#pragma once

#include <QString>

class QDateTime;

// A UUID of version 7: the time in milliseconds, then 74 random bits. The server keeps a child's
// answers by id, so ids that grow with time land beside the child's last ones instead of all over
// its year of answers; the random bits keep two computers' ids of the same millisecond apart.
QString timeOrderedAnswerId(const QDateTime& now);
