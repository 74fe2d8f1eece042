#include "pages/home/home_routes.h"

#include "pages/home/home_page.h"
#include "pages/login/choose_animal_page.h"
#include "pages/shop/shop_page.h"
#include "routes.h"

void registerHomeRoutes()
{
    Routes::add(u"/ChooseAnimalPage", [] { return new ChooseAnimalPage; });
    Routes::add(u"/HomePage", [] { return new HomePage; });
    HomePage::setDestination(HomeControl::Shop, [] { return new ShopPage; });
}
