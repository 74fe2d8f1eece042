// SPDX-License-Identifier: MIT
#include "pages/start/start_routes.h"

#include "pages/start/redirect_page.h"
#include "routes.h"

// Ties "/" to a factory, so each entry builds a new StartRoutePage.
void registerStartRoutes()
{
    Routes::add(u"/", [] { return new StartRoutePage; });
}
