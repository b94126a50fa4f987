#include "framework/io/XmlTokenizer.h"

#include "framework/io/XmlUtf8.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

namespace qorv::io
{

namespace
{

enum State
{
    kStart = 0,
    kTopLevel = 1,
    kAfterLess = 2,
    kElementName = 3,
    kInStartTag = 4,
    kEmptyTagSlash = 5,
    kAfterBang = 6,
    kAttributeName = 7,
    kAfterAttributeName = 8,
    kAfterEquals = 9,
    kAttributeValue = 10,
    kContent = 11,
    kAfterLessInContent = 12,
    kReference = 13,
    kAfterLessSlash = 14,
    kEndTagName = 15,
    kAfterEndTagName = 16,
    kCDataOpenFirst = 17, // 17 to 22 match "CDATA[" one character each
    kCDataOpenLast = 22,
    kCData = 23,
    kCDataBracket = 24,
    kCDataBrackets = 25,
    kAfterBangDash = 26,
    kComment = 27,
    kCommentDash = 28,
    kCommentDashes = 29,
    kProcessingInstruction = 30,
    kProcessingInstructionQuestion = 31,
};

// The first sizes of the element stack and the attribute table; each doubles when full, so
// that deep nesting and long attribute lists cost linear time.
constexpr size_t kStackFirstCapacity = 16;
constexpr size_t kAttributeFirstCapacity = 8;
constexpr char kCDataOpening[] = "CDATA[";

bool isLetter(uint32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isNameStart(uint32_t c)
{
    return isLetter(c) || c == '_' || c == ':';
}

bool isNameChar(uint32_t c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isWhiteSpace(uint32_t c)
{
    return c == 9 || c == 10 || c == 13 || c == 32;
}

// Letters count without their case, so end tags match start tags case-insensitively.
uint32_t hashElementName(const char* name, size_t length)
{
    uint32_t h = 0;
    for (size_t i = 0; i < length; ++i)
    {
        unsigned char byte = static_cast<unsigned char>(name[i]);
        if ((byte & 0x60) == 0x60)
            byte &= ~0x20;
        h = h * 131u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(byte)));
    }
    return h;
}

void increment(int& counter)
{
    if (counter < INT_MAX)
        ++counter;
}

// Byte classes for the runs that skimRun takes in one go: ASCII bytes that leave the
// state as it is and would be appended as they are (or passed over).
enum RunClass : unsigned char
{
    kRunContent = 1,        // content: all but '<' and '&'
    kRunAttributeValue = 2, // attribute values: all but '"' and '&'
    kRunName = 4,           // name characters
    kRunWhiteSpace = 8,     // the four white-space characters
    kRunComment = 16,       // comments: all but '-'
    kRunCData = 32,         // CDATA: all but ']'
    kRunInstruction = 64,   // processing instructions: all but '?'
};

struct RunTable
{
    unsigned char classes[256] = {};

    constexpr RunTable()
    {
        for (int b = 0; b < 0x80; ++b)
        {
            unsigned char c = 0;
            if (b != '<' && b != '&')
                c |= kRunContent;
            if (b != '"' && b != '&')
                c |= kRunAttributeValue;
            if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '_' ||
                b == ':' || b == '-' || b == '.')
                c |= kRunName;
            if (b == 9 || b == 10 || b == 13 || b == 32)
                c |= kRunWhiteSpace;
            if (b != '-')
                c |= kRunComment;
            if (b != ']')
                c |= kRunCData;
            if (b != '?')
                c |= kRunInstruction;
            classes[b] = c;
        }
    }
};

constexpr RunTable kRunTable;

// Where the bytes of a run go.
enum RunTarget : unsigned char
{
    kIntoNothing,
    kIntoText,
    kIntoName,
    kIntoAttributeName,
    kIntoAttributeValue,
};

// For each state, the class of the bytes it takes as a run (0: none) and where they go.
struct RunOfState
{
    unsigned char classes[32] = {};
    RunTarget targets[32] = {};

    constexpr void set(int state, unsigned char runClass, RunTarget target)
    {
        classes[state] = runClass;
        targets[state] = target;
    }

