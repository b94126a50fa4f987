/*
 * Turns XML into typed values through a queue of records. Parser callbacks add start and end
 * records, attributes and text to m_tags, and the read methods take records off the front in
 * document order. open must come first; later only nextIsEnd and beginSequence parse on, and only
 * when the queue has run dry. In the binary encoding the single values come from the bin buffer
 * through m_binaryStream, while objects, sequences and binary blocks still follow the XML records.
 * Failures are kept as error state, so reads can be chained and hasError asked afterwards.
 */
#include "framework/io/XmlInSerializer.h"

#include "framework/DialogAssert.h"
#include "framework/InSerializable.h"
#include "framework/ResourceId.h"
#include "framework/ResourceManager.h"
#include "framework/io/TextUtil.h"
#include "framework/io/XmlNumberText.h"
#include "framework/io/XmlValueText.h"

#include <bit>
#include <cctype>
#include <cstring>
#include <vector>

namespace qorv
{

namespace
{

// A NaN by its bits in IEEE 754: the exponent is all ones and the fraction is not zero. It
// compares unequal even to itself, so look for it with isnan and not with ==.
const float kXmlInSerializerUnset = std::bit_cast<float>(uint32_t(0x7FBFFFFF));

// The first number of the text in the classic locale, read as Wide and stored as T; the
// destination keeps its value when there is none or it does not fit Wide.
template <class Wide, class T> bool extractNumber(const std::string& text, T& value)
{
    Wide read{};
    if (!io::readNumber(text, read))
        return false;
    value = static_cast<T>(read);
    return true;
}

} // namespace

// The stream starts over an empty buffer so that m_binaryStream exists before open;
// binaryTwinPresent keeps the typed reads away from it until a valid buffer is set.
XmlInSerializer::XmlInSerializer(ResourceManager* manager)
    : InSerializer(manager), m_binaryStream(std::make_unique<BinaryInStream>(SafePointer<InBuffer>()))
{
}

// The XML buffer is required. A missing bin buffer is accepted here and becomes an error at the
// first read that needs it.
bool XmlInSerializer::open(SafePointer<SeekableInBuffer> binBuffer, SafePointer<InBuffer> xmlBuffer,
                           std::string folder)
{
    m_folder = std::move(folder);
    m_binBuffer = binBuffer;
    m_binaryStream = std::make_unique<BinaryInStream>(SafePointer<InBuffer>(m_binBuffer));
    // Set before parse, whose callbacks test it. Only the start of the root is dropped; its end is
    // still queued, and nextIsEnd sees it as the end of the top level.
    m_skipRoot = true;
    m_is = xmlBuffer;
    DIALOG_ASSERT_TEXT(m_is.isValid(), "m_is");
    // Records left from an earlier document must not be read as the beginning of this one.
    m_tags.clear();
    if (!m_is.isValid())
        return false;
    return parse(m_is, "");
}

void XmlInSerializer::setResourceName(std::string name)
{
    m_resourceName = std::move(name);
}

void XmlInSerializer::setBinaryValues(bool binaryValues)
{
    m_binaryValues = binaryValues;
}

// The binary stream keeps its own error state, so a failed read there would go unnoticed if only
// the base class were asked.
bool XmlInSerializer::hasError() const
{
    return InSerializer::hasError() || (m_binaryStream && m_binaryStream->hasError());
}

// Takes the result of a queue operation. A refused record sets the error and stops the parser,
// because going on would leave gaps in the queue, such as an end without its start.
void XmlInSerializer::stopWhenFull(bool stored)
{
    if (stored)
        return;
    setError();
    stop();
}

void XmlInSerializer::onStartElement(const char* name, const char**, int line)
{
    if (m_skipRoot)
    {
        m_skipRoot = false;
        return;
    }
    stopWhenFull(m_tags.pushStart(name, line));
}

void XmlInSerializer::onEndElement(const char* name, int line)
{
    stopWhenFull(m_tags.pushEnd(name, line));
}

void XmlInSerializer::onAttribute(const char* name, const char* value)
{
    stopWhenFull(m_tags.addAttribute(name, value));
}

void XmlInSerializer::onCharacters(const char* text, int length, int)
{
    stopWhenFull(m_tags.addText(std::string_view(text, static_cast<size_t>(length))));
}

// Takes the next value element off the queue, start and end record both, and returns the start.
// The pointer leads to m_currentTag, so the next openValue or beginSequence overwrites what it
// shows. An empty queue sets the error and gives null, and the caller then leaves its value alone.
// A wrong type is only asserted: the text is still handed out.
const XmlInSerializer::Tag* XmlInSerializer::openValue(const std::string& expectedType)
{
    if (m_tags.empty())
    {
        DIALOG_ASSERT_TEXT(false, "Buffer is too small, textfile has a lot of blanks, or no closing bracket");
        setError();
        return nullptr;
    }
    // Copied because the record is popped below while the caller still needs its text.
    m_currentTag = m_tags.tag(0);
    if (!m_currentTag.m_generated)
    {
        const std::string& type = m_currentTag.m_type;
        DIALOG_ASSERT_TEXT(!type.empty(),
                           "Type '" << expectedType << "' expected for tag '" << m_currentTag.m_name << "'.");
        DIALOG_ASSERT_TEXT(type == expectedType,
                           "Reading wrong type. Got '" << type << "', expected '" << expectedType << "'");
    }
    m_tags.pop_front();
    // The element's end record; a value element is not expected to hold children.
    if (!m_tags.empty())
        m_tags.pop_front();
    // Inside a sequence the name is kept for the items that follow; hasNext clears it at the end.
    if (!m_inSequence)
        m_nextName.clear();
    return &m_currentTag;
}

// Guards the reads that need the bin buffer. When it is missing the error is set here, so callers
// just return and leave their value unchanged.
bool XmlInSerializer::binaryTwinPresent()
{
    if (m_binBuffer.isValid())
        return true;
    DIALOG_ASSERT_TEXT(false, "Attempting to read binary, but the bin file '"
                                  << m_resourceName << ".bin' isnt there. Where might it be?");
    setError();
    return false;
}

// Each typed read: from the twin in the binary encoding, or from the text of the next
// value element.
#define QORV_XML_NUMBER_READ(method, type, typeName, Wide)                                                   \
    InSerializer& XmlInSerializer::method(type& value)                                                       \
    {                                                                                                        \
        if (m_binaryValues)                                                                                  \
        {                                                                                                    \
            if (binaryTwinPresent())                                                                         \
                m_binaryStream->method(value);                                                               \
            return *this;                                                                                    \
        }                                                                                                    \
        if (const Tag* tag = openValue(typeName))                                                            \
            extractNumber<Wide>(tag->m_text, value);                                                         \
        return *this;                                                                                        \
    }

// The 8-bit types are parsed through a 16-bit type and narrowed afterwards, so "65" is taken as a
// number and not as characters. readSize goes through uint32_t: a text above 4294967295 does not
// fit and leaves the value as it was.
QORV_XML_NUMBER_READ(readFloat32, float, "float32", float)
QORV_XML_NUMBER_READ(readInt64, int64_t, "int64", int64_t)
QORV_XML_NUMBER_READ(readUInt64, uint64_t, "uint64", uint64_t)
QORV_XML_NUMBER_READ(readInt32, int32_t, "int32", int32_t)
QORV_XML_NUMBER_READ(readUInt16, uint16_t, "uint16", uint16_t)
QORV_XML_NUMBER_READ(readInt16, int16_t, "int16", int16_t)
QORV_XML_NUMBER_READ(readUInt8, uint8_t, "uint8", uint16_t)
QORV_XML_NUMBER_READ(readInt8, int8_t, "int8", int16_t)
QORV_XML_NUMBER_READ(readSize, size_t, "size_t", uint32_t)

#undef QORV_XML_NUMBER_READ

InSerializer& XmlInSerializer::readBool(bool& value)
{
    // In this encoding no XML record is consumed; the queue stays where it is and only the binary
    // stream moves on.
    if (m_binaryValues)
    {
        if (binaryTwinPresent())
            m_binaryStream->readBool(value);
        return *this;
    }
    if (const Tag* tag = openValue("bool"))
        io::readNumber(tag->m_text, value);
    return *this;
}

// Shared by readString and readResourceId. False means that no usable text came, which
// readResourceId needs to know so that it does not build an id from it.
bool XmlInSerializer::readText(std::string& value)
{
    if (m_binaryValues)
    {
        if (!binaryTwinPresent())
            return false;
        m_binaryStream->readString(value);
        return !m_binaryStream->hasError();
    }
    const Tag* tag = openValue("string");
    if (!tag)
        return false;
    value = tag->m_text;
    return true;
}

InSerializer& XmlInSerializer::readString(std::string& value)
{
    // The result can be dropped, since each failing path has already left an error that hasError
    // reports.
    readText(value);
    return *this;
}

InSerializer& XmlInSerializer::readColor(Color& value)
{
    if (m_binaryValues)
    {
        if (binaryTwinPresent())
            m_binaryStream->readColor(value);
        return *this;
    }
    if (const Tag* tag = openValue("Color"))
    {
        // Starting from the current value lets a short text change only the components it has:
        // with two numbers, b and a stay as they were. readVector differs on purpose in its
        // starting values.
        float components[4] = {value.r, value.g, value.b, value.a};
        io::parseVector<4>(tag->m_text, components);
        value = Color{components[0], components[1], components[2], components[3]};
    }
    return *this;
}

InSerializer& XmlInSerializer::readVector2(Vector2& value)
{
    if (m_binaryValues)
    {
        if (binaryTwinPresent())
            m_binaryStream->readVector2(value);
        return *this;
    }
    if (const Tag* tag = openValue("Vector2"))
    {
        float components[2] = {value.x, value.y};
        io::parseVector<2>(tag->m_text, components);
        value = Vector2{components[0], components[1]};
    }
    return *this;
}

InSerializer& XmlInSerializer::readVector(Vector& value)
{
    if (m_binaryValues)
    {
        if (binaryTwinPresent())
            m_binaryStream->readVector(value);
        return *this;
    }
    if (const Tag* tag = openValue("Vector"))
    {
        // Components the text leaves out come out as NaN, not as the old values.
        float components[3] = {kXmlInSerializerUnset, kXmlInSerializerUnset, kXmlInSerializerUnset};
        io::parseVector<3>(tag->m_text, components);
        value = Vector{components[0], components[1], components[2]};
    }
    return *this;
}

InSerializer& XmlInSerializer::readQuaternion(Quaternion& value)
{
    if (m_binaryValues)
    {
        if (binaryTwinPresent())
            m_binaryStream->readQuaternion(value);
        return *this;
    }
    if (const Tag* tag = openValue("Quaternion"))
        value = io::parseQuaternion(tag->m_text);
    return *this;
}

InSerializer& XmlInSerializer::readMatrix(Matrix& value)
{
    if (m_binaryValues)
    {
        if (binaryTwinPresent())
            m_binaryStream->readMatrix(value);
        return *this;
    }
    if (const Tag* tag = openValue("Matrix"))
        io::parseMatrix(tag->m_text, value);
    return *this;
}

// The element holds no data, only an offset into the bin buffer, and it is read in both encodings.
// With the text "128" and a count of 16 the bytes 128 to 143 are fetched; if only 10 arrive, the
// last 6 bytes of data become zeros and the error is set.
InSerializer& XmlInSerializer::readBinary(void* data, uint32_t count)
{
    const Tag* tag = openValue("binary");
    if (!tag)
        return *this;
    uint32_t offset = 0;
    const bool haveOffset = extractNumber<uint32_t>(tag->m_text, offset);
    // The element has been consumed by now, so an empty block keeps the queue in step and needs
    // neither an offset nor a bin buffer.
    if (count == 0)
        return *this;
    uint64_t delivered = 0;
    if (!haveOffset)
        setError();
    else if (binaryTwinPresent() && m_binBuffer->setPosition(offset))
        delivered = m_binBuffer->read(data, count);
    if (delivered < count)
    {
        // The bytes that did not come are zeros, as with every short read.
        std::memset(static_cast<char*>(data) + delivered, 0, count - delivered);
        setError();
    }
    return *this;
}

// A relative id is put below the folder given to open, and other ids are taken as they are. When
// no text could be read the id keeps its value.
InSerializer& XmlInSerializer::readResourceId(ResourceId& id)
{
    std::string text;
    if (!readText(text))
        return *this;
    if (ResourceId::isRelativeId(text))
        id = ResourceId(m_folder) + text;
    else
        id.set(text);
    return *this;
}

// Reads one element as an object of the class named by the tag. An empty queue or an end record in
// front sets the error and leaves the pointer untouched; a null element or a class that is not
// allowed sets it to null. In the latter two cases the loop at the end skips the whole element,
// children included.
InSerializer& XmlInSerializer::readObjectPointer(ResourceObject*& object)
{
    DIALOG_ASSERT(!m_tags.empty());
    if (m_tags.empty())
    {
        setError();
        return *this;
    }
    // An end record closes the enclosing element; it is left for its reader.
    DIALOG_ASSERT(!m_tags.isEnd(0));
    if (m_tags.isEnd(0))
    {
        setError();
        return *this;
    }
    // The records after the element's end: whatever the object reads, or fails to read,
    // the next read starts behind the element.
    const size_t after = m_tags.size() - elementLength();
    // A copy, because the name, line and id are used after the record has been popped.
    const Tag tag = m_tags.tag(0);
    m_tags.pop_front();
    ++m_objectPointerCount;

    // Colons are written as double underscores in tag names: "a__B" stands for the class "a::B".
    // The single underscores of "_Null_" are not touched.
    const std::string className = io::replaceAll(tag.m_name, "__", "::");
    if (className == "_Null_")
        object = nullptr;
    else if (!objectClassAllowed(className, tag.m_line))
        object = nullptr;
    else
    {
        std::string id = tag.m_id;
        if (ResourceId::isRelativeId(id))
            id = (ResourceId(m_folder) + id).str();
        // The utility gets this serializer, so the object's own reads continue with the records
        // behind the start tag, which is why that tag had to be popped first.
        manager().getUtility().readResource(*this, object, className, id);
    }
    // Unless the object's own reads went past it.
    while (m_tags.size() > after)
        m_tags.pop_front();
    return *this;
}

// Counts the records from the front one up to its matching end. For start, start, end, end the
// depth runs 1, 2, 1, 0 and the result is 4. The front record must be a start, as
// readObjectPointer checks; if the end is not queued, all records count.
size_t XmlInSerializer::elementLength() const
{
    int depth = 0;
    for (size_t index = 0; index < m_tags.size(); ++index)
    {
        if (!m_tags.isEnd(index))
            ++depth;
        else if (--depth == 0)
            return index + 1;
    }
    return m_tags.size();
}

// Reads an embedded object between a "custom" record and its "/custom" end. The two names are only
// asserted, and whichever records stand there are popped.
InSerializer& XmlInSerializer::readObject(InSerializable& object)
{
    DIALOG_ASSERT(!m_tags.empty());
    if (m_tags.empty())
    {
        setError();
        return *this;
    }
    {
        const Tag tag = m_tags.tag(0);
        DIALOG_ASSERT(tag.m_name == "custom");
        m_tags.pop_front();
    }
    // The object must read exactly what was written for it: unlike in readObjectPointer, leftover
    // children are not skipped, and the record popped below would be one of them.
    object.readFrom(*this);
    DIALOG_ASSERT(!m_tags.empty());
    if (m_tags.empty())
    {
        setError();
        return *this;
    }
    const Tag tag = m_tags.tag(0);
    DIALOG_ASSERT(tag.m_name == "/custom");
    m_tags.pop_front();
    return *this;
}

InSerializer& XmlInSerializer::name(const std::string& valueName)
{
    m_nextName = valueName;
    return *this;
}

// An empty queue with input left means only that parsing has paused, so more is read before
// deciding. If nothing comes, that counts as the end too, which lets loops over hasNext finish on
// a truncated text.
bool XmlInSerializer::nextIsEnd()
{
    if (m_tags.empty() && m_is.isValid() && !m_is->isAtEnd())
        parse(m_is, "");
    return m_tags.empty() || m_tags.isEnd(0);
}

// Opens a container: its start record is taken here, its end record stays queued for hasNext. The
// expected order is beginSequence, then hasNext before each item until it returns false.
void XmlInSerializer::beginSequence()
{
    if (m_tags.empty())
    {
        DIALOG_ASSERT_TEXT(m_is.isValid(), "m_is");
        if (m_is.isValid() && !m_is->isAtEnd())
            parse(m_is, "");
    }
    m_inSequence = true;
    DIALOG_ASSERT(!m_tags.empty());
    if (m_tags.empty())
    {
        // hasNext ends the sequence at once.
        setError();
        return;
    }
    m_objectPointerCount = 0;
    // Kept in the member because queueCompactList needs its line number for the items it makes.
    m_currentTag = m_tags.tag(0);
    m_tags.pop_front();
    m_nextName.clear();
    // Text directly in the container is a compact list. Trimming keeps mere indentation between
    // child elements from being taken for one.
    const std::string text = io::trim(m_currentTag.m_text);
    if (!text.empty())
        queueCompactList(text);
}

// Splits the text and puts the items at the front of the queue, before the container's end record,
// so the typed reads meet them like ordinary elements. "1 {2 3} 4" gives "1", "{2 3}" and "4".
void XmlInSerializer::queueCompactList(const std::string& text)
{
    std::vector<std::string> items;
    auto finish = [&items](std::string& item)
    {
        items.push_back(item);
        item.clear();
    };
    // Items are words separated by white space, or runs in braces that may hold blanks.
    bool inBraces = false;
    bool inWord = false;
    std::string item;
    for (const char c : text)
    {
        if (c == '{' && !inBraces)
        {
            item.assign(1, '{');
            inBraces = true;
            inWord = false;
        }
        else if (c == '}' && inBraces)
        {
            item += '}';
            finish(item);
            inBraces = false;
        }
        else if (inBraces)
        {
            item += c;
        }
        else if (!std::isspace(static_cast<unsigned char>(c)))
        {
            item += c;
            inWord = true;
        }
        else if (inWord)
        {
            finish(item);
            inWord = false;
        }
    }
    // The text arrives trimmed, so no blank follows the last word and it is still pending here; a
    // brace run that is not closed is delivered as it stands.
    if (inBraces || inWord)
        finish(item);
    if (!m_tags.pushFrontItems(items, m_currentTag.m_line))
        setError();
}

// Besides answering, a false result closes the sequence: it pops the container's end record, so
// the next read starts behind the container. Calling it again after false would therefore test the
// enclosing level.
bool XmlInSerializer::hasNext()
{
    if (!nextIsEnd())
        return true;
    m_nextName.clear();
    m_inSequence = false;
    if (!m_tags.empty())
        m_tags.pop_front();
    return false;
}

// Takes no record, since hasNext has already removed the end when the loop ran out.
void XmlInSerializer::endSequence()
{
    m_inSequence = false;
}

// Looks only at records already queued and does not parse on, so an empty queue answers false even
// if input is left; calling hasNext first fills it.
bool XmlInSerializer::nextIsString()
{
    if (m_tags.empty())
        return false;
    return m_tags.type(0) == "string";
}

} // namespace qorv
