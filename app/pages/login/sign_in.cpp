#include "pages/login/sign_in.h"

#include "functions/global.h"
#include "functions/local_storage.h"

void enterSignedIn(const bf::User& user)
{
    LocalStorage::setUser(user);
    Global::replaceAll(u"/");
}
