#include "startup.h"

#include <QApplication>
#include <QLocale>

#include "functions/audio_utils.h"
#include "functions/global.h"
#include "functions/local_state_startup.h"
#include "my_app.h"
#include "pages/home/home_routes.h"
#include "pages/login/login_routes.h"
#include "pages/quiz/quiz_routes.h"
#include "pages/start/start_routes.h"
#include "platform/font_registry.h"
#include "platform/keep_awake.h"
#include "platform/network.h"

void prepareProcess()
{
    QCoreApplication::setOrganizationName(QStringLiteral("brackenfold"));
    QCoreApplication::setApplicationName(QStringLiteral("brackenfold"));
}

void startGame(std::function<void(MyApp&)> shown)
{
    network::preloadTrustedCas(); // the start screen's first request needs them
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    FontRegistry::registerBundledFonts();
    KeepAwake::enable();
    Global::init();
    // The screens' named routes, before the root enters "/". Tests that build a root themselves
    // register only the routes they need.
    registerStartRoutes();
    registerLoginRoutes();
    registerHomeRoutes();
    registerQuizRoutes();
    startLocalState().then(qApp, [shown = std::move(shown)] {
        auto* root = new MyApp;
        root->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, root, [root] { delete root; });
        root->show();
        AudioUtils::onRootCreated();
        if (shown)
            shown(*root);
    });
}
