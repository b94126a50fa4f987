// The typed reader that objects read their persistent state from. Every read takes its
// destination by reference and returns the serializer, so reads chain. A read that finds
// its data cut short or implausible leaves the serializer in an error state (hasError)
// and gives zeros, an empty text or an empty buffer; later reads still run, but once in
// that state memory buffers and object pointers read empty: the data is not trusted.
#pragma once

#include "framework/Color.h"
#include "framework/Matrix.h"
#include "framework/Quaternion.h"
#include "framework/SafePointer.h"
#include "framework/Vector.h"
#include "framework/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace qorv
{

class InSerializable;
class MemoryBuffer;
class ResourceId;
class ResourceManager;
class ResourceObject;

class InSerializer
{
public:
    // A null manager stands for the process's manager.
    explicit InSerializer(ResourceManager* resourceManager = nullptr) : m_resourceManager(resourceManager) {}
    virtual ~InSerializer() = default;
    InSerializer(const InSerializer&) = delete;
    InSerializer& operator=(const InSerializer&) = delete;

    // One string, taken as the id's text (lower-cased).
    virtual InSerializer& readResourceId(ResourceId& id);
    // A reference to another resource. The base reads nothing.
    virtual InSerializer& readObjectPointer(ResourceObject*& object);
    // An object's fields, without framing. The base reads nothing.
    virtual InSerializer& readObject(InSerializable& object);
    // A uint64 size, then that many bytes into the buffer.
    virtual InSerializer& readMemoryBuffer(const SafePointer<MemoryBuffer>& buffer);
    virtual InSerializer& readQuaternion(Quaternion& value) = 0;
    virtual InSerializer& readVector2(Vector2& value) = 0;
    virtual InSerializer& readVector(Vector& value) = 0;
    virtual InSerializer& readMatrix(Matrix& value) = 0;
    virtual InSerializer& readColor(Color& value) = 0;
    // Names the next value; an encoding without names ignores it.
    virtual InSerializer& name(const std::string& valueName) = 0;
    virtual InSerializer& readString(std::string& value) = 0;
    virtual InSerializer& readFloat32(float& value) = 0;
    virtual InSerializer& readInt64(int64_t& value) = 0;
    virtual InSerializer& readUInt64(uint64_t& value) = 0;
    virtual InSerializer& readInt32(int32_t& value) = 0;
    virtual InSerializer& readUInt16(uint16_t& value) = 0;
    virtual InSerializer& readInt16(int16_t& value) = 0;
    virtual InSerializer& readUInt8(uint8_t& value) = 0;
    virtual InSerializer& readInt8(int8_t& value) = 0;
    // A count, stored in 32 bits.
    virtual InSerializer& readSize(size_t& value) = 0;
    virtual InSerializer& readBool(bool& value) = 0;
    // Exactly count bytes; a short delivery zero-fills the rest and sets the error state.
    virtual InSerializer& readBinary(void* data, uint32_t count) = 0;
    // A sequence is beginSequence, hasNext before each element, then endSequence.
    virtual void beginSequence() = 0;
    virtual bool hasNext() = 0;
    virtual void endSequence() {}
    virtual bool nextIsString() = 0;

    // True once a read found its data cut short or implausible.
    virtual bool hasError() const { return m_error; }

    ResourceManager& manager() const;

    // The classes that object pointers in the data may name. A data file must not make the
    // manager build whatever class it names: none is allowed until the opener says which
    // classes belong there.
    void allowObjectClass(const std::string& className);

protected:
    void setError() { m_error = true; }
    // Reports a class that is not allowed here (with where it stands, when known) and
    // gives false.
    bool objectClassAllowed(const std::string& className, int line = 0) const;

    // Set by serializers whose text form keeps bulk values in a binary twin.
    bool m_binaryValues = false;
    ResourceManager* m_resourceManager;

private:
    bool m_error = false;
    std::set<std::string> m_objectClasses;
};

} // namespace qorv
