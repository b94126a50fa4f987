/*
 * Reads values in sequence from a binary stream, each typed read going through stream(), which
 * turns a missing stream into the error state. Objects can nest: readObjectPointer reads a header
 * and passes it to readInstance, the manager's utility lets the object read itself from this same
 * serializer, and that object may call readObjectPointer again. Reads return the serializer rather
 * than a result, so callers have to ask hasError.
 */
#include "framework/StreamInSerializer.h"

#include "framework/InSerializable.h"
#include "framework/ResourceManager.h"

namespace qorv
{

StreamInSerializer::StreamInSerializer(const SafePointer<InStream>& inStream,
                                       ResourceManager* resourceManager)
    : InSerializer(resourceManager), m_inStream(inStream)
{
}

InStream* StreamInSerializer::stream()
{
    // Calling operator-> by name runs its assertions and still leaves a pointer that can be tested
    // for null.
    InStream* target = m_inStream.operator->();
    if (!target)
        setError();
    return target;
}

bool StreamInSerializer::hasError() const
{
    // Uses get() rather than stream(), so that asking for the state neither asserts a target nor
    // sets the error.
    const InStream* target = m_inStream.get();
    return InSerializer::hasError() || (target && target->hasError());
}

InSerializer& StreamInSerializer::readObjectPointer(ResourceObject*& object)
{
    std::string className;
    std::string id;
    std::string unused;
    // The third string has to be read although it is not used, or the object's bytes would start
    // at the wrong place.
    readString(className).readString(id).readString(unused);
    // Names out of damaged data would only make the manager create nonsense.
    if (hasError() || className == "_Null_")
        return *this;
    // The object's bytes follow without framing: when they are not read, nothing after them
    // can be found, so the serializer is in error from here on.
    if (!objectClassAllowed(className))
    {
        object = nullptr;
        setError();
        return *this;
    }
    readInstance(object, className, id);
    // Null here means an empty id, a class without a factory, or an id registered under another
    // class; in each case the object's bytes are still unread.
    if (!object)
        setError();
    return *this;
}

void StreamInSerializer::readInstance(ResourceObject*& object, const std::string& className,
                                      const std::string& id)
{
    manager().getUtility().readResource(*this, object, className, id);
}

// The object already exists, so no class name or id is expected in front of its data.
InSerializer& StreamInSerializer::readObject(InSerializable& object)
{
    object.readFrom(*this);
    return *this;
}

// The encoding holds no names, so this consumes nothing.
InSerializer& StreamInSerializer::name(const std::string&)
{
    return *this;
}

bool StreamInSerializer::readFlag()
{
    InStream* source = stream();
    if (!source)
        return false;
    // Starts as false so that a read that delivers nothing ends a hasNext loop instead of
    // prolonging it.
    bool flag = false;
    source->readBool(flag);
    return flag;
}

bool StreamInSerializer::hasNext()
{
    return readFlag();
}

bool StreamInSerializer::nextIsString()
{
    return readFlag();
}

// Every typed read hands on to the stream's read of the same name.
#define QORV_STREAM_READ(method, type)                                                                       \
    InSerializer& StreamInSerializer::method(type& value)                                                    \
    {                                                                                                        \
        if (InStream* source = stream())                                                                     \
            source->method(value);                                                                           \
        return *this;                                                                                        \
    }

// Without a stream the caller's value stays as it was and only the error state tells of it.
QORV_STREAM_READ(readQuaternion, Quaternion)
QORV_STREAM_READ(readVector2, Vector2)
QORV_STREAM_READ(readVector, Vector)
QORV_STREAM_READ(readMatrix, Matrix)
QORV_STREAM_READ(readColor, Color)
QORV_STREAM_READ(readString, std::string)
QORV_STREAM_READ(readFloat32, float)
QORV_STREAM_READ(readInt64, int64_t)
QORV_STREAM_READ(readUInt64, uint64_t)
QORV_STREAM_READ(readInt32, int32_t)
QORV_STREAM_READ(readUInt16, uint16_t)
QORV_STREAM_READ(readInt16, int16_t)
QORV_STREAM_READ(readUInt8, uint8_t)
QORV_STREAM_READ(readInt8, int8_t)
QORV_STREAM_READ(readSize, size_t)
QORV_STREAM_READ(readBool, bool)

#undef QORV_STREAM_READ

InSerializer& StreamInSerializer::readBinary(void* data, uint32_t count)
{
    if (InStream* source = stream())
        source->readBinary(data, count);
    return *this;
}

} // namespace qorv
