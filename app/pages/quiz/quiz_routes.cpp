// SPDX-License-Identifier: MIT
#include "pages/quiz/quiz_routes.h"

#include "pages/home/home_page.h"
#include "pages/quiz/quiz_start_page.h"

// Registers a factory with the home page; no QuizStartPage is built until it runs.
void registerQuizRoutes()
{
    HomePage::setDestination(HomeControl::Game, [] { return new QuizStartPage; });
}
