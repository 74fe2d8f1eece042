// SPDX-License-Identifier: MIT
#include "platform/freed_memory.h"

#include <cstdlib> // defines __GLIBC__ on glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QTimer>

void releaseFreedMemorySoon()
{
#ifdef __GLIBC__
    // glibc gives back only the top of its heaps by itself: the holes a closed screen leaves
    // inside them (its items, paths, layouts) otherwise stay resident for the rest of the run,
    // about 2 MB after a round of every screen. malloc_trim returns their whole pages.
    static bool pending = false;
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(0, [] {
        pending = false;
        malloc_trim(0);
    });
#endif
}