    constexpr RunOfState()
    {
        set(kContent, kRunContent, kIntoText);
        set(kAttributeValue, kRunAttributeValue, kIntoAttributeValue);
        set(kElementName, kRunName, kIntoName);
        set(kEndTagName, kRunName, kIntoName);
        set(kAttributeName, kRunName, kIntoAttributeName);
        set(kTopLevel, kRunWhiteSpace, kIntoText);
        set(kInStartTag, kRunWhiteSpace, kIntoNothing);
        set(kAfterEndTagName, kRunWhiteSpace, kIntoNothing);
        set(kAfterAttributeName, kRunWhiteSpace, kIntoNothing);
        set(kAfterEquals, kRunWhiteSpace, kIntoNothing);
        set(kComment, kRunComment, kIntoText);
        set(kCData, kRunCData, kIntoText);
        set(kProcessingInstruction, kRunInstruction, kIntoText);
    }
};

constexpr RunOfState kRunOfState;

} // namespace

XmlTokenizer::XmlTokenizer(XmlAllocateFunction allocate, XmlReleaseFunction release)
    : m_allocate(allocate), m_release(release)
{
    for (XmlGrowBuffer* buffer : {&m_text, &m_reference, &m_name})
    {
        buffer->allocate = allocate;
        buffer->release = release;
    }
}

XmlTokenizer* XmlTokenizer::create(XmlAllocateFunction allocate, XmlReleaseFunction release)
{
    if (!allocate || !release)
    {
        allocate = &std::malloc;
        release = &std::free;
    }
    void* block = allocate(sizeof(XmlTokenizer));
    if (!block)
        return nullptr;
    XmlTokenizer* tokenizer = new (block) XmlTokenizer(allocate, release);
    tokenizer->m_attributeList = static_cast<const char**>(allocate(sizeof(const char*)));
    if (!tokenizer->m_attributeList)
    {
        destroy(tokenizer);
        return nullptr;
    }
    tokenizer->m_attributeList[0] = nullptr;
    return tokenizer;
}

void XmlTokenizer::destroy(XmlTokenizer* tokenizer)
{
    if (!tokenizer)
        return;
    XmlReleaseFunction release = tokenizer->m_release;
    if (tokenizer->m_stack)
        release(tokenizer->m_stack);
    tokenizer->m_text.releaseMemory();
    tokenizer->m_reference.releaseMemory();
    tokenizer->m_name.releaseMemory();
    for (size_t i = 0; i < tokenizer->m_attributeCapacity; ++i)
    {
        tokenizer->m_attributes[i].name.releaseMemory();
        tokenizer->m_attributes[i].value.releaseMemory();
    }
    if (tokenizer->m_attributes)
        release(tokenizer->m_attributes);
    if (tokenizer->m_attributeList)
        release(tokenizer->m_attributeList);
    tokenizer->~XmlTokenizer();
    release(tokenizer);
}

const char* XmlTokenizer::errorText(const XmlTokenizer* tokenizer)
{
    return tokenizer->m_errorText;
}

XmlParseStatus XmlTokenizer::parse(XmlTokenizer* tokenizer, const char* data, size_t length, bool isFinal)
{
    XmlTokenizer& t = *tokenizer;
    if (t.m_failed)
        return XmlParseStatus::Error;
    t.m_data = reinterpret_cast<const unsigned char*>(data);
    t.m_position = 0;
    t.m_length = data ? length : 0;
    for (;;)
    {
        // Runs of plain bytes go in one step, and so do plain tags; the byte that ends a run
        // takes the full path.
        if (t.m_utf8Gathered == 0 && t.m_position < t.m_length)
        {
            Taken tag = Taken::No;
            if (!t.skimRun() ||
                (t.m_state == kContent && t.m_position < t.m_length && t.m_data[t.m_position] == '<' &&
                 (tag = t.takeWholeTag()) == Taken::OutOfMemory))
            {
                t.fail("out of memory");
                t.m_failed = true;
                return XmlParseStatus::Error;
            }
            if (tag == Taken::Yes)
                continue;
        }
        if (t.m_position == t.m_length)
        {
            if (!isFinal)
                return XmlParseStatus::NeedMore;
            if (t.m_rootClosed)
                return XmlParseStatus::Done;
            t.fail("expecting '<' line %d, col %d");
            return XmlParseStatus::Error;
        }

        // A character may be split between chunks: the pending bytes wait for the next one.
        const unsigned char byte = t.m_data[t.m_position++];
        uint32_t c = byte;
        if (t.m_utf8Gathered > 0 || byte >= 0x80)
        {
            if (t.m_utf8Gathered == 0)
                t.m_utf8Expected = utf8SequenceLength(byte);
            t.m_utf8Pending[t.m_utf8Gathered++] = byte;
            if (t.m_utf8Gathered < t.m_utf8Expected)
                continue;
            c = decodeUtf8(t.m_utf8Pending, t.m_utf8Expected);
            t.m_utf8Gathered = 0;
        }

        // Positions in error texts are those just after the offending character.
        if (c == 10)
        {
            increment(t.m_line);
            t.m_column = 1;
        }
        else
        {
            increment(t.m_column);
        }

        Step result;
        do
        {
            result = t.step(c);
        } while (result == Step::Again && !t.m_outOfMemory);
        if (t.m_outOfMemory && result != Step::Fail)
            result = t.fail("out of memory");
        if (result == Step::Fail)
        {
            t.m_failed = true;
            return XmlParseStatus::Error;
        }
    }
}

