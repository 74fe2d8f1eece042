// The server's routes, one function per area.
#pragma once

namespace bf::server {

class Router;
struct Services;

void addAccountRoutes(Router& router, Services& services);
void addPetRoutes(Router& router, Services& services);
void addCatalogueRoutes(Router& router, Services& services);
// The game's side of a class: joining it and sending answers.
void addClassRoutes(Router& router, Services& services);
// The teacher's web page at /class/; throws when its templates cannot be read.
void addClassPageRoutes(Router& router, Services& services);
// Animal pictures, video stand-ins and the campaign page.
void addContentRoutes(Router& router, Services& services);
// health and metrics, for the operator.
void addOperationsRoutes(Router& router, Services& services);

} // namespace bf::server
