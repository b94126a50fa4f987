// The input serializer over a binary input stream, which it keeps alive through its
// pointer. The encoding carries no names or types: values are read in the order written.
#pragma once

#include "framework/InSerializer.h"
#include "framework/InStream.h"

namespace qorv
{

class StreamInSerializer : public InSerializer
{
public:
    StreamInSerializer(const SafePointer<InStream>& inStream, ResourceManager* resourceManager);

    // Three strings (class name, id, one more that is skipped), then, unless the class name
    // is "_Null_", the object itself, read through the manager's utility. "_Null_" leaves
    // the pointer as it was. A class that is not allowed (allowObjectClass), or an object
    // that cannot be read, gives null and the error state: its bytes cannot be passed over.
    InSerializer& readObjectPointer(ResourceObject*& object) override;
    InSerializer& readObject(InSerializable& object) override;
    InSerializer& readQuaternion(Quaternion& value) override;
    InSerializer& readVector2(Vector2& value) override;
    InSerializer& readVector(Vector& value) override;
    InSerializer& readMatrix(Matrix& value) override;
    InSerializer& readColor(Color& value) override;
    InSerializer& name(const std::string& valueName) override;
    InSerializer& readString(std::string& value) override;
    InSerializer& readFloat32(float& value) override;
    InSerializer& readInt64(int64_t& value) override;
    InSerializer& readUInt64(uint64_t& value) override;
    InSerializer& readInt32(int32_t& value) override;
    InSerializer& readUInt16(uint16_t& value) override;
    InSerializer& readInt16(int16_t& value) override;
    InSerializer& readUInt8(uint8_t& value) override;
    InSerializer& readInt8(int8_t& value) override;
    InSerializer& readSize(size_t& value) override;
    InSerializer& readBool(bool& value) override;
    InSerializer& readBinary(void* data, uint32_t count) override;
    void beginSequence() override {}
    // One bool per element; false at the end of the sequence or when no byte could be read.
    bool hasNext() override;
    void endSequence() override {}
    bool nextIsString() override;
    bool hasError() const override;

    // Reads an object of the class through the manager's utility: a resource registered
    // under the id reads itself again, otherwise a new object is made that the caller owns.
    virtual void readInstance(ResourceObject*& object, const std::string& className, const std::string& id);

private:
    // The stream, after the pointer's own checks; null (with the error state set) when
    // the pointer points nowhere.
    InStream* stream();
    bool readFlag();

    SafePointer<InStream> m_inStream;
};

} // namespace qorv
