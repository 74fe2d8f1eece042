// SPDX-License-Identifier: MIT
// For tests only; the game never includes this. Points the process at the tests' own servers by
// replacing fields of the deployment settings in force; std::nullopt puts a field's configured
// value back.
#pragma once

#include <optional>
#include <string>

#include "platform/deployment_config.h"

namespace deployment {

// From now on current() answers `settings`; std::nullopt: the configured ones again.
void replaceForTests(std::optional<Settings> settings);
// The settings read from the configuration files, whatever replaced them.
const Settings& configuredForTests();

namespace for_tests {

inline void change(std::string Settings::*field, std::optional<std::string> value)
{
    Settings settings = current();
    settings.*field = value.value_or(configuredForTests().*field);
    replaceForTests(std::move(settings));
}

inline void setBackend(std::optional<std::string> base)
{
    change(&Settings::backendBaseUrl, std::move(base));
}

inline void setAdministrator(std::optional<std::string> id)
{
    change(&Settings::administratorId, std::move(id));
}

inline void setVideoSite(std::optional<std::string> oembedEndpoint, std::optional<std::string> watchPagePrefix)
{
    change(&Settings::oembedEndpoint, std::move(oembedEndpoint));
    change(&Settings::watchPagePrefix, std::move(watchPagePrefix));
}

} // namespace for_tests

} // namespace deployment