XmlTokenizer::Step XmlTokenizer::step(uint32_t c)
{
    switch (m_state)
    {
    case kStart:
        m_text.reset();
        m_state = kTopLevel;
        return c == 0xFEFF ? Step::Next : Step::Again;

    case kTopLevel:
        if (isWhiteSpace(c))
        {
            append(m_text, c);
            return Step::Next;
        }
        if (c == '<')
        {
            // White space before and between top-level items arrives as character data.
            deliverText(XmlTextKind::Text);
            m_state = kAfterLess;
            return Step::Next;
        }
        return fail("expecting '<' line %d, col %d");

    case kAfterLess:
        m_name.reset();
        m_numAttributes = 0;
        if (isNameStart(c))
        {
            if (m_rootClosed)
                return fail("already parsed document root element line %d, col %d");
            if (!pushElement())
                return Step::Next;
            append(m_name, c);
            m_state = kElementName;
            return Step::Next;
        }
        if (c == '!')
        {
            m_text.reset();
            m_state = kAfterBang;
            return Step::Next;
        }
        if (c == '?')
        {
            m_text.reset();
            m_state = kProcessingInstruction;
            return Step::Next;
        }
        return failWithChar("invalid name start '%c' line %d, col %d", c);

    case kElementName:
        if (isNameChar(c))
        {
            append(m_name, c);
            return Step::Next;
        }
        if (isWhiteSpace(c) || c == '/' || c == '>')
        {
            m_stack[m_stackCount - 1] = hashElementName(m_name.data, m_name.length);
            append(m_name, 0);
            m_state = kInStartTag;
            return isWhiteSpace(c) ? Step::Next : Step::Again;
        }
        return failWithChar("unexpected character '%c' line %d, col %d", c);

    case kInStartTag:
        if (isWhiteSpace(c))
            return Step::Next;
        if (c == '/')
        {
            m_state = kEmptyTagSlash;
            return Step::Next;
        }
        if (isNameStart(c))
        {
            if (takeAttribute())
            {
                append(m_attributes[m_numAttributes - 1].name, c);
                m_state = kAttributeName;
            }
            return Step::Next;
        }
        if (c == '>')
        {
            reportStartElement();
            m_text.reset();
            m_state = kContent;
            return Step::Next;
        }
        return failWithChar("unexpected character '%c' line %d, col %d", c);

    case kEmptyTagSlash:
        if (c == '>')
        {
            reportStartElement();
            reportEndElement();
            m_text.reset();
            popElement();
            m_state = returnToContentOrTop();
            return Step::Next;
        }
        return fail("expecting '>' line %d, col %d");

    case kAfterBang:
        if (c == '-')
        {
            m_state = kAfterBangDash;
            return Step::Next;
        }
        if (c == '[')
        {
            if (m_stackCount == 0)
                return fail("expecting element line %d, col %d");
            m_state = kCDataOpenFirst;
            return Step::Next;
        }
        return fail("expecting '-' or '[' line %d, col %d");

    case kAttributeName:
        if (isNameChar(c))
        {
            append(m_attributes[m_numAttributes - 1].name, c);
            return Step::Next;
        }
        if (isWhiteSpace(c) || c == '=')
        {
            append(m_attributes[m_numAttributes - 1].name, 0);
            m_state = c == '=' ? kAfterEquals : kAfterAttributeName;
            return Step::Next;
        }
        return fail("expecting '=' line %d, col %d");

    case kAfterAttributeName:
        if (isWhiteSpace(c))
            return Step::Next;
        if (c == '=')
        {
            m_state = kAfterEquals;
            return Step::Next;
        }
        return fail("expecting '=' line %d, col %d");

    case kAfterEquals:
        if (isWhiteSpace(c))
            return Step::Next;
        if (c == '"')
        {
            m_state = kAttributeValue;
            return Step::Next;
        }
        return fail("expecting '\"' line %d, col %d");

    case kAttributeValue:
        if (c == '"')
        {
            append(m_attributes[m_numAttributes - 1].value, 0);
            m_state = kInStartTag;
            return Step::Next;
        }
        if (c == '&')
        {
            m_reference.reset();
            m_returnState = kAttributeValue;
            m_state = kReference;
            return Step::Next;
        }
        append(m_attributes[m_numAttributes - 1].value, c);
        return Step::Next;

    case kContent:
        if (c == '&')
        {
            m_reference.reset();
            m_returnState = kContent;
            m_state = kReference;
            return Step::Next;
        }
        if (c == '<')
        {
            deliverText(XmlTextKind::Text);
            m_state = kAfterLessInContent;
            return Step::Next;
        }
        append(m_text, c);
        return Step::Next;

    case kAfterLessInContent:
        if (c == '/')
        {
            m_state = kAfterLessSlash;
            return Step::Next;
        }
        m_state = kAfterLess;
        return Step::Again;

    case kReference:
        if (c == ';')
        {
            uint32_t codePoint = 0;
            if (!resolveReference(codePoint))
                return Step::Fail;
            append(m_returnState == kAttributeValue ? m_attributes[m_numAttributes - 1].value : m_text,
                   codePoint);
            m_state = m_returnState;
            return Step::Next;
        }
        append(m_reference, c);
        return Step::Next;

    case kAfterLessSlash:
        if (isNameStart(c))
        {
            m_name.reset();
            append(m_name, c);
            m_state = kEndTagName;
            return Step::Next;
        }
        return failWithChar("unexpected char '%c' line %d, col %d", c);

    case kEndTagName:
        if (isNameChar(c))
        {
            append(m_name, c);
            return Step::Next;
        }
        if (hashElementName(m_name.data, m_name.length) != topHash())
            return fail("end tag does not match start tag, line %d, col %d");
        append(m_name, 0);
        m_state = kAfterEndTagName;
        return Step::Again;

    case kAfterEndTagName:
        if (isWhiteSpace(c))
            return Step::Next;
        if (c == '>')
        {
            reportEndElement();
            m_text.reset();
            popElement();
            m_state = returnToContentOrTop();
            return Step::Next;
        }
        return failWithChar("unexpected char '%c' line %d, col %d", c);

    case kCDataOpenFirst:
    case kCDataOpenFirst + 1:
    case kCDataOpenFirst + 2:
    case kCDataOpenFirst + 3:
    case kCDataOpenFirst + 4:
    case kCDataOpenLast:
        if (c != static_cast<unsigned char>(kCDataOpening[m_state - kCDataOpenFirst]))
            return fail("invalid CDATA line %d, col %d");
        m_state = m_state == kCDataOpenLast ? kCData : m_state + 1;
        return Step::Next;

    case kCData:
        if (c == ']')
            m_state = kCDataBracket;
        else
            append(m_text, c);
        return Step::Next;

    case kCDataBracket:
        if (c == ']')
        {
            m_state = kCDataBrackets;
            return Step::Next;
        }
        append(m_text, ']');
        append(m_text, c);
        m_state = kCData;
        return Step::Next;

    case kCDataBrackets:
        if (c == '>')
        {
            deliverText(XmlTextKind::CData);
            if (m_stackCount == 0)
                return fail("cant have CDATA at top level line %d, col %d");
            m_text.reset();
            m_state = kContent;
            return Step::Next;
        }
        // "]]]>" ends the section too: the first of three brackets is text.
        append(m_text, ']');
        if (c == ']')
            return Step::Next;
        append(m_text, ']');
        append(m_text, c);
        m_state = kCData;
        return Step::Next;

    case kAfterBangDash:
        if (c == '-')
        {
            m_state = kComment;
            return Step::Next;
        }
        return fail("expecting '-' line %d, col %d");

    case kComment:
        if (c == '-')
            m_state = kCommentDash;
        else
            append(m_text, c);
        return Step::Next;

    case kCommentDash:
        if (c == '-')
        {
            m_state = kCommentDashes;
            return Step::Next;
        }
        append(m_text, '-');
        append(m_text, c);
        m_state = kComment;
        return Step::Next;

    case kCommentDashes:
        if (c == '>')
        {
            deliverText(XmlTextKind::Comment);
            m_text.reset();
            m_state = returnToContentOrTop();
            return Step::Next;
        }
        // "--->" ends the comment too: the first of three dashes is text.
        append(m_text, '-');
        if (c == '-')
            return Step::Next;
        append(m_text, '-');
        append(m_text, c);
        m_state = kComment;
        return Step::Next;

    case kProcessingInstruction:
        if (c == '?')
            m_state = kProcessingInstructionQuestion;
        else
            append(m_text, c);
        return Step::Next;

    case kProcessingInstructionQuestion:
        if (c == '>')
        {
            deliverText(XmlTextKind::ProcessingInstruction);
            m_text.reset();
            m_state = returnToContentOrTop();
            return Step::Next;
        }
        append(m_text, '?');
        if (c != '?')
        {
            append(m_text, c);
            m_state = kProcessingInstruction;
        }
        return Step::Next;

    default:
        std::snprintf(m_errorText, sizeof(m_errorText), "internal error");
        return Step::Fail;
    }
}

