// SPDX-License-Identifier: MIT
// What the shell tests share: a root window over a throw-away local store, and collected log lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QTemporaryDir>
#include <QTest>

#include "functions/global.h"
#include "functions/local_storage.h"
#include "get_controller/loading_controller.h"
#include "log.h"
#include "my_app.h"
#include "platform/controller_registry.h"
#include "platform/font_registry.h"
#include "platform/page_stack.h"
#include "routes.h"

// Collects diagnostic lines while alive.
class LogCapture {
public:
    LogCapture()
    {
        m_previous = bf::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { bf::setLogSink(m_previous); }
    std::vector<std::string> lines;

private:
    bf::LogSink m_previous;
};

// A page that knows its name, for checking what is shown.
inline QWidget* namedPage(const QString& name)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    return page;
}

// The start-up the game runs, minus the settings: fonts, Global::init, the root at a size.
struct ShellFixture {
    QTemporaryDir storeFolder;
    std::unique_ptr<MyApp> root;

    void start(QSize size = MyApp::kDefaultSize)
    {
        static const bool fontsRegistered = (FontRegistry::registerBundledFonts(), true);
        Q_UNUSED(fontsRegistered);
        LocalStorage::openAt(storeFolder.filePath(QStringLiteral("store.sqlite")));
        Global::user.reset();
        Global::myPet.reset();
        Global::init();
        Routes::add(u"/", [] { return namedPage(QStringLiteral("start")); });
        root = std::make_unique<MyApp>();
        root->resize(size);
        root->show();
        QVERIFY(QTest::qWaitForWindowExposed(root.get()));
    }

    // The root goes first, then the controllers its screens registered.
    void stop()
    {
        root.reset();
        ControllerRegistry::clear();
    }

    PageStack* pages() const { return root->pages(); }
    QString topName() const { return pages()->top() ? pages()->top()->objectName() : QString(); }
};
