// Something that takes log entries: a kind, a text, a label and the source position.
#pragma once

#include "framework/LogType.h"

#include <cstdint>
#include <string>

namespace qorv
{

class LogTargetInterface
{
public:
    virtual ~LogTargetInterface() = default;
    // context is free for the caller to fill; a target may ignore it.
    virtual void log(LogType type, const std::string& text, const std::string& label, uint32_t context,
                     const std::string& file, int32_t line) = 0;
};

} // namespace qorv