bool XmlTokenizer::skimRun()
{
    const unsigned char runClass = kRunOfState.classes[m_state & 31];
    if (runClass == 0)
        return true;
    const size_t start = m_position;
    size_t position = start;
    size_t newlines = 0;
    size_t lineStart = 0;
    while (position < m_length && (kRunTable.classes[m_data[position]] & runClass) != 0)
    {
        if (m_data[position] == 10)
        {
            ++newlines;
            lineStart = position + 1;
        }
        ++position;
    }
    advanceCounters(start, position, newlines, lineStart);
    m_position = position;
    if (position == start)
        return true;
    XmlGrowBuffer* into = nullptr;
    switch (kRunOfState.targets[m_state & 31])
    {
    case kIntoText:
        into = &m_text;
        break;
    case kIntoName:
        into = &m_name;
        break;
    case kIntoAttributeName:
        into = &m_attributes[m_numAttributes - 1].name;
        break;
    case kIntoAttributeValue:
        into = &m_attributes[m_numAttributes - 1].value;
        break;
    default:
        return true;
    }
    return into->appendBytes(reinterpret_cast<const char*>(m_data + start), position - start);
}

void XmlTokenizer::advanceCounters(size_t start, size_t end, size_t newlines, size_t lineStart)
{
    // Stopping at the largest int.
    auto advance = [](int counter, size_t steps)
    { return static_cast<int>(std::min<size_t>(static_cast<size_t>(counter) + steps, INT_MAX)); };
    if (newlines > 0)
    {
        m_line = advance(m_line, newlines);
        m_column = advance(1, end - lineStart);
    }
    else
    {
        m_column = advance(m_column, end - start);
    }
}

