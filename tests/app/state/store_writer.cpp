// SPDX-License-Identifier: MIT
// Child process of the store's kill test: writes "1", "2", ... under StorageType.ActiveAnimal
// one after another and prints each number once its write is complete.
#include <cstdio>

#include <QCoreApplication>

#include "functions/local_storage.h"
#include "log.h"

namespace {

void writeFrom(int number)
{
    LocalStorage::setData(StorageType::ActiveAnimal, QString::number(number))
        .then([number](const std::optional<bool>& written) {
            if (!written.value_or(false)) {
                std::printf("failed %d\n", number);
                std::fflush(stdout);
                QCoreApplication::exit(1);
                return;
            }
            std::printf("%d\n", number);
            std::fflush(stdout);
            writeFrom(number + 1);
        });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    bf::setLogSink([](std::string_view) {}); // stdout carries only the completed numbers
    LocalStorage::openAt(QString::fromLocal8Bit(argv[1]));
    writeFrom(1);
    return app.exec();
}
