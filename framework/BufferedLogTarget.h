// The log target that writes each entry as one line into an output buffer, stamped with
// the local date and time:
//   render(42) : Warning gfx: slow frame (2005-03-07 14:05.09.042)\r\n
#pragma once

#include "framework/LocalTime.h"
#include "framework/LogTarget.h"
#include "framework/OutBuffer.h"
#include "framework/SafePointer.h"

#include <functional>

namespace qorv
{

class BufferedLogTarget : public LogTarget
{
public:
    using Clock = std::function<LocalTime()>;

    // The factory registered under the class name "BufferedLogTarget".
    static ResourceObject* create();

    // The context is ignored. Without a buffer the entry is reported and dropped.
    void log(LogType type, const std::string& text, const std::string& label, uint32_t context,
             const std::string& file, int32_t line) override;

    // The buffer that receives the lines; none is bound after creation.
    void setLogBuffer(const SafePointer<OutBuffer>& buffer) { m_logBuffer = buffer; }
    // The source of the time stamps; LocalTime::now unless replaced.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Nothing is read: the buffer is bound by its owner.
    void readFrom(InSerializer&) override {}

private:
    BufferedLogTarget() = default;

    SafePointer<OutBuffer> m_logBuffer;
    Clock m_clock = &LocalTime::now;
};

} // namespace qorv