XmlTokenizer::Taken XmlTokenizer::takeWholeTag()
{
    // The longest attribute list taken in one go; longer ones go byte by byte.
    constexpr size_t kMostAttributes = 16;
    struct Span
    {
        size_t nameStart, nameEnd, valueStart, valueEnd;
    };
    const unsigned char* const data = m_data;
    const size_t end = m_length;
    const size_t open = m_position;
    size_t newlines = 0;
    size_t lineStart = 0;
    auto has = [](unsigned char byte, unsigned char runClass) { return (kRunTable.classes[byte] & runClass) != 0; };
    auto skipWhiteSpace = [&](size_t& at)
    {
        while (at < end && has(data[at], kRunWhiteSpace))
        {
            if (data[at] == 10)
            {
                ++newlines;
                lineStart = at + 1;
            }
            ++at;
        }
    };
    auto skipName = [&](size_t& at)
    {
        while (at < end && has(data[at], kRunName))
            ++at;
    };

    // Everything is checked before anything is done.
    size_t at = open + 1;
    if (at >= end)
        return Taken::No;
    const bool endTag = data[at] == '/';
    if (endTag)
        ++at;
    if (at >= end || !isNameStart(data[at]))
        return Taken::No;
    const size_t nameStart = at;
    skipName(at);
    const size_t nameEnd = at;
    Span spans[kMostAttributes];
    size_t attributes = 0;
    bool empty = false;
    if (endTag)
    {
        skipWhiteSpace(at);
        // A name that does not match is the state machine's error to report.
        if (at >= end || data[at] != '>' ||
            hashElementName(reinterpret_cast<const char*>(data + nameStart), nameEnd - nameStart) != topHash())
            return Taken::No;
    }
    else
    {
        for (;;)
        {
            const size_t beforeSpace = at;
            skipWhiteSpace(at);
            if (at >= end)
                return Taken::No;
            if (data[at] == '>')
                break;
            if (data[at] == '/')
            {
                if (at + 1 >= end || data[at + 1] != '>')
                    return Taken::No;
                empty = true;
                ++at;
                break;
            }
            if (at == beforeSpace || attributes == kMostAttributes || !isNameStart(data[at]))
                return Taken::No;
            Span& span = spans[attributes++];
            span.nameStart = at;
            skipName(at);
            span.nameEnd = at;
            skipWhiteSpace(at);
            if (at >= end || data[at] != '=')
                return Taken::No;
            ++at;
            skipWhiteSpace(at);
            if (at >= end || data[at] != '"')
                return Taken::No;
            span.valueStart = ++at;
            while (at < end && has(data[at], kRunAttributeValue))
            {
                if (data[at] == 10)
                {
                    ++newlines;
                    lineStart = at + 1;
                }
                ++at;
            }
            if (at >= end || data[at] != '"')
                return Taken::No;
            span.valueEnd = at++;
        }
    }

    // What the state machine does on the way, in its order: the text before the tag goes at
    // its '<', the events at its '>'.
    auto bytes = [data](size_t from) { return reinterpret_cast<const char*>(data + from); };
    deliverText(XmlTextKind::Text);
    if (m_outOfMemory)
        return Taken::OutOfMemory;
    m_name.reset();
    if (!endTag)
    {
        m_numAttributes = 0;
        if (!pushElement())
            return Taken::OutOfMemory;
    }
    if (!m_name.appendBytes(bytes(nameStart), nameEnd - nameStart))
        return Taken::OutOfMemory;
    if (!endTag)
        m_stack[m_stackCount - 1] = hashElementName(m_name.data, m_name.length);
    if (!append(m_name, 0))
        return Taken::OutOfMemory;
    for (size_t i = 0; i < attributes; ++i)
    {
        const Span& span = spans[i];
        if (!takeAttribute())
            return Taken::OutOfMemory;
        Attribute& entry = m_attributes[m_numAttributes - 1];
        if (!entry.name.appendBytes(bytes(span.nameStart), span.nameEnd - span.nameStart) || !append(entry.name, 0) ||
            !entry.value.appendBytes(bytes(span.valueStart), span.valueEnd - span.valueStart) ||
            !append(entry.value, 0))
            return Taken::OutOfMemory;
    }
    m_position = at + 1;
    advanceCounters(open, m_position, newlines, lineStart);
    if (!endTag)
        reportStartElement();
    if (endTag || empty)
    {
        reportEndElement();
        popElement();
    }
    m_text.reset();
    m_state = endTag || empty ? returnToContentOrTop() : kContent;
    return Taken::Yes;
}

