// SPDX-License-Identifier: MIT
// The window opens where it was when it last closed: size, position and full screen (F11).
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "my_app.h"
#include "platform/window_placement.h"

// Starts the game's window several times in one process and checks that each start takes up the
// placement the last one saved. Every start builds a new MyApp, hands it to showAndKeep and waits
// until it is exposed; closing it ends the round. The rounds share one state file in a temporary
// data folder, so their order matters.
class TestWindowPlacement : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;

    // One start of the game's window.
    static std::unique_ptr<MyApp> start()
    {
        auto root = std::make_unique<MyApp>();
        window_placement::showAndKeep(*root);
        if (!QTest::qWaitForWindowExposed(root.get()))
            return nullptr;
        return root;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        // Must be set before the first window is shown, or the test would use the runner's own
        // saved placement.
        qputenv("XDG_DATA_HOME", m_data.path().toUtf8());
        QVERIFY(window_placement::file().startsWith(m_data.path()));
    }

    void keptAcrossRestarts()
    {
        const QRect placed(130, 95, 900, 560);
        {
            std::unique_ptr<MyApp> root = start();
            QVERIFY(root);
            QCOMPARE(root->size(), MyApp::kDefaultSize);
            root->setGeometry(placed);
            // The window system may apply a new geometry late, so it is awaited before F11 is
            // pressed.
            QTRY_COMPARE(root->geometry(), placed);
            QTest::keyClick(root.get(), Qt::Key_F11);
            QVERIFY(root->isFullScreen());
            root->close();
        }
        {
            std::unique_ptr<MyApp> root = start();
            QVERIFY(root);
            QVERIFY(root->isFullScreen());
            QTest::keyClick(root.get(), Qt::Key_F11);
            QVERIFY(!root->isFullScreen());
            // The window was closed in full screen, yet its normal rectangle must have been saved
            // as well.
            QTRY_COMPARE(root->geometry(), placed);
            root->close();
        }
        {
            std::unique_ptr<MyApp> root = start();
            QVERIFY(root);
            QVERIFY(!root->isFullScreen());
            QCOMPARE(root->geometry(), placed);
            root->close();
        }
    }

    void unreadableStateOpensAtTheUsualSize()
    {
        QFile file(window_placement::file());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The key is present but its bytes are no saved geometry, so the window must fall back to
        // kDefaultSize.
        file.write("[General]\ngeometry=@ByteArray(not a geometry)\n");
        file.close();
        std::unique_ptr<MyApp> root = start();
        QVERIFY(root);
        QCOMPARE(root->size(), MyApp::kDefaultSize);
        QVERIFY(!root->isFullScreen());
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
