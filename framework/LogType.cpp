/*
 * Turns a log entry's kind into its display text.
 */
#include "framework/LogType.h"

#include "framework/DialogAssert.h"

namespace qorv
{

std::string logTypeName(LogType type)
{
    switch (type)
    {
    case LogType::Info:
        return "Info";
    case LogType::Debug:
        return "Debug";
    case LogType::Warning:
        return "Warning";
    }
    // Reached only by a value outside the three enumerators, such as a cast integer.
    DIALOG_BREAK("Unknown LogType:" << static_cast<int32_t>(type));
    return "ERROR";
}

} // namespace qorv
