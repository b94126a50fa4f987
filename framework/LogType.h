// The kind of a log entry and its text.
#pragma once

#include <cstdint>
#include <string>

namespace qorv
{

enum class LogType : int32_t
{
    Info = 0,
    Debug = 1,
    Warning = 2,
};

// "Info", "Debug" or "Warning"; any other value is reported and gives "ERROR".
std::string logTypeName(LogType type);

} // namespace qorv
