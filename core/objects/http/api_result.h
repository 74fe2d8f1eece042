// SPDX-License-Identifier: MIT
// The envelope every backend response body carries.
#pragma once

#include "json.h"

namespace bf {

struct ErrorBean {
    std::optional<std::string> code;
    std::optional<std::string> description;
    std::optional<Json> type; // any number, held as received

    static ErrorBean fromJson(const Json& object);
    Json toJson() const;
    bool operator==(const ErrorBean&) const = default;
};

struct APIResult {
    std::optional<Json> value;
    std::optional<Json> targetUrl;
    bool isFailure = false;
    bool isSuccess = true; // a missing isSuccess counts as success
    std::optional<ErrorBean> error;
    bool unAuthorizedRequest = false;
    // The account's balance after an answer that changed it, where the value itself is something
    // else (a purchase answers with the owned list): written beside the value, only when known.
    std::optional<std::int64_t> coin;

    // Taken by value: an envelope parsed only to be decoded hands its value over without a copy.
    static APIResult fromJson(Json object);
    Json toJson() const;
    bool operator==(const APIResult&) const = default;

    // Envelopes as the backend writes them.
    static APIResult success(Json value, std::optional<std::int64_t> coin = std::nullopt);
    static APIResult failure(std::string description, std::string code = {},
                             bool unauthorized = false);
};

} // namespace bf
