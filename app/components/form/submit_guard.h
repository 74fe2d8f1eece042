// SPDX-License-Identifier: MIT
// Keeps a form from being sent again while its request is on its way: a double click lands before
// the loading overlay takes the input, and a second registration or pet would be refused with a
// red dialog after the first had succeeded.
#pragma once

class SubmitGuard {
public:
    // False while an earlier submission has no outcome yet.
    bool begin()
    {
        if (m_busy)
            return false;
        m_busy = true;
        return true;
    }
    // The submission failed: the form may be sent again.
    void end() { m_busy = false; }

private:
    bool m_busy = false;
};
