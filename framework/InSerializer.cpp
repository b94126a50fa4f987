/*
 * Supplies the parts of a typed reader that do not depend on the encoding. Resource ids and memory
 * buffers are built from the virtual readString, readUInt64 and readBinary, so they follow the
 * format of the derived class. The set of allowed class names starts empty and has to be filled
 * before the data's object pointers are checked against it.
 */
#include "framework/InSerializer.h"

#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "framework/MemoryBuffer.h"
#include "framework/ResourceId.h"
#include "framework/ResourceManager.h"

#include <algorithm>
#include <limits>

namespace qorv
{

namespace
{

// The buffer grows with the bytes actually read, so a corrupt size cannot ask for gigabytes
// up front.
constexpr uint64_t kMemoryBufferChunk = 1u << 20;

using uint = unsigned int;

} // namespace

ResourceManager& InSerializer::manager() const
{
    return m_resourceManager ? *m_resourceManager : ResourceManager::getInstance();
}

void InSerializer::allowObjectClass(const std::string& className)
{
    m_objectClasses.insert(className);
}

bool InSerializer::objectClassAllowed(const std::string& className, int line) const
{
    if (m_objectClasses.count(className))
        return true;
    // The data's fault, not the program's: said once each.
    if (line > 0)
        SayDataErrorOnce("Class '" + className + "' may not be read here (line " + std::to_string(line) + ")");
    else
        SayDataErrorOnce("Class '" + className + "' may not be read here");
    return false;
}

InSerializer& InSerializer::readResourceId(ResourceId& id)
{
    std::string text;
    readString(text);
    id.set(text);
    return *this;
}

InSerializer& InSerializer::readObjectPointer(ResourceObject*&)
{
    return *this;
}

InSerializer& InSerializer::readObject(InSerializable&)
{
    return *this;
}

InSerializer& InSerializer::readMemoryBuffer(const SafePointer<MemoryBuffer>& buffer)
{
    DIALOG_ASSERT_TEXT(buffer.isValid(), "InSerializer:: invalid buffer pointer!");
    uint64_t size = 0;
    readUInt64(size);
    MemoryBuffer* target = buffer.get();
    if (hasError())
    {
        // A size from failed data means nothing, and the buffer may still hold earlier contents.
        if (target)
            target->setSize(0);
        return *this;
    }
    if (size > std::numeric_limits<uint32_t>::max())
        SayDataErrorOnce("A memory buffer of " + std::to_string(size) +
                         " bytes is read as its low 32 bits (\"size <= std::numeric_limits<uint>::max()\")");
    // Only the low 32 bits count: 4294967301 (2^32 + 5) leaves 5 bytes to read.
    size &= std::numeric_limits<uint32_t>::max();
    if (!target)
        return *this;

    target->setSize(0);
    uint64_t done = 0;
    while (done < size)
    {
        const uint64_t chunk = std::min(size - done, kMemoryBufferChunk);
        // getData is asked after setSize in each round, since growing may move the bytes. A size
        // of 2.5 MiB takes chunks of 1, 1 and 0.5 MiB.
        target->setSize(done + chunk);
        readBinary(target->getData() + done, static_cast<uint32_t>(chunk));
        if (hasError())
        {
            target->setSize(0);
            return *this;
        }
        done += chunk;
    }
    return *this;
}

} // namespace qorv
