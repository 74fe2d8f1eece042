// SPDX-License-Identifier: MIT
#include "objects/http/api_result.h"

namespace bf {

ErrorBean ErrorBean::fromJson(const Json& object)
{
    json::requireObject(object, "ErrorBean");
    // No defaults are filled in here, so a member that was not found can still be told from an
    // empty text or a zero type.
    return ErrorBean{.code = json::text(object, "code"),
                     .description = json::text(object, "description"),
                     .type = json::number(object, "type")};
}

Json ErrorBean::toJson() const
{
    Json out = Json::object();
    out["code"] = json::optional(code);
    out["description"] = json::optional(description);
    out["type"] = json::optional(type);
    return out;
}

// Works on its own copy of the object, or on one moved in by the caller, which is why the value
// can be moved out at the end. The two flags are read separately and neither is derived from the
// other: an empty object gives isSuccess true, isFailure false and no value.
APIResult APIResult::fromJson(Json object)
{
    json::requireObject(object, "APIResult");
    APIResult result{
        .targetUrl = json::anyValue(object, "targetUrl"),
        .isFailure = json::boolean(object, "isFailure").value_or(false),
        .isSuccess = json::boolean(object, "isSuccess").value_or(true),
        .error = json::record<ErrorBean>(object, "error"),
        .unAuthorizedRequest = json::boolean(object, "unAuthorizedRequest").value_or(false),
        .coin = json::integer(object, "coin"),
    };
    // Last: moving it out leaves the object unfit for further reading.
    result.value = json::anyValue(std::move(object), "value");
    return result;
}

Json APIResult::toJson() const
{
    Json out = Json::object();
    out["value"] = json::optional(value);
    out["targetUrl"] = json::optional(targetUrl);
    out["isFailure"] = isFailure;
    out["isSuccess"] = isSuccess;
    out["error"] = error ? error->toJson() : Json(nullptr);
    out["unAuthorizedRequest"] = unAuthorizedRequest;
    // The one key left out when unset; the others are assigned on every call. A reader can thus
    // take the presence of "coin" as a known balance.
    if (coin)
        out["coin"] = *coin;
    return out;
}

APIResult APIResult::success(Json value, std::optional<std::int64_t> coin)
{
    APIResult result;
    result.coin = coin;
    // A null argument leaves the member unset instead of holding a JSON null. The two differ under
    // operator==, because an empty optional is not equal to one that holds null.
    if (!value.is_null())
        result.value = std::move(value);
    return result;
}

APIResult APIResult::failure(std::string description, std::string code, bool unauthorized)
{
    APIResult result;
    // Both flags have to be set, because a default-constructed envelope describes a success.
    result.isSuccess = false;
    result.isFailure = true;
    result.unAuthorizedRequest = unauthorized;
    // An empty code, which is also the default argument, becomes an absent one. The description is
    // stored even when it is empty.
    result.error = ErrorBean{.code = code.empty() ? std::nullopt : std::optional(std::move(code)),
                             .description = std::move(description),
                             .type = std::nullopt};
    return result;
}

} // namespace bf
