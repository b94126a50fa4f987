// Fuzz target for the binary serializer. The input is a stream in which each value is led by
// a byte naming its kind (numbers, texts, vectors, matrices, memory buffers, sequences and
// object pointers of an allowed class, which read values of their own): whatever the bytes
// say, texts and buffers grow only with bytes that arrived, and a failed read leaves the
// error state, after which the reads go on without harm.
//
// The framework tests include this file and run it over tests/fuzz/seeds/serializer and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "framework/BinaryInStream.h"
#include "framework/MemoryBuffer.h"
#include "framework/MemoryInBitBuffer.h"
#include "framework/Resource.h"
#include "framework/ResourceManager.h"
#include "framework/ResourcePointer.h"
#include "framework/StreamInSerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

// An object of the stream: a number and a text of its own.
class FuzzObject : public qorv::Resource<FuzzObject>
{
public:
    static qorv::ResourceObject* create() { return new FuzzObject; }
    void readFrom(qorv::InSerializer& in) override { in.readInt32(mNumber).readString(mText); }

    int32_t mNumber = 0;
    std::string mText;
};

void ReadValues(qorv::StreamInSerializer& in, size_t size)
{
    // Every value takes at least its leading byte, so the stream ends within size reads.
    for (size_t i = 0; i <= size && in.hasNext(); ++i)
    {
        uint8_t kind = 0;
        in.readUInt8(kind);
        switch (kind % 12)
        {
        case 0:
        {
            std::string text;
            in.readString(text);
            if (text.size() > size)
                std::abort();
            break;
        }
        case 1:
        {
            int64_t a = 0;
            uint64_t b = 0;
            in.readInt64(a).readUInt64(b);
            break;
        }
        case 2:
        {
            int32_t a = 0;
            int16_t b = 0;
            uint16_t c = 0;
            int8_t d = 0;
            in.readInt32(a).readInt16(b).readUInt16(c).readInt8(d);
            break;
        }
        case 3:
        {
            float a = 0;
            bool b = false;
            size_t c = 0;
            in.readFloat32(a).readBool(b).readSize(c);
            break;
        }
        case 4:
        {
            qorv::Vector v;
            qorv::Vector2 w;
            qorv::Quaternion q;
            in.readVector(v).readVector2(w).readQuaternion(q);
            break;
        }
        case 5:
        {
            qorv::Matrix m;
            qorv::Color c;
            in.readMatrix(m).readColor(c);
            break;
        }
        case 6:
        {
            const qorv::SafePointer<qorv::MemoryBuffer> buffer(new qorv::MemoryBuffer);
            in.readMemoryBuffer(buffer);
            if (buffer->getSize() > size)
                std::abort();
            break;
        }
        case 7:
        {
            qorv::ResourceObject* object = nullptr;
            in.readObjectPointer(object);
            if (object != nullptr)
            {
                const qorv::ResourcePointer<qorv::ResourceObject> owner(object);
            }
            break;
        }
        case 8:
        {
            char bytes[16];
            in.readBinary(bytes, kind % 17);
            break;
        }
        case 9:
            in.nextIsString();
            break;
        default:
        {
            int32_t element = 0;
            in.beginSequence();
            for (size_t j = 0; j <= size && in.hasNext(); ++j)
                in.readInt32(element);
            in.endSequence();
            break;
        }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qorv::ResourceManager manager;
    manager.registerClass("FuzzObject", &FuzzObject::create);
    auto* buffer = new qorv::MemoryInBitBuffer;
    buffer->setData(data, static_cast<uint32_t>(size * 8));
    const qorv::SafePointer<qorv::InBuffer> source(buffer);
    const qorv::SafePointer<qorv::InStream> stream(new qorv::BinaryInStream(source));
    qorv::StreamInSerializer in(stream, &manager);
    in.allowObjectClass("FuzzObject");
    ReadValues(in, size);
    return 0;
}
