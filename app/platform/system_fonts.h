// SPDX-License-Identifier: MIT
// The desktop's fonts (fontconfig's configuration and caches, and Qt's database built from them)
// are read the first time any text is measured: on the GUI thread, in the middle of the first
// frame's layout (the loading card's "Đang tải..."), about 15 ms here.
#pragma once

namespace system_fonts {

// Reads them on a worker thread, started at once, so that they are ready when the first text is
// laid out; the GUI thread meanwhile builds the window and waits for the session bus. Needs the
// QGuiApplication. A text measured earlier simply waits for the reading (QFontDatabase is
// thread-safe), and the application waits for it before it quits.
void readInBackground();

} // namespace system_fonts
