// SPDX-License-Identifier: MIT
#include "pages/home/home_routes.h"

#include "pages/about/about_page.h"
#include "pages/about/information_page.h"
#include "pages/donate/donate_page.h"
#include "pages/email/email_start_page.h"
#include "pages/follow_animals/follow_video_list_page.h"
#include "pages/about/setting_page.h"
#include "pages/home/home_page.h"
#include "pages/login/choose_animal_page.h"
#include "pages/shop/shop_page.h"
#include "routes.h"

// Hands out factories, not pages: each lambda builds its page only when it is called, so
// registering creates no widget. Routes::add files a factory under a route name, while
// HomePage::setDestination ties one to a control, with no name of its own. HomeControl::Game is
// given no destination here. Both HomePage and its destinations are wired in this one call.
void registerHomeRoutes()
{
    Routes::add(u"/ChooseAnimalPage", [] { return new ChooseAnimalPage; });
    Routes::add(u"/HomePage", [] { return new HomePage; });
    HomePage::setDestination(HomeControl::Settings, [] { return new SettingPage; });
    HomePage::setDestination(HomeControl::Information, [] { return new InformationPage; });
    HomePage::setDestination(HomeControl::About, [] { return new AboutPage; });
    HomePage::setDestination(HomeControl::Donate, [] { return new DonatePage; });
    HomePage::setDestination(HomeControl::Email, [] { return new EmailStartPage; });
    HomePage::setDestination(HomeControl::Videos, [] { return new FollowVideoListPage; });
    HomePage::setDestination(HomeControl::Shop, [] { return new ShopPage; });
}
