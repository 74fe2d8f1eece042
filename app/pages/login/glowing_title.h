// SPDX-License-Identifier: MIT
// The titles of the account screens: white letters with a soft glow, so they read on any
// part of the background.
#pragma once

#include "platform/text_style.h"

TextStyle glowingTitle(const QString& family, qreal size);
