// SPDX-License-Identifier: MIT
#include "functions/local_storage.h"

#include <deque>
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QException>
#include <QMetaObject>
#include <QPromise>
#include <QStandardPaths>

#include "functions/global.h"
#include "log.h"
#include "functions/stored_record.h"
#include "platform/text_store.h"

namespace {

// How LocalStorage::saved fails a write that did not reach the disk.
class WriteFailed : public QException {
public:
    void raise() const override { throw *this; }
    WriteFailed* clone() const override { return new WriteFailed(*this); }
};

// The store and the operations waiting for it, worked off in the order they were started.
struct StoreQueue {
    QString databasePath;
    std::unique_ptr<TextStore> store;
    std::deque<std::function<void()>> pending;
    bool drainQueued = false;
};

StoreQueue& queue()
{
    // Never destroyed: Qt's database registry may be gone by static destruction. The store
    // itself is closed before the application object goes (below).
    static StoreQueue* instance = new StoreQueue;
    return *instance;
}

QString defaultDatabasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("brackenfold.sqlite"));
}

TextStore& store()
{
    StoreQueue& q = queue();
    if (!q.store) {
        q.store = std::make_unique<TextStore>(LocalStorage::databasePath());
        static const bool closedAtExit = [] {
            qAddPostRoutine([] { queue().store.reset(); });
            return true;
        }();
        Q_UNUSED(closedAtExit);
    }
    return *q.store;
}

void drain()
{
    StoreQueue& q = queue();
    q.drainQueued = false;
    // Operations started by continuations of these ones wait for the next turn of the loop,
    // so a chain of store operations never starves the rest of the loop.
    for (std::size_t count = q.pending.size(); count > 0 && !q.pending.empty(); --count) {
        std::function<void()> job = std::move(q.pending.front());
        q.pending.pop_front();
        job();
    }
}

void enqueue(std::function<void()> job)
{
    StoreQueue& q = queue();
    q.pending.push_back(std::move(job));
    if (q.drainQueued)
        return;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        q.drainQueued = true;
        QMetaObject::invokeMethod(app, &drain, Qt::QueuedConnection);
    } else {
        // No event loop exists to defer to.
        drain();
    }
}

template <class Result>
QFuture<Result> runOnStore(std::function<Result(TextStore&)> work)
{
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    enqueue([promise, work = std::move(work)] {
        promise->addResult(work(store()));
        promise->finish();
    });
    return future;
}

} // namespace

QString storageKey(StorageType type)
{
    switch (type) {
    case StorageType::User:
        return QStringLiteral("StorageType.User");
    case StorageType::MyPet:
        return QStringLiteral("StorageType.MyPet");
    case StorageType::ActiveAnimal:
        return QStringLiteral("StorageType.ActiveAnimal");
    case StorageType::Setting:
        return QStringLiteral("StorageType.Setting");
    case StorageType::SchoolClass:
        return QStringLiteral("StorageType.SchoolClass");
    }
    return QStringLiteral("StorageType.Unknown");
}

QFuture<std::optional<bool>> LocalStorage::setData(StorageType key, std::optional<QString> text)
{
    const QString keyText = storageKey(key);
    bf::logLine(keyText.toStdString());
    return runOnStore<std::optional<bool>>([keyText, text = std::move(text)](TextStore& store) {
        return std::optional<bool>(store.write(keyText, text));
    });
}

QFuture<std::optional<QString>> LocalStorage::getData(StorageType key)
{
    const QString keyText = storageKey(key);
    bf::logLine(keyText.toStdString());
    return runOnStore<std::optional<QString>>(
        [keyText](TextStore& store) { return store.read(keyText); });
}

QFuture<std::optional<bool>> LocalStorage::setUser(const std::optional<bf::User>& user)
{
    return setData(StorageType::User,
                   user ? storedTextOf(*user) : QStringLiteral("null"));
}

QFuture<std::optional<bf::User>> LocalStorage::getUser()
{
    return getData(StorageType::User).then(&recordFromStoredText<bf::User>);
}

QFuture<std::optional<bool>> LocalStorage::updateSameUser(const bf::User& user)
{
    const QString keyText = storageKey(StorageType::User);
    bf::logLine(keyText.toStdString());
    return runOnStore<std::optional<bool>>([keyText, user, text = storedTextOf(user)](TextStore& store) {
        const std::optional<bf::User> stored = recordFromStoredText<bf::User>(store.read(keyText));
        if (!stored || !stored->hasToken() || stored->token != user.token)
            return std::optional<bool>(true);
        return std::optional<bool>(store.write(keyText, text));
    });
}

QFuture<std::optional<bool>> LocalStorage::setMyPet(const bf::MyPets& pet)
{
    return setData(StorageType::MyPet, storedTextOf(pet));
}

QFuture<std::optional<bf::MyPets>> LocalStorage::getMyPet()
{
    return getData(StorageType::MyPet).then(&recordFromStoredText<bf::MyPets>);
}

QString LocalStorage::writeFailedMessage()
{
    return QCoreApplication::translate("LocalStorage", "Your game could not be saved on this computer. Please try again.");
}

QFuture<void> LocalStorage::saved(QFuture<std::optional<bool>> write)
{
    return write.then(QtFuture::Launch::Sync, [](const std::optional<bool>& done) {
        if (done.value_or(false))
            return;
        Global::showMessage(writeFailedMessage(), Global::redAccent);
        throw WriteFailed();
    });
}

void LocalStorage::openAt(const QString& databasePath)
{
    StoreQueue& q = queue();
    q.store.reset();
    q.databasePath = databasePath;
}

QString LocalStorage::databasePath()
{
    const StoreQueue& q = queue();
    return q.databasePath.isEmpty() ? defaultDatabasePath() : q.databasePath;
}
