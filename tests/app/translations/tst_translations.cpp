// SPDX-License-Identifier: MIT
// Every entry of every .ts file: translated (not unfinished, not empty), with the same %
// placeholders and the same line breaks as the English (screens split titles at them); the
// letters of every translation drawn by every bundled font. The language choice as a table, and
// the compiled Vietnamese loaded by the game's own start-up call.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include "platform/font_registry.h"
#include "platform/language.h"

namespace {

// One message of a .ts file with the context it belongs to. readTs fills it piece by piece while
// streaming through the XML, and the tests below read nothing else about a message.
struct Entry {
    QString file;
    QString context;
    QString source;
    QString translation;
    bool unfinished = false;
};

// Returns the messages of one file in document order, or an empty list when the file cannot be
// opened or is not well formed. A half-read file is never returned, so callers only need to check
// for emptiness.
std::vector<Entry> readTs(const QString& path)
{
    std::vector<Entry> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            // The name comes before the messages of its context, so it is remembered here and
            // copied into each message that follows.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starts from a fresh entry so that a message lacking a source cannot inherit the text
            // of the one before it.
            entry = Entry{.file = QFileInfo(path).fileName(), .context = context};
        } else if (xml.name() == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The attributes have to be read before readElementText(), which moves the reader on
            // to the end of the element.
            entry.unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished")
                || xml.attributes().value(QLatin1String("type")) == QLatin1String("vanished");
            // readElementText() raises an error on child elements, so a translation with nested
            // plural forms makes the whole file come back empty, and the caller reports it as
            // unreadable.
            entry.translation = xml.readElementText();
            // The translation closes the entry, so a message without a translation element is not
            // listed.
            out.push_back(entry);
        }
    }
    return xml.hasError() ? std::vector<Entry>{} : out;
}

QStringList tsFiles()
{
    const QDir folder(QStringLiteral(BRACKENFOLD_SOURCE_DIR "/app/translations"));
    QStringList out;
    for (const QString& name : folder.entryList({QStringLiteral("*.ts")}, QDir::Files))
        out << folder.filePath(name);
    return out;
}

// Lists the placeholders of a text, sorted because a translation may put them in another order.
// Repeats are kept: "%2 of %1" and "%1 / %2" both give %1, %2, while "%1 %1" gives two entries and
// does not match a single %1. A percent sign followed by neither a digit nor n is ignored.
QStringList placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+|n)"));
    QStringList out;
    for (const auto& match : placeholder.globalMatch(text))
        out << match.captured();
    out.sort();
    return out;
}

} // namespace

