/*
 * Reads integers and floats through the framework's number readers and returns their result
 * unchanged, status included, so a caller can still tell an inexact read; an inexact one is also
 * traced, except in state GSTATE_DYN.
 */
#include "app/core/DataNumber.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"

namespace qorv
{

NumberRead<int32_t> ReadDataInteger(const char* what, const char* text, int32_t minimum, int32_t maximum)
{
    const NumberRead<int32_t> read = ReadInteger(text, minimum, maximum);
    // A null text is traced as "", because %s must not be given a null pointer.
    if (!read.IsExact() && gGameState.GetState() != GSTATE_DYN)
        TRACE_LINE(TRACE_ERROR, "\"%s\" = \"%s\" %s; read as %d", what, text != nullptr ? text : "",
                   NumberStatusText(read.status), read.value);
    return read;
}

NumberRead<float> ReadDataFloat(const char* what, const char* text, float minimum, float maximum)
{
    const NumberRead<float> read = ReadFloat(text, minimum, maximum);
    if (!read.IsExact() && gGameState.GetState() != GSTATE_DYN)
        TRACE_LINE(TRACE_ERROR, "\"%s\" = \"%s\" %s; read as %g", what, text != nullptr ? text : "",
                   NumberStatusText(read.status), static_cast<double>(read.value));
    return read;
}

} // namespace qorv
