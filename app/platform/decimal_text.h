// SPDX-License-Identifier: MIT
// Numbers in the diagnostic log read as the game has always written them: the shortest text
// that reads back to the same value, with ".0" on whole numbers ("800.0", "533.3333333333334").
#pragma once

#include <string>

std::string decimalText(double value);
