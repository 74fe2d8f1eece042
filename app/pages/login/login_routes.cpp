// SPDX-License-Identifier: MIT
#include "pages/login/login_routes.h"

#include "pages/login/bring_pet_page.h"
#include "pages/login/welcome_page.h"
#include "routes.h"

// Adds the welcome route, whose factory builds a new page per call, and the bring-pet route.
void registerLoginRoutes()
{
    Routes::add(u"/WelcomePage", [] { return new WelcomePage; });
    registerBringPetRoute();
}
