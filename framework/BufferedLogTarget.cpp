#include "framework/BufferedLogTarget.h"

#include "framework/StringStream.h"

namespace qorv
{

ResourceObject* BufferedLogTarget::create()
{
    return new BufferedLogTarget;
}

void BufferedLogTarget::log(LogType type, const std::string& text, const std::string& label, uint32_t,
                            const std::string& file, int32_t line)
{
    const std::string time = m_clock().toString();
    StringStream entry;
    entry.write(file).write("(").writeInt32(line).write(") : ");
    entry.write(logTypeName(type)).write(" ").write(label).write(": ").write(text);
    entry.write(" (").write(time).write(")\r\n");
    // The pointer's own check reports a missing buffer; the entry then goes nowhere.
    if (OutBuffer* buffer = m_logBuffer.operator->())
        buffer->write(entry.str());
}

} // namespace qorv
