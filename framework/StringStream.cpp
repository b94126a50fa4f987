#include "framework/StringStream.h"

#include "framework/StringOutBuffer.h"

namespace qorv
{

// The stream's m_outBuffer ends up as the only pointer to the new buffer.
StringStream::StringStream() : StringOutStream(SafePointer<OutBuffer>(new StringOutBuffer))
{
}

std::string StringStream::str() const
{
    const StringOutBuffer* buffer = safePointerCast<StringOutBuffer>(m_outBuffer.get());
    return buffer ? buffer->getString() : std::string();
}

} // namespace qorv
