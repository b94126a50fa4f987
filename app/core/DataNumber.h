// Numbers from the game's own data (the game database, scene, season and career files),
// read the program's one way (framework/NumberText). A text that is not a plain number
// within its range is written to the trace at TRACE_ERROR, naming the value, so that whoever
// wrote the data can see which value was changed and how; while a session runs nothing is
// traced.
#pragma once

#include "framework/NumberText.h"

#include <cfloat>
#include <cstdint>

namespace qorv
{

NumberRead<int32_t> ReadDataInteger(const char* what, const char* text, int32_t minimum = INT32_MIN,
                                    int32_t maximum = INT32_MAX);
NumberRead<float> ReadDataFloat(const char* what, const char* text, float minimum = -FLT_MAX,
                                float maximum = FLT_MAX);

} // namespace qorv
