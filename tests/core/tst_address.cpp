// SPDX-License-Identifier: MIT
// Backend addresses: the base with the relative path appended, characters not allowed encoded.
#include <QtTest>

#include "address.h"

// Checks how a relative path becomes a full backend address: each row's path goes through
// BackendAddress::api as UTF-8 and must match the expected text exactly. The base ends in a slash
// and the paths start without one, so the joined address has a single slash between them.
class AddressTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void api_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain path") << "pets/add" << "https://api.example.org/pets/add";
        QTest::newRow("blank") << "Images/my pet.png" << "https://api.example.org/Images/my%20pet.png";
        QTest::newRow("query kept") << "pets?animal_id=panda" << "https://api.example.org/pets?animal_id=panda";
        // A percent sign followed by two hex digits is left alone. Encoding it again would give
        // a%2520b. The next row has no digits after the sign, so there it becomes %25.
        QTest::newRow("existing escape kept") << "a%20b" << "https://api.example.org/a%20b";
        QTest::newRow("lone percent") << "100%" << "https://api.example.org/100%25";
        QTest::newRow("unicode as UTF-8") << QStringLiteral("Images/g\u00E1/x.png")
                                          << "https://api.example.org/Images/g%C3%A1/x.png";
        QTest::newRow("quotes and braces") << "a\"<{|}>^`\\" << "https://api.example.org/a%22%3C%7B%7C%7D%3E%5E%60%5C";
    }

    void api()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const bf::BackendAddress backend("https://api.example.org/");
        QCOMPARE(QString::fromStdString(backend.api(path.toStdString())), expected);
    }
};

QTEST_APPLESS_MAIN(AddressTest)
#include "tst_address.moc"
