// SPDX-License-Identifier: MIT
// What survives a restart: the user, the pet of a player without account, the active animal id
// of a signed-in player, and the settings, as text entries of the local store.
//
// Every operation returns at once; its work runs on the event loop, in the order the operations
// were started, and its result completes on a later turn of the loop. So a read started after a
// write returns what was written. Continue with .then(...): waiting on the future blocks the very
// loop that would complete it. Reads never fail towards the caller: any failure is none.
#pragma once

#include <optional>

#include <QFuture>
#include <QString>

#include "objects/pets/my_pets.h"
#include "objects/user.h"

enum class StorageType { User, MyPet, ActiveAnimal, Setting, SchoolClass };

// The key of an entry in the store: "StorageType.User", "StorageType.MyPet", ...
QString storageKey(StorageType type);

class LocalStorage {
public:
    // Stores `text` under `key`; none removes the key. The flag is true once the write is on disk.
    static QFuture<std::optional<bool>> setData(StorageType key, std::optional<QString> text);
    static QFuture<std::optional<QString>> getData(StorageType key);

    // None stores the text null: a signed-out player, the key stays.
    static QFuture<std::optional<bool>> setUser(const std::optional<bf::User>& user);
    static QFuture<std::optional<bf::User>> getUser();
    // Stores `user` only while the stored player is the same account (the same token), in one
    // step of the store's queue: an answer that arrives once a sign-out has begun never signs the
    // player in again. True also when the stored player had changed and nothing was written.
    static QFuture<std::optional<bool>> updateSameUser(const bf::User& user);

    static QFuture<std::optional<bool>> setMyPet(const bf::MyPets& pet);

    // What a screen awaits of a write: completes once `write` is on disk; otherwise shows the
    // player writeFailedMessage() once (the store has logged why) and fails.
    static QFuture<void> saved(QFuture<std::optional<bool>> write);
    static QString writeFailedMessage();
    static QFuture<std::optional<bf::MyPets>> getMyPet();

    // Uses the store in `databasePath` from the next operation on. Without a call the store is
    // "brackenfold.sqlite" in the user's data folder (QStandardPaths::AppDataLocation).
    static void openAt(const QString& databasePath);
    // The store's file: the one given to openAt, or the default.
    static QString databasePath();
};
