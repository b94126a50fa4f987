// The input serializer over an XML document, with a binary twin file for bulk bytes.
// open parses the whole document into a queue of tag records; every read then takes
// records from the front, in document order. Element names are free: order decides which
// element a read takes, and its "type" attribute must name the kind of value asked for.
//
//   <resource>                                  the document element is skipped
//     <anyName type="int32">5</anyName>         one value per read
//     <custom> ... </custom>                    a nested object (readObject)
//     <network__Win32SocketManager ID="a/b">    an object pointer: the class with "::"
//       ...                                     written as "__", its id, its values;
//     </network__Win32SocketManager>            "_Null_" stands for no object
//     <list>1 {2 3} 4</list>                    a sequence: a compact list of items, or
//   </resource>                                 child elements as the items
//
// A read that finds nothing left reports, sets the error state and leaves its destination
// unchanged.
#pragma once

#include "framework/BinaryInStream.h"
#include "framework/InSerializer.h"
#include "framework/SeekableInBuffer.h"
#include "framework/io/XmlParser.h"
#include "framework/io/XmlTagQueue.h"

#include <memory>
#include <string>

namespace qorv
{

class XmlInSerializer : public InSerializer, public io::XmlParser
{
public:
    using Tag = io::XmlTag;

    explicit XmlInSerializer(ResourceManager* manager = nullptr);
    ~XmlInSerializer() override = default;

    // Parses the whole XML document. binBuffer is the binary twin and may point nowhere;
    // relative ids are resolved against folder. False when the document is malformed; the
    // records before the error stay readable.
    bool open(SafePointer<SeekableInBuffer> binBuffer, SafePointer<InBuffer> xmlBuffer, std::string folder);
    // The resolved file name without extension, shown when the twin file is missing.
    void setResourceName(std::string name);
    // With binary values set, typed reads take their values from the twin file, one after
    // another in the binary encoding, instead of from the XML.
    void setBinaryValues(bool binaryValues);

    InSerializer& readResourceId(ResourceId& id) override;
    // Takes the element whose name is the class, with everything inside it; "_Null_" gives
    // null. A class that is not allowed (allowObjectClass) is reported and gives null, as
    // does an object that cannot be read; the reads after it go on behind the element.
    InSerializer& readObjectPointer(ResourceObject*& object) override;
    // Reads the object's values from inside an element named "custom".
    InSerializer& readObject(InSerializable& object) override;
    InSerializer& readQuaternion(Quaternion& value) override;
    InSerializer& readVector2(Vector2& value) override;
    InSerializer& readVector(Vector& value) override;
    InSerializer& readMatrix(Matrix& value) override;
    InSerializer& readColor(Color& value) override;
    // Kept for the reader's sake; never compared with the element names.
    InSerializer& name(const std::string& valueName) override;
    // The element's whole text, white space and line ends included.
    InSerializer& readString(std::string& value) override;
    InSerializer& readFloat32(float& value) override;
    InSerializer& readInt64(int64_t& value) override;
    InSerializer& readUInt64(uint64_t& value) override;
    InSerializer& readInt32(int32_t& value) override;
    InSerializer& readUInt16(uint16_t& value) override;
    InSerializer& readInt16(int16_t& value) override;
    // Read as a 16-bit number and cut to its low 8 bits: 300 gives 44.
    InSerializer& readUInt8(uint8_t& value) override;
    InSerializer& readInt8(int8_t& value) override;
    InSerializer& readSize(size_t& value) override;
    // The words true and false.
    InSerializer& readBool(bool& value) override;
    // A "binary" value holding the offset of the bytes in the twin file; always from the
    // XML. A count of 0 touches no file.
    InSerializer& readBinary(void* data, uint32_t count) override;
    void beginSequence() override;
    bool hasNext() override;
    void endSequence() override;
    bool nextIsString() override;
    bool hasError() const override;

protected:
    void onStartElement(const char* name, const char** attributes, int line) override;
    void onEndElement(const char* name, int line) override;
    void onAttribute(const char* name, const char* value) override;
    void onCharacters(const char* text, int length, int line) override;

private:
    // Takes the front value element and its end record; null when the queue is empty.
    const Tag* openValue(const std::string& expectedType);
    // Reports a missing twin file and sets the error state.
    bool binaryTwinPresent();
    // readString's work; false when nothing could be read.
    bool readText(std::string& value);
    bool nextIsEnd();
    // The records of the element at the front of the queue, its end record included (all
    // that are left when it has none).
    size_t elementLength() const;
    // A document too large for the queue ends the parse.
    void stopWhenFull(bool stored);
    void queueCompactList(const std::string& text);

    io::XmlTagQueue m_tags;
    Tag m_currentTag;
    bool m_skipRoot = true;
    std::string m_nextName;
    SafePointer<InBuffer> m_is;
    SafePointer<SeekableInBuffer> m_binBuffer;
    int m_objectPointerCount = 0;
    bool m_inSequence = false;
    std::string m_folder;
    std::string m_resourceName;
    std::unique_ptr<BinaryInStream> m_binaryStream;
};

} // namespace qorv
