// SPDX-License-Identifier: MIT
// Gives the pages of freed memory back to the system after much was freed at once: a screen gone,
// the voice found among all the voices speech-dispatcher has.
#pragma once

// Coalesces the requests of one moment (a screen and its overlays going together) into one
// release, run from the event loop after the deletions it follows.
void releaseFreedMemorySoon();
