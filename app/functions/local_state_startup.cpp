// SPDX-License-Identifier: MIT
#include "functions/local_state_startup.h"

#include <memory>

#include "get_controller/setting_controller.h"
#include "platform/controller_registry.h"

QFuture<void> startLocalState()
{
    auto settings = std::make_shared<SettingController>(bf::Setting{});
    ControllerRegistry::put(settings);
    return settings->loadData();
}
