// SPDX-License-Identifier: MIT
#include "routes.h"

#include <map>

#include <QList>

namespace {
std::map<QString, Routes::PageFactory>& table()
{
    // Built on the first call, so routes can be registered at any point, even during static
    // initialization.
    static std::map<QString, Routes::PageFactory> routes;
    return routes;
}
} // namespace

QString Routes::normalized(QStringView name)
{
    QString path;
    // Skipping empty parts drops leading, trailing and doubled slashes: "//a//b/" becomes "/a/b",
    // while "/" has no segments left and falls through to "/".
    for (QStringView segment : name.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        path += QLatin1Char('/') + segment.toString();
    return path.isEmpty() ? QStringLiteral("/") : path;
}

void Routes::add(QStringView name, PageFactory factory)
{
    table()[normalized(name)] = std::move(factory);
}

void Routes::addIfMissing(QStringView name, PageFactory factory)
{
    table().try_emplace(normalized(name), std::move(factory));
}

bool Routes::contains(QStringView name)
{
    return table().contains(normalized(name));
}

QStringList Routes::names()
{
    QStringList names;
    for (const auto& entry : table())
        names.append(entry.first);
    return names;
}

QWidget* Routes::create(QStringView name)
{
    const auto found = table().find(normalized(name));
    // An empty factory still occupies its name for contains and addIfMissing, but gives nullptr
    // here instead of being called.
    return found == table().end() || !found->second ? nullptr : found->second();
}
