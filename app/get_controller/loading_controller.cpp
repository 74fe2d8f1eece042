// SPDX-License-Identifier: MIT
#include "get_controller/loading_controller.h"

// Counts overlapping requests up and down, notifying at each step and lifting a negative count
// back to 0.
void LoadingController::showLoading()
{
    ++counter.edit();
    counter.notify();
}

void LoadingController::offLoading()
{
    --counter.edit();
    counter.notify();
    if (counter.value() < 0) {
        counter.edit() = 0;
        counter.notify();
    }
}
