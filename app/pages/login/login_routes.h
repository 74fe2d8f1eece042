// SPDX-License-Identifier: MIT
// The named route of the welcome screen.
#pragma once

void registerLoginRoutes();
