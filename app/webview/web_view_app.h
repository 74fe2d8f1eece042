// SPDX-License-Identifier: MIT
// The web view helper's whole run: checks its one argument against `trust`, then shows that
// page until the window is closed. Exit code 2 when the address is refused.
#pragma once

#include "webview/web_view_address.h"

int runWebView(int argc, char* argv[], const webview::Trust& trust);