// Checks the translation sources as text, the bundled fonts against their letters, the choice of
// language as a table, and finally the compiled translation as the program loads it.
class TestTranslations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyEntryIsTranslated_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<bool>("unfinished");
        const QStringList files = tsFiles();
        // Without this check a wrong folder would produce an empty table rather than a clear
        // failure.
        QVERIFY(!files.isEmpty());
        for (const QString& path : files) {
            const auto entries = readTs(path);
            // Catches both an empty file and one that readTs gave up on, and names it in the
            // message.
            QVERIFY2(!entries.empty(), qPrintable(path + QStringLiteral(" holds no readable entries")));
            for (const Entry& entry : entries)
                QTest::addRow("%s %s: %s", qPrintable(entry.file), qPrintable(entry.context),
                              qPrintable(entry.source.left(40)))
                    << entry.source << entry.translation << entry.unfinished;
        }
    }

    void everyEntryIsTranslated()
    {
        QFETCH(QString, source);
        QFETCH(QString, translation);
        QFETCH(bool, unfinished);
        QVERIFY(!unfinished);
        // Trimmed first, so a translation made only of spaces counts as missing.
        QVERIFY(!translation.trimmed().isEmpty());
        QCOMPARE(placeholders(translation), placeholders(source));
        QCOMPARE(translation.count(u'\n'), source.count(u'\n'));
    }

    // Every letter of every translation exists in every bundled font, so no screen falls back
    // to another font in the middle of a word (Vietnamese letters with two marks above all).
    void everyFontDrawsEveryLetter()
    {
        FontRegistry::registerBundledFonts();
        // Whole code points are collected, not UTF-16 units, so a character outside the basic
        // plane is looked up as one letter. The set asks about each letter once per font, however
        // often it occurs.
        QSet<char32_t> letters;
        for (const QString& path : tsFiles())
            for (const Entry& entry : readTs(path))
                for (char32_t c : entry.translation.toUcs4())
                    if (!QChar::isSpace(c))
                        letters.insert(c);
        QFile families(QStringLiteral(BRACKENFOLD_SOURCE_DIR "/assets/fonts/families.json"));
        QVERIFY(families.open(QIODevice::ReadOnly));
        const QJsonObject spelled = QJsonDocument::fromJson(families.readAll()).object();
        // Invalid JSON also yields an empty object, and the loop below would then pass without
        // testing any font.
        QVERIFY(!spelled.isEmpty());
        for (auto it = spelled.begin(); it != spelled.end(); ++it) {
            // Each family entry names its font file. If the name is absent, the path ends at the
            // folder, and the validity check below fails.
            const QString file = QStringLiteral(BRACKENFOLD_SOURCE_DIR "/assets/fonts/")
                + it.value().toObject().value(QLatin1String("file")).toString();
            // A raw font reads exactly this file and does no fallback, which an ordinary QFont
            // would do and so hide a missing letter. The size has no bearing on which letters
            // exist.
            const QRawFont font(file, 20);
            QVERIFY2(font.isValid(), qPrintable(file));
            // Gathers all missing letters before failing, so one run shows everything a font
            // lacks.
            QString missing;
            for (char32_t c : letters)
                if (!font.supportsCharacter(c))
                    missing += QString::fromUcs4(&c, 1);
            QVERIFY2(missing.isEmpty(), qPrintable(it.key() + QStringLiteral(" lacks ") + missing));
        }
    }

    void theLanguageFollowsTheSettingOrTheDesktop_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("systemLocale");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Vietnamese desktop") << "" << "vi_VN" << "vi";
        QTest::newRow("English desktop") << "" << "en_US" << "en";
        QTest::newRow("French desktop") << "" << "fr_FR" << "en";
        QTest::newRow("C locale") << "" << "C" << "en";
        QTest::newRow("setting vi on an English desktop") << "vi" << "en_GB" << "vi";
        QTest::newRow("setting en on a Vietnamese desktop") << "en" << "vi_VN" << "en";
        // Case and surrounding spaces in the setting are ignored, so " VI " beats the German
        // desktop.
        QTest::newRow("setting in capitals, spaced") << " VI " << "de_DE" << "vi";
        // A setting that names no supported language counts as absent: here the desktop decides,
        // and the next row ends in English the same way.
        QTest::newRow("unknown setting follows the desktop") << "klingon" << "vi_VN" << "vi";
        QTest::newRow("unknown setting, English desktop") << "fr" << "en_US" << "en";
    }

    void theLanguageFollowsTheSettingOrTheDesktop()
    {
        QFETCH(QString, configured);
        QFETCH(QString, systemLocale);
        QFETCH(QString, chosen);
        QCOMPARE(language::chooseLanguage(configured, QLocale(systemLocale)), chosen);
    }

    // Back in English afterwards, so the order of the tests does not matter.
    void theCompiledVietnameseIsLoaded()
    {
        QCOMPARE(language::current(), QStringLiteral("en"));
        // With no translation installed, translate() returns its source text, which is what
        // English means here.
        QCOMPARE(QCoreApplication::translate("ShopPage", "Not enough coins!"), QStringLiteral("Not enough coins!"));
        // An unknown language is refused, and the refusal leaves the current language as it was.
        QVERIFY(!language::install(QStringLiteral("xx")));
        QCOMPARE(language::current(), QStringLiteral("en"));
        QVERIFY(language::install(QStringLiteral("vi")));
        QCOMPARE(language::current(), QStringLiteral("vi"));
        QCOMPARE(QCoreApplication::translate("ShopPage", "Not enough coins!"), QStringLiteral("Không đủ xu rồi!"));
        // The placeholder and the line break both have to survive translation: arg() fills %1
        // afterwards, giving "07" on the second line.
        QCOMPARE(QCoreApplication::translate("QuizPage", "Question\n%1").arg(QStringLiteral("07")),
                 QStringLiteral("Câu hỏi\n07"));
        QVERIFY(language::install(QStringLiteral("en")));
        // Shows that going back to English really removes the Vietnamese texts rather than only
        // changing the reported language.
        QCOMPARE(QCoreApplication::translate("ShopPage", "Not enough coins!"), QStringLiteral("Not enough coins!"));
    }
};

// The full main is needed because raw fonts depend on a GUI application.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
