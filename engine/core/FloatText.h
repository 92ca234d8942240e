// Floats as the shortest decimal text that reads back as the same float, the way traces, dumps
// and saved files spell them. Built on printf and strtof, which every C library has.
#pragma once

#include <string>

namespace eng {

/// The fewest significant digits that read back as `value` (the nearest such number when several
/// qualify), in fixed or scientific notation, whichever is shorter (fixed on a tie), with
/// whole numbers written exactly: "0.3", "1e-05", "123456792", "-inf", "nan".
std::string shortestText(float value);

}  // namespace eng
