// SPDX-License-Identifier: MIT
#include "startup.h"

#include <cstdlib> // defines __GLIBC__ on glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QApplication>
#include <QGuiApplication>
#include <QLocale>

#include "functions/audio_utils.h"
#include "functions/global.h"
#include "functions/local_state_startup.h"
#include "functions/read_aloud.h"
#include "functions/sound_effects.h"
#include "my_app.h"
#include "pages/home/home_routes.h"
#include "pages/login/login_routes.h"
#include "pages/quiz/quiz_routes.h"
#include "pages/start/start_routes.h"
#include "platform/continue_for.h"
#include "platform/after_first_frame.h"
#include "platform/deployment_config.h"
#include "platform/keep_awake.h"
#include "platform/language.h"
#include "platform/network.h"
#include "platform/system_fonts.h"
#include "platform/window_placement.h"

void prepareProcess()
{
#ifdef __GLIBC__
    // Pictures are decoded and rendered in blocks of megabytes. glibc raises its mmap threshold
    // to the size of each such block freed, so later ones land in the heap, whose freed holes it
    // cannot give back: every screen visited left its pictures' worth of resident memory behind.
    // A fixed threshold keeps large blocks in their own mappings, returned when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    QCoreApplication::setOrganizationName(QStringLiteral("brackenfold"));
    QCoreApplication::setApplicationName(QStringLiteral("brackenfold"));
    // The installed desktop entry: desktops match the window to it (its icon, its name).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.brackenfold.brackenfold"));
}

void startGame(std::function<void(MyApp&)> shown)
{
    // Beside the rest of the start-up, so the first text laid out finds the fonts read.
    system_fonts::readInBackground();
    // Read once, before anything asks, so a malformed value is reported at start-up.
    deployment::current();
    // The start screen's first request waits for the system CAs; they are read once the first
    // frame is on screen.
    network::holdTrustedCas();
    // The configured language, or else the desktop's: before any screen builds its texts.
    language::install(language::chooseLanguage(QString::fromStdString(deployment::current().language),
                                               QLocale::system()));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Global::init();
    // The screens' named routes, before the root enters "/". Tests that build a root themselves
    // register only the routes they need.
    registerStartRoutes();
    registerLoginRoutes();
    registerHomeRoutes();
    registerQuizRoutes();
    continueFor(qApp, startLocalState(), [shown = std::move(shown)] {
        auto* root = new MyApp;
        root->setAttribute(Qt::WA_DeleteOnClose, false);
        // Kept before the root goes at quit: both follow aboutToQuit, in this order.
        window_placement::showAndKeep(*root);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, root, [root] { delete root; });
        afterFirstFrame(*root, [root] {
            root->setGameIcon();
            network::preloadTrustedCas();
            KeepAwake::enable();
            AudioUtils::onRootCreated();
            // Speech-dispatcher and the sounds are found and loaded now, ahead of the quiz.
            ReadAloud::engine();
            SoundEffects::prepare();
        });
        if (shown)
            shown(*root);
    });
}
