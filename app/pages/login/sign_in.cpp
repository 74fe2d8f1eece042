#include "pages/login/sign_in.h"

#include "functions/global.h"
#include "functions/local_storage.h"
#include "platform/continue_for.h"

void enterSignedIn(QObject* screen, const bf::User& user, std::function<void()> onNotStored)
{
    continueFor(
        screen, LocalStorage::saved(LocalStorage::setUser(user)), [] { Global::replaceAll(u"/"); },
        std::move(onNotStored));
}