XmlTokenizer::Step XmlTokenizer::fail(const char* format)
{
    std::snprintf(m_errorText, sizeof(m_errorText), format, m_line, m_column);
    return Step::Fail;
}

XmlTokenizer::Step XmlTokenizer::failWithChar(const char* format, uint32_t c)
{
    // A NUL would end the text early; it shows as a blank.
    const char shown = c == 0 ? ' ' : static_cast<char>(c);
    std::snprintf(m_errorText, sizeof(m_errorText), format, shown, m_line, m_column);
    return Step::Fail;
}

bool XmlTokenizer::append(XmlGrowBuffer& buffer, uint32_t codePoint)
{
    if (buffer.append(codePoint))
        return true;
    m_outOfMemory = true;
    return false;
}

void XmlTokenizer::deliverText(XmlTextKind kind)
{
    if (!append(m_text, 0))
        return;
    // Empty runs of character data are never reported; the other kinds are, even empty.
    if (kind == XmlTextKind::Text && m_text.data[0] == 0)
        return;
    if (textHandler)
        textHandler(userData, m_text.data, m_text.length - 1, kind, m_line);
}

bool XmlTokenizer::pushElement()
{
    if (m_stackCount == m_stackCapacity)
    {
        const size_t newCapacity = m_stackCapacity == 0 ? kStackFirstCapacity : 2 * m_stackCapacity;
        uint32_t* stack = static_cast<uint32_t*>(m_allocate(newCapacity * sizeof(uint32_t)));
        if (!stack)
        {
            m_outOfMemory = true;
            return false;
        }
        if (m_stack)
        {
            std::memcpy(stack, m_stack, m_stackCount * sizeof(uint32_t));
            m_release(m_stack);
        }
        m_stack = stack;
        m_stackCapacity = newCapacity;
    }
    m_stack[m_stackCount++] = 0;
    return true;
}

