// SPDX-License-Identifier: MIT
#include "functions/server_coins.h"

#include <QCoreApplication>

#include "api/api.h"
#include "api/services/users_provider.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "get_controller/user_controller.h"
#include "log.h"
#include "platform/continue_for.h"
#include "platform/controller_registry.h"

void showServerBalance(std::int64_t coin)
{
    if (Global::user)
        Global::user->coin = coin;
    if (UserController* controller = ControllerRegistry::find<UserController>()) {
        controller->user.edit().coin = coin;
        controller->user.notify();
    }
}

void refreshServerBalance()
{
    if (!Global::user || !Global::user->hasToken())
        return;
    const std::string token = *Global::user->token;
    continueFor(QCoreApplication::instance(), API::users().me(),
                [token](const std::optional<bf::User>& account) {
                    // The answer of a player who has signed out or changed account meanwhile is
                    // nobody's business now.
                    if (!account || !account->coin || !Global::user || Global::user->token != token)
                        return;
                    showServerBalance(*account->coin);
                    // The signed-in player as held in memory, token and all: a screen's controller
                    // may still be an earlier player's while the start route decides.
                    LocalStorage::saved(LocalStorage::updateSameUser(*Global::user));
                },
                [] { bf::logLine("The account's balance could not be fetched; the stored one stays"); });
}
