// SPDX-License-Identifier: MIT
// The one counter of backend requests in flight; the loading overlay is up while it is positive.
// Raised and lowered by the request runner only.
#pragma once

#include "platform/observable.h"

class LoadingController {
public:
    LoadingController() { counter.set(0); }

    Observable<int> counter;

    void showLoading();
    // Never leaves the counter below 0: a surplus call has no lasting effect.
    void offLoading();

    bool isLoading() const { return counter.value() > 0; }
};
