// SPDX-License-Identifier: MIT
// Start-up of the local state, before the root is shown: the settings are created, registered
// and loaded from the local store; stored music on starts the music here.
#pragma once

#include <QFuture>

// Completes when the stored settings have been applied, or found missing or unreadable. Wait for
// it with continueFor: the loading itself runs on the event loop.
QFuture<void> startLocalState();
