// SPDX-License-Identifier: MIT
// The quiz's way in: the home screen's Game button opens the quiz start screen.
#pragma once

void registerQuizRoutes();
