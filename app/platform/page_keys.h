// SPDX-License-Identifier: MIT
// A page that answers keys of its own. The root offers it every key pressed in the window while
// it is the top page and no dialog, sheet or loading veil lies over it, whichever widget has the
// keyboard focus; text fields keep their own keys.
#pragma once

class QKeyEvent;

class PageKeys {
public:
    virtual ~PageKeys() = default;
    // True when the page used the key.
    virtual bool pageKeyPressed(const QKeyEvent& key) = 0;
};