void XmlTokenizer::popElement()
{
    --m_stackCount;
    if (m_stackCount == 0)
        m_rootClosed = true;
}

int XmlTokenizer::returnToContentOrTop() const
{
    return m_stackCount > 0 ? kContent : kTopLevel;
}

bool XmlTokenizer::takeAttribute()
{
    if (m_numAttributes == m_attributeCapacity)
    {
        const size_t newCapacity =
            m_attributeCapacity == 0 ? kAttributeFirstCapacity : 2 * m_attributeCapacity;
        Attribute* table = static_cast<Attribute*>(m_allocate(newCapacity * sizeof(Attribute)));
        const char** list =
            static_cast<const char**>(m_allocate((2 * newCapacity + 1) * sizeof(const char*)));
        if (!table || !list)
        {
            if (table)
                m_release(table);
            if (list)
                m_release(list);
            m_outOfMemory = true;
            return false;
        }
        for (size_t i = 0; i < newCapacity; ++i)
        {
            new (&table[i]) Attribute;
            if (i < m_attributeCapacity)
            {
                table[i] = m_attributes[i];
                continue;
            }
            table[i].name.allocate = table[i].value.allocate = m_allocate;
            table[i].name.release = table[i].value.release = m_release;
        }
        if (m_attributes)
            m_release(m_attributes);
        m_release(m_attributeList);
        m_attributes = table;
        m_attributeList = list;
        m_attributeList[0] = nullptr;
        m_attributeCapacity = newCapacity;
    }
    Attribute& entry = m_attributes[m_numAttributes++];
    entry.name.reset();
    entry.value.reset();
    return true;
}

void XmlTokenizer::reportStartElement()
{
    // Rebuilt for every start tag, empty-element tags included: the buffers of the
    // entries move when they grow, so an older list may point at released memory.
    for (size_t i = 0; i < m_numAttributes; ++i)
    {
        m_attributeList[2 * i] = m_attributes[i].name.data;
        m_attributeList[2 * i + 1] = m_attributes[i].value.data;
    }
    m_attributeList[2 * m_numAttributes] = nullptr;
    if (startElementHandler)
        startElementHandler(userData, m_name.data, m_attributeList, m_line);
}

void XmlTokenizer::reportEndElement()
{
    if (endElementHandler)
        endElementHandler(userData, m_name.data, m_line);
}

bool XmlTokenizer::resolveReference(uint32_t& codePoint)
{
    if (!append(m_reference, 0))
        return false;
    const char* text = m_reference.data;
    if (text[0] == '#')
    {
        // Read as sscanf would with "%x" after "#x", else "%d" after "#": leading white
        // space and a sign are accepted, characters after the number ignored.
        const bool hexadecimal = text[1] == 'x';
        const char* digits = text + (hexadecimal ? 2 : 1);
        char* end = nullptr;
        long long value = hexadecimal ? static_cast<long long>(std::strtoull(digits, &end, 16))
                                      : std::strtoll(digits, &end, 10);
        if (end == digits)
        {
            fail("invalid character escape  sequence line %d, col %d");
            return false;
        }
        if (value == 0)
        {
            // The text would end at the character; no document can carry it.
            fail("invalid character escape  sequence line %d, col %d");
            return false;
        }
        // Out of range becomes U+FFFD when the code point is written.
        codePoint = (value < 0 || value > 0x10FFFF) ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
        return true;
    }
    static const struct
    {
        const char* name;
        uint32_t codePoint;
    } kEntities[] = {{"apos", 39}, {"amp", 38}, {"gt", 62}, {"lt", 60}, {"quot", 34}};
    for (const auto& entity : kEntities)
    {
        if (std::strcmp(text, entity.name) == 0)
        {
            codePoint = entity.codePoint;
            return true;
        }
    }
    fail("unrecognized escape sequence line %d, col %d");
    return false;
}

} // namespace qorv::io
