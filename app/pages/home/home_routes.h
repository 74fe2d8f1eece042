// SPDX-License-Identifier: MIT
// The named routes of the adoption and home screens ("/ChooseAnimalPage" and "/HomePage"), and
// the screens the home screen's controls open.
#pragma once

void registerHomeRoutes();
