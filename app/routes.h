// SPDX-License-Identifier: MIT
// The named routes: route name → page factory. Entering a named route always replaces the whole
// navigation stack, so its page is the only page. Screens register their routes as they are
// written; a later registration of a name replaces the earlier one.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>
#include <QStringView>

class QWidget;

class Routes {
public:
    using PageFactory = std::function<QWidget*()>;

    static void add(QStringView name, PageFactory factory);
    // Registers `factory` only when nothing is registered under `name` yet.
    static void addIfMissing(QStringView name, PageFactory factory);
    static bool contains(QStringView name);
    // Every registered name, normalized, in order.
    static QStringList names();
    // A new page for the route, or nullptr when no such route is registered.
    static QWidget* create(QStringView name);

    // Names are matched by their path segments: "ChooseAnimalPage", "/ChooseAnimalPage" and
    // "//ChooseAnimalPage/" are the same route; "" and "/" are the start route.
    static QString normalized(QStringView name);
};
