// SPDX-License-Identifier: MIT
// The application's lifecycle states as the root reports them.
#pragma once

#include <Qt>

enum class AppLifecycle {
    Resumed,  // window in front and focused
    Inactive, // window lost focus
    Hidden,   // window hidden or minimised
    Paused,   // application suspended
    Detached, // application leaving its window
};

// Qt's application states map onto the first four; Detached comes from QCoreApplication::aboutToQuit.
constexpr AppLifecycle lifecycleOf(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycle::Resumed;
    case Qt::ApplicationInactive:
        return AppLifecycle::Inactive;
    case Qt::ApplicationHidden:
        return AppLifecycle::Hidden;
    case Qt::ApplicationSuspended:
        return AppLifecycle::Paused;
    }
    return AppLifecycle::Inactive;
}
