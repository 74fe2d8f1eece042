// SPDX-License-Identifier: MIT
// CSV as spreadsheets open it right: UTF-8 with a byte order mark, every field quoted, CRLF.
#pragma once

#include <string>
#include <vector>

namespace bf::server {

// A field that a spreadsheet would take for a formula (=, +, -, @, a tab or a carriage return
// first) gets a leading apostrophe: a name a child typed is never run as one.
std::string csvDocument(const std::vector<std::vector<std::string>>& rows);

} // namespace bf::server
