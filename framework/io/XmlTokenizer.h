// A push tokenizer for the subset of XML that resource files use: fed a document in
// chunks of bytes, it decodes UTF-8, checks the syntax and reports start tags, end tags
// and runs of text to callbacks. It keeps no tree, only the hashes of the open element
// names. Not accepted: document type declarations, single-quoted attribute values,
// named references beyond the five predefined ones, encodings other than UTF-8.
//
// Use: create, set the callbacks and userData, parse chunk after chunk, destroy.
#pragma once

#include "framework/io/XmlGrowBuffer.h"

#include <cstddef>
#include <cstdint>

namespace qorv::io
{

enum class XmlParseStatus
{
    // The final chunk has been consumed and the root element has closed.
    Done = 0,
    // The chunk is consumed and more input is expected.
    NeedMore = 1,
    // A syntax error, described by errorText; the parse cannot go on.
    Error = 2,
};

enum class XmlTextKind
{
    // Between "<?" and "?>".
    ProcessingInstruction = 0,
    // Between "<!--" and "-->".
    Comment = 1,
    // Character data with its references replaced.
    Text = 2,
    // Between "<![CDATA[" and "]]>".
    CData = 3,
};

// Names, values and texts are NUL-terminated UTF-8; attributes is name, value, name,
// value, ..., null. line is the line counter at the moment of the call.
using XmlStartElementHandler = void (*)(void* userData, const char* name, const char** attributes, int line);
using XmlEndElementHandler = void (*)(void* userData, const char* name, int line);
// length counts the bytes of text without its terminator.
using XmlTextHandler = void (*)(void* userData, const char* text, size_t length, XmlTextKind kind, int line);

class XmlTokenizer
{
public:
    // Missing memory functions mean malloc and free for both. Null when memory ran out.
    static XmlTokenizer* create(XmlAllocateFunction allocate, XmlReleaseFunction release);
    // Consumes the whole chunk unless it fails; isFinal tells that no chunk follows.
    // After an error every further call returns Error at once.
    static XmlParseStatus parse(XmlTokenizer* tokenizer, const char* data, size_t length, bool isFinal);
    // Empty until a call failed.
    static const char* errorText(const XmlTokenizer* tokenizer);
    static void destroy(XmlTokenizer* tokenizer);

    // Set directly after create; a null callback is skipped.
    XmlStartElementHandler startElementHandler = nullptr;
    XmlEndElementHandler endElementHandler = nullptr;
    XmlTextHandler textHandler = nullptr;
    void* userData = nullptr;

private:
    struct Attribute
    {
        XmlGrowBuffer name;
        XmlGrowBuffer value;
    };
    enum class Step
    {
        Next,
        Again,
        Fail,
    };

    XmlTokenizer(XmlAllocateFunction allocate, XmlReleaseFunction release);
    ~XmlTokenizer() = default;
    XmlTokenizer(const XmlTokenizer&) = delete;
    XmlTokenizer& operator=(const XmlTokenizer&) = delete;

    enum class Taken
    {
        No,
        Yes,
        OutOfMemory,
    };

    Step step(uint32_t c);
    // Takes the run of plain ASCII bytes at the read position that the current state would
    // only append (or pass over), in one go. False when memory ran out.
    bool skimRun();
    // Takes the tag at the read position ('<' in content) in one go when it lies wholly in the
    // chunk and is one the state machine would take without a question: a start tag,
    // empty-element tag or end tag of ASCII names, its attribute values without references.
    // The events and counters are those the state machine would leave; No leaves everything
    // as it was, for the state machine.
    Taken takeWholeTag();
    // The line and column counters as one step per byte would leave them after the bytes
    // from start to end, newlines of them line ends, the last one ending before lineStart.
    void advanceCounters(size_t start, size_t end, size_t newlines, size_t lineStart);
    Step fail(const char* format);
    Step failWithChar(const char* format, uint32_t c);
    bool append(XmlGrowBuffer& buffer, uint32_t codePoint);
    void deliverText(XmlTextKind kind);
    bool pushElement();
    void popElement();
    uint32_t topHash() const { return m_stack[m_stackCount - 1]; }
    bool takeAttribute();
    void reportStartElement();
    void reportEndElement();
    // Leaves the code point in codePoint; false with the error text written on failure.
    bool resolveReference(uint32_t& codePoint);
    int returnToContentOrTop() const;

    XmlAllocateFunction m_allocate;
    XmlReleaseFunction m_release;

    uint32_t* m_stack = nullptr;
    size_t m_stackCount = 0;
    size_t m_stackCapacity = 0;

    const unsigned char* m_data = nullptr;
    size_t m_position = 0;
    size_t m_length = 0;

    int m_line = 1;
    int m_column = 1;

    unsigned char m_utf8Pending[4] = {};
    int m_utf8Expected = 0;
    int m_utf8Gathered = 0;

    int m_state = 0;
    int m_returnState = 0;

    XmlGrowBuffer m_text;
    XmlGrowBuffer m_reference;
    XmlGrowBuffer m_name;

    bool m_rootClosed = false;

    Attribute* m_attributes = nullptr;
    size_t m_numAttributes = 0;
    size_t m_attributeCapacity = 0;
    // 2 * m_attributeCapacity + 1 pointers, rebuilt before every start-tag report.
    const char** m_attributeList = nullptr;

    bool m_outOfMemory = false;
    bool m_failed = false;
    char m_errorText[128] = {};
};

} // namespace qorv::io
