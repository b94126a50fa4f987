#include "framework/io/XmlParser.h"

#include "framework/DialogAssert.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <istream>
#include <new>

namespace qorv::io
{

XmlParser::XmlParser()
{
    m_buffer = new (std::nothrow) char[m_bufferSize];
    DIALOG_ASSERT(m_buffer);
}

XmlParser::~XmlParser()
{
    XmlTokenizer::destroy(m_parser);
    delete[] m_buffer;
}

bool XmlParser::startParse()
{
    m_stopped = false;
    m_errorText.clear();
    XmlTokenizer::destroy(m_parser);
    m_parser = XmlTokenizer::create(&std::malloc, &std::free);
    DIALOG_ASSERT(m_parser);
    if (!m_parser)
        return false;
    m_parser->userData = this;
    m_parser->startElementHandler = &XmlParser::forwardStartElement;
    m_parser->endElementHandler = &XmlParser::forwardEndElement;
    m_parser->textHandler = &XmlParser::forwardText;
    return true;
}

bool XmlParser::finishParse(XmlParseStatus status)
{
    if (status == XmlParseStatus::Error && m_errorText.empty())
        m_errorText = XmlTokenizer::errorText(m_parser);
    XmlTokenizer::destroy(m_parser);
    m_parser = nullptr;
    return !m_stopped && status == XmlParseStatus::Done;
}

bool XmlParser::parse(SafePointer<InBuffer> stream, const std::string& preamble)
{
    DIALOG_ASSERT_TEXT(stream.isValid(), "stream");
    if (!stream.isValid() || !startParse())
        return false;
    XmlParseStatus status = XmlParseStatus::NeedMore;
    bool first = true;
    while (!m_stopped)
    {
        if (stream->isAtEnd() || status != XmlParseStatus::NeedMore)
            break;
        DIALOG_ASSERT(m_buffer);
        if (!m_buffer)
            break;
        // The preamble goes to the tokenizer as a chunk of its own, so it may be of any size.
        if (first && !preamble.empty())
        {
            status = XmlTokenizer::parse(m_parser, preamble.data(), preamble.size(), false);
            if (status != XmlParseStatus::NeedMore)
                break;
        }
        first = false;
        // A buffer that claims more than it was asked for is not believed.
        const uint64_t count =
            std::min<uint64_t>(stream->read(m_buffer, static_cast<uint64_t>(m_bufferSize)), m_bufferSize);
        const bool atEnd = stream->isAtEnd();
        if (count == 0 && !atEnd)
        {
            // Nothing came and the end is not reached: asking again would loop for ever.
            m_errorText = "the input delivered no data before its end";
            status = XmlParseStatus::Error;
            break;
        }
        status = XmlTokenizer::parse(m_parser, m_buffer, static_cast<size_t>(count), atEnd);
    }
    return finishParse(status);
}

bool XmlParser::parse(std::istream* stream)
{
    m_line = 1;
    if (!startParse())
        return false;
    XmlParseStatus status = XmlParseStatus::NeedMore;
    while (!m_stopped)
    {
        if (!stream || stream->fail() || stream->bad() || status != XmlParseStatus::NeedMore)
            break;
        DIALOG_ASSERT(m_buffer);
        if (!m_buffer)
            break;
        stream->read(m_buffer, m_bufferSize);
        status =
            XmlTokenizer::parse(m_parser, m_buffer, static_cast<size_t>(stream->gcount()), stream->eof());
    }
    return finishParse(status);
}

void XmlParser::stop()
{
    m_stopped = true;
}

void XmlParser::onStartElement(const char*, const char**, int)
{
}

void XmlParser::onEndElement(const char*, int)
{
}

void XmlParser::onAttribute(const char*, const char*)
{
}

void XmlParser::onCharacters(const char*, int, int)
{
}

std::string XmlParser::getErrorString()
{
    return m_errorText;
}

int XmlParser::getLine()
{
    return m_line;
}

int XmlParser::getBufferSize()
{
    return m_bufferSize;
}

void XmlParser::setBufferSize(int size)
{
    DIALOG_ASSERT(size > 0);
    if (size <= 0)
        return;
    delete[] m_buffer;
    m_bufferSize = size;
    m_buffer = new (std::nothrow) char[size];
    DIALOG_ASSERT(m_buffer);
}

void XmlParser::forwardStartElement(void* userData, const char* name, const char** attributes, int line)
{
    DIALOG_ASSERT(userData);
    XmlParser* parser = static_cast<XmlParser*>(userData);
    if (!parser || parser->m_stopped)
        return;
    parser->m_line = line;
    parser->onStartElement(name, attributes, line);
    for (const char** pair = attributes; pair[0]; pair += 2)
    {
        if (parser->m_stopped)
            return;
        parser->onAttribute(pair[0], pair[1]);
    }
}

void XmlParser::forwardEndElement(void* userData, const char* name, int line)
{
    DIALOG_ASSERT(userData);
    XmlParser* parser = static_cast<XmlParser*>(userData);
    if (!parser || parser->m_stopped)
        return;
    parser->m_line = line;
    parser->onEndElement(name, line);
}

void XmlParser::forwardText(void* userData, const char* text, size_t length, XmlTextKind kind, int line)
{
    DIALOG_ASSERT(userData);
    XmlParser* parser = static_cast<XmlParser*>(userData);
    if (!parser || parser->m_stopped)
        return;
    parser->m_line = line;
    // Comments carry nothing a reader wants; empty sections carry no characters.
    if (kind == XmlTextKind::Comment || length == 0)
        return;
    // A run too long for one call goes in pieces.
    while (length > 0 && !parser->m_stopped)
    {
        const int piece = static_cast<int>(std::min<size_t>(length, INT_MAX));
        parser->onCharacters(text, piece, line);
        text += piece;
        length -= static_cast<size_t>(piece);
    }
}

} // namespace qorv::io
