// SPDX-License-Identifier: MIT
#include "pages/login/sign_in.h"

#include "functions/global.h"
#include "functions/local_storage.h"
#include "pages/login/bring_pet_page.h"
#include "platform/continue_for.h"

// Stores the signed-in user and, once that has succeeded, replaces the page stack; otherwise
// onNotStored runs. A new account has one more step in between, reading the guest's pet to choose
// between the start route and the offer to bring it along.
void enterNewAccount(QObject* screen, const bf::User& user, std::function<void()> onNotStored)
{
    // The pet is read after the write has succeeded; unwrap() flattens the nested future into one.
    QFuture<std::optional<bf::MyPets>> guestPet =
        LocalStorage::saved(LocalStorage::setUser(user))
            .then(QtFuture::Launch::Sync, [] { return LocalStorage::getMyPet(); })
            .unwrap();
    continueFor(
        screen, guestPet,
        [user](const std::optional<bf::MyPets>& pet) {
            if (!pet || !mayComeAlong(*pet)) {
                Global::replaceAll(u"/");
                return;
            }
            // The offer's request carries the new account's token.
            Global::user = user;
            Global::replaceAll(u"/BringPetPage");
        },
        std::move(onNotStored));
}

void enterSignedIn(QObject* screen, const bf::User& user, std::function<void()> onNotStored)
{
    continueFor(
        screen, LocalStorage::saved(LocalStorage::setUser(user)), [] { Global::replaceAll(u"/"); },
        std::move(onNotStored));
}
