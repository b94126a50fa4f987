// Reads an XML document from a byte buffer or a standard stream through the tokenizer
// and turns its callbacks into virtual event handlers. Subclasses override the handlers.
#pragma once

#include "framework/InBuffer.h"
#include "framework/SafePointer.h"
#include "framework/io/XmlTokenizer.h"

#include <iosfwd>
#include <string>

namespace qorv::io
{

class XmlParser
{
public:
    XmlParser();
    virtual ~XmlParser();
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // The preamble is tokenized before the stream's bytes. An input already at its end
    // is not tokenized at all. True when the whole document was well-formed and the parse
    // was not stopped.
    virtual bool parse(SafePointer<InBuffer> stream, const std::string& preamble);
    virtual bool parse(std::istream* stream);
    // Takes effect at once: no further handler runs, and parse returns false.
    virtual void stop();

    virtual void onStartElement(const char* name, const char** attributes, int line);
    virtual void onEndElement(const char* name, int line);
    virtual void onAttribute(const char* name, const char* value);
    // Character data, CDATA sections and processing instructions; never comments and
    // never empty.
    virtual void onCharacters(const char* text, int length, int line);

    // The error text of the last parse ("" when it failed without a syntax error).
    virtual std::string getErrorString();
    // The line of the last event.
    virtual int getLine();
    virtual int getBufferSize();
    virtual void setBufferSize(int size);

protected:
    // The tokenizer of the running parse.
    XmlTokenizer* m_parser = nullptr;
    int m_bufferSize = 262144;
    char* m_buffer = nullptr;
    bool m_stopped = false;
    int m_line = 1;

private:
    bool startParse();
    bool finishParse(XmlParseStatus status);

    static void forwardStartElement(void* userData, const char* name, const char** attributes, int line);
    static void forwardEndElement(void* userData, const char* name, int line);
    static void forwardText(void* userData, const char* text, size_t length, XmlTextKind kind, int line);

    // Copied from the tokenizer, which goes at the end of each parse.
    std::string m_errorText;
};

} // namespace qorv::io
