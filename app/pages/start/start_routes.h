// SPDX-License-Identifier: MIT
// The start route "/": the catalogue request, then the start decision.
#pragma once

void registerStartRoutes();
