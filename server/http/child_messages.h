// The server's messages a child can read in the game's error dialog, in every language the game
// speaks, chosen by the request's Accept-Language (English when it names none of them). One
// function per message: a new message is one more function here, written in each language.
#pragma once

#include <cstdint>
#include <string>

#include "http/http_message.h"

namespace bf::server {

enum class MessageLanguage { English, Vietnamese };

MessageLanguage messageLanguage(const Request& request);

namespace messages {

// A wrong password and an unknown name read alike, so neither tells which names exist.
std::string loginRefused(MessageLanguage language);
std::string userNameTaken(MessageLanguage language);
std::string tooManyWrongPasswords(MessageLanguage language, std::int64_t waitSeconds);
std::string notEnoughCoins(MessageLanguage language, std::int64_t price, std::int64_t balance);
std::string tooManyRightAnswers(MessageLanguage language);
// A join code that names no class, or a class closed for joining: the two read alike.
std::string wrongClassCode(MessageLanguage language);
std::string tooManyWrongClassCodes(MessageLanguage language, std::int64_t waitSeconds);

} // namespace messages

} // namespace bf::server
