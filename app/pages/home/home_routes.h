// The named routes of the adoption and home screens: "/ChooseAnimalPage" and "/HomePage".
#pragma once

void registerHomeRoutes();
