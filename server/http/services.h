// What the request handlers work with: the stores, the password hasher, the login throttle and
// where the served content lies. Nothing here knows which database runs underneath.
#pragma once

#include <filesystem>
#include <string>

#include "http/address_limits.h"
#include "http/auth.h"
#include "http/login_throttle.h"
#include "http/metrics.h"
#include "http/right_answer_cap.h"
#include "security/passwords.h"
#include "store/accounts.h"
#include "store/catalogue.h"
#include "store/classes.h"
#include "store/page_sessions.h"
#include "store/pets.h"

namespace bf::server {

struct Services {
    Services(Database& database, Catalogue& catalogue, LoginThrottle& loginThrottle,
             std::filesystem::path contentFolder, int rightAnswersPerSecond,
             int signInsPerMinute = 120)
        : database(database), accounts(database), pets(database), classes(database),
          pageSessions(database), catalogue(catalogue), authenticator(accounts),
          loginThrottle(loginThrottle), rightAnswers(rightAnswersPerSecond, kRightAnswerBurst),
          signIns(signInsPerMinute, signInsPerMinute / 60.0),
          content(std::move(contentFolder))
    {
    }

    // Right answers one account may send at once before the per-second cap holds it back.
    static constexpr int kRightAnswerBurst = 5;

    Database& database;
    Accounts accounts;
    Pets pets;
    Classes classes;
    PageSessions pageSessions;
    Catalogue& catalogue;
    Authenticator authenticator;
    Passwords passwords;
    LoginThrottle& loginThrottle;
    RightAnswerCap rightAnswers;
    SignInRate signIns;
    std::filesystem::path content;
    // Where clients reach this server ("https://localhost:8443"), for the links it hands out.
    std::string origin;
    Metrics metrics;
    // Days the children's answers are kept for the class pages (--keep-answers-days).
    int keepAnswersDays = 365;
    // Empty: GET /metrics answers loopback clients only. Otherwise it answers whoever sends it
    // as a bearer token, and nobody else (behind a proxy on the same machine every client would
    // look like loopback).
    std::string metricsToken;
};

} // namespace bf::server
