// SPDX-License-Identifier: MIT
// Every asset the game's code names is compiled in, and every spelled font family draws with its
// bundled font, Vietnamese letters included.
#include <memory>

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>

#include "platform/assets.h"
#include "platform/picture_item.h"
#include "shell_fixture.h"

// Checks that asset paths written in the game's sources resolve to compiled-in resources, that a
// picture is drawn at the exact pixel size it is shown at, and that spelled font names end at
// bundled fonts. The first test reads the application's source tree from disk, from a folder fixed
// at build time, so that tree must be present when the test runs. The others work on the asset
// lookup, a picture item or the font registry directly, with no root window. Nothing is kept in
// the class between tests.
class AssetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyNamedAssetIsCompiledIn()
    {
        // String literals naming one file: "assets/....png", "audio/bg_music.mp3", "qrc:/assets/...".
        const QRegularExpression named(
            QStringLiteral("\"(?:qrc:/|:/)?((?:assets|audio)/[^\"\\s]+\\.(?:png|jpe?g|gif|svg|webp|mp3|wav|ogg|ttf|otf|json))\""));
        // Misses are gathered instead of failing at the first one, so a single run names them all.
        QStringList missing;
        int found = 0;
        QDirIterator sources(QStringLiteral(BRACKENFOLD_APP_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                             QDir::Files, QDirIterator::Subdirectories);
        while (sources.hasNext()) {
            QFile file(sources.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            // The captured part leaves out a "qrc:/" or ":/" prefix: "qrc:/assets/images/a.png"
            // yields "assets/images/a.png". A path put together at run time is not matched, since
            // the pattern needs the whole name between two quotes.
            for (const QRegularExpressionMatch& match : named.globalMatch(text)) {
                ++found;
                if (!assets::exists(match.captured(1)))
                    missing.append(match.captured(1) + QStringLiteral(" (") + sources.fileName() + QLatin1Char(')'));
            }
        }
        // Without this, a wrong folder or a pattern that matches nothing would leave the list
        // empty and pass.
        QVERIFY(found > 0);
        // Each entry carries its source file, so repeats within one file collapse while the same
        // path missing in two files is still listed twice.
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not compiled in: ") + missing.join(QStringLiteral(", "))));
    }

    void assetPathsMapToResources_data()
    {
        QTest::addColumn<QString>("spelled");
        QTest::addColumn<QString>("resource");
        QTest::newRow("picture") << "assets/images/image87.png" << ":/assets/images/image87.png";
        // Audio is spelled without the "assets/" folder in the code but stored below it, so the
        // mapping has to add it.
        QTest::newRow("music") << "audio/bg_music.mp3" << ":/assets/audio/bg_music.mp3";
        QTest::newRow("leading slash") << "/assets/v2_images/user_coins.png" << ":/assets/v2_images/user_coins.png";
    }
    void assetPathsMapToResources()
    {
        QFETCH(QString, spelled);
        QFETCH(QString, resource);
        QCOMPARE(assets::resourcePath(spelled), resource);
        QVERIFY2(assets::exists(spelled), qPrintable(resource));
    }

    void missingPictureDrawsNothingAndSaysSo()
    {
        // The capture starts before the asset is set, because the line is expected by the time
        // setAsset() has returned.
        LogCapture log;
        PictureItem picture;
        picture.setAsset(QStringLiteral("assets/images/no_such_picture.png"));
        QVERIFY(!picture.isReady());
        QCOMPARE(log.lines.back(), std::string("picture: no asset assets/images/no_such_picture.png"));
    }

    // Each picture is drawn from a rendering at the pixel size it is shown at; after the first one
    // the full-size decode is gone, so a new size (a resized window) decodes the bytes again.
    void picturesRenderAtEachPixelSizeTheyAreShownAt()
    {
        const QString path = QStringLiteral("assets/images/image21.png"); // 500 × 500
        QImage original(assets::resourcePath(path));
        QVERIFY(!original.isNull());
        // Brought to the same format as the drawn image, so that the comparison below is between
        // like pixels.
        original = original.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        std::unique_ptr<PictureItem> picture(PictureItem::asset(path, 100));
        QVERIFY(picture->isReady());
        // The sides are 200, 500, 100 and 200 pixels: 500 is the picture's own size, and 200 comes
        // back after other sizes have been drawn.
        for (const qreal scale : {2.0, 5.0, 1.0, 2.0}) {
            const int side = qRound(100 * scale);
            QImage drawn(side, side, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            // Source mode copies the picture's pixels with their alpha instead of blending them.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.scale(scale, scale);
            picture->paint(&painter, nullptr, nullptr);
            painter.end();
            const QImage expected = side == original.width()
                ? original
                : original.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QVERIFY2(drawn == expected, qPrintable(QStringLiteral("at %1 x").arg(scale)));
        }
    }

    void spelledFamiliesDrawWithBundledFonts()
    {
        const QStringList spelled = {"MoreSugar", "LobsterTwo", "Quicksand", "Arturo", "DynaPuff", "Dynapuff",
                                     "lazy_dog", "Gladiola", "Shantell Sans", "impact", "Nickainley",
                                     "Francois One", "KumarOneOutline", "Noot"};
        const QStringList resolved = FontRegistry::registerBundledFonts();
        const QString loading = QStringLiteral("Đang tải...");
        for (const QString& family : spelled) {
            QVERIFY2(resolved.contains(family), qPrintable(family));
            const QString actual = FontRegistry::actualFamily(family);
            // QFontInfo tells which family was really matched, so a silent substitution shows up
            // here.
            QVERIFY2(QFontInfo(FontRegistry::font(family, 20)).family() == actual,
                     qPrintable(QFontInfo(FontRegistry::font(family, 20)).family() + QStringLiteral(" is not ") + actual
                                + QStringLiteral(" among ") + QFontDatabase::families().filter(actual.left(5)).join(QLatin1Char(','))));
            // A plain QFont of a spelled name reaches it too, unless a system font has that very name.
            if (family != actual && !actual.endsWith(QLatin1Char(']'))) {
                QFont plain(family);
                plain.setPixelSize(20);
                QCOMPARE(QFontInfo(plain).family(), actual);
            }
            // A raw font is one physical font with no fallback, so a letter missing from it cannot
            // be supplied by another.
            const QRawFont raw = QRawFont::fromFont(FontRegistry::font(family, 20));
            for (QChar letter : loading)
                QVERIFY2(raw.supportsCharacter(letter), qPrintable(family + QStringLiteral(" lacks ") + letter));
        }
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(AssetsTest)
#include "tst_assets.moc"
