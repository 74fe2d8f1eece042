// SPDX-License-Identifier: MIT
// The game's web view, a process of its own so the game never loads Qt WebEngine: the game
// starts it with one address to show and ends it when it no longer needs it.
#include "webview/web_view_app.h"

int main(int argc, char* argv[])
{
    return runWebView(argc, argv, webview::deploymentTrust());
}
