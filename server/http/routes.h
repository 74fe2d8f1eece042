// The server's routes, one function per area.
#pragma once

namespace httplib {
class Server;
}

namespace bf::server {

struct Services;

void addAccountRoutes(httplib::Server& server, Services& services);
void addPetRoutes(httplib::Server& server, Services& services);
void addCatalogueRoutes(httplib::Server& server, Services& services);
// Animal pictures, video stand-ins and the campaign page.
void addContentRoutes(httplib::Server& server, Services& services);
// health and metrics, for the operator.
void addOperationsRoutes(httplib::Server& server, Services& services);

} // namespace bf::server
