/*
 * Checks the order and content of the events XmlParser sends to its handlers, and how a parse ends
 * on errors, on stop and on unusual input. RecordingParser overrides the handlers and turns each
 * call into one line of text with the source line number where there is one. The tests then
 * compare whole event lists, so a missing, extra or misplaced call shows up.
 */
#include "framework/io/XmlParser.h"
#include "MemoryInBuffer.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using qorv::SafePointer;
using qorv::io::XmlParser;
using xmltest::MemoryInBuffer;
using Events = std::vector<std::string>;

namespace
{

class RecordingParser : public XmlParser
{
public:
    void onStartElement(const char* name, const char** attributes, int line) override
    {
        std::string event = std::string("start ") + name;
        // The attributes come as one array of alternating names and values that ends with a null
        // pointer, hence the step of two.
        for (const char** pair = attributes; *pair; pair += 2)
            event += std::string(" [") + pair[0] + "=" + pair[1] + "]";
        record(event + " @" + std::to_string(line));
    }
    void onEndElement(const char* name, int line) override
    {
        record(std::string("end ") + name + " @" + std::to_string(line));
    }
    void onAttribute(const char* name, const char* value) override
    {
        record(std::string("attr ") + name + "=" + value);
    }
    void onCharacters(const char* text, int length, int line) override
    {
        record("chars \"" + std::string(text, length) + "\" " + std::to_string(length) + " @" +
               std::to_string(line));
    }

    // Clears the events of the previous run but leaves stopAfter as it is, so a test that reuses
    // the parser has to reset that itself.
    bool parseText(const std::string& document, const std::string& preamble = "",
                   uint64_t largestRead = UINT64_MAX)
    {
        events.clear();
        return parse(SafePointer<qorv::InBuffer>(new MemoryInBuffer(document, largestRead)), preamble);
    }

    Events events;
    // Stops the parse once this many events have been recorded (0: never).
    size_t stopAfter = 0;

private:
    void record(const std::string& event)
    {
        events.push_back(event);
        // The comparison follows the push, so the size is at least 1 and a stopAfter of 0 can
        // never match.
        if (events.size() == stopAfter)
            stop();
    }
};

} // namespace

TEST(XmlParser, HandlersSeeTheDocumentInOrder)
{
    RecordingParser parser;
    EXPECT_TRUE(parser.parseText("<a x=\"1\" y=\"2\">hi</a>"));
    // Attributes are delivered twice: together with the start event and then one by one, before
    // any content.
    EXPECT_EQ((Events{"start a [x=1] [y=2] @1", "attr x=1", "attr y=2", "chars \"hi\" 2 @1", "end a @1"}),
              parser.events);
    EXPECT_TRUE(parser.parseText("<a x=\"1\"/>"));
    EXPECT_EQ((Events{"start a [x=1] @1", "attr x=1", "end a @1"}), parser.events);
}

TEST(XmlParser, CommentsAndEmptySectionsAreDroppedQuietly)
{
    // Any assertion box would fail this test.
    RecordingParser parser;
    // The backslash in "<?\?>" prevents the sequence of two question marks and ">" from being read
    // as a trigraph by compilers that still translate those.
    EXPECT_TRUE(parser.parseText("<?pi data?>\n<!-- c --><a><!----><![CDATA[]]><?\?><![CDATA[<x>]]></a>"));
    // The content of a processing instruction arrives as ordinary characters, and so does the line
    // break outside the root element.
    EXPECT_EQ((Events{"chars \"pi data\" 7 @1", "chars \"\n\" 1 @2", "start a @2", "chars \"<x>\" 3 @2",
                      "end a @2"}),
              parser.events);
}

TEST(XmlParser, ChunkSizesDoNotChangeTheEvents)
{
    // Contains a two-byte and a three-byte UTF-8 character, so the small buffers below are bound
    // to cut through the middle of one.
    const std::string document = "<r k=\"caf\xC3\xA9\">\n  <e>\xE2\x82\xAC &amp; x</e>\n</r>\n";
    RecordingParser whole;
    ASSERT_TRUE(whole.parseText(document));
    for (int bufferSize : {1, 2, 3, 64})
    {
        RecordingParser parser;
        parser.setBufferSize(bufferSize);
        EXPECT_EQ(bufferSize, parser.getBufferSize());
        EXPECT_TRUE(parser.parseText(document));
        EXPECT_EQ(whole.events, parser.events) << "buffer of " << bufferSize;
    }
    RecordingParser trickle;
    // Uses the default buffer size but limits what the input hands over to one byte per read.
    EXPECT_TRUE(trickle.parseText(document, "", 1));
    EXPECT_EQ(whole.events, trickle.events);
}

TEST(XmlParser, PreambleComesFirstWhateverItsLength)
{
    RecordingParser parser;
    parser.setBufferSize(4);
    // The preamble of 30 characters exceeds the buffer of 4 and opens two elements that the
    // stream's own text closes.
    EXPECT_TRUE(parser.parseText("x</item></root>", "<root><item a=\"long preamble\">"));
    EXPECT_EQ((Events{"start root @1", "start item [a=long preamble] @1", "attr a=long preamble",
                      "chars \"x\" 1 @1", "end item @1", "end root @1"}),
              parser.events);
}

TEST(XmlParser, InputAtItsEndIsNotTokenized)
{
    RecordingParser parser;
    MemoryInBuffer* buffer = new MemoryInBuffer("");
    // Keeps the buffer alive beyond the parse, so that its read count can be checked through the
    // raw pointer.
    const SafePointer<qorv::InBuffer> stream(buffer);
    // The preamble would be a complete document by itself, but with the input already at its end
    // nothing is parsed and no read is made.
    EXPECT_FALSE(parser.parse(stream, "<a/>"));
    EXPECT_TRUE(parser.events.empty());
    EXPECT_EQ(0, buffer->reads());
}

TEST(XmlParser, AReadThatDeliversNothingEndsTheParse)
{
    RecordingParser parser;
    MemoryInBuffer* buffer = new MemoryInBuffer("<a>text</a>");
    buffer->setStall(true);
    const SafePointer<qorv::InBuffer> stream(buffer);
    EXPECT_FALSE(parser.parse(stream, ""));
    // One empty read is enough to give up; trying again could loop forever on an input that never
    // reaches its end.
    EXPECT_EQ(1, buffer->reads());
    EXPECT_EQ("the input delivered no data before its end", parser.getErrorString());
}

TEST(XmlParser, ErrorTextOutlivesTheParse)
{
    RecordingParser parser;
    EXPECT_FALSE(parser.parseText("<a>\n</b>"));
    EXPECT_EQ("end tag does not match start tag, line 2, col 5", parser.getErrorString());
    EXPECT_EQ((Events{"start a @1", "chars \"\n\" 1 @2"}), parser.events);
    EXPECT_TRUE(parser.parseText("<a/>"));
    EXPECT_EQ("", parser.getErrorString());
}

TEST(XmlParser, StopEndsTheEventsAndFailsTheParse)
{
    RecordingParser parser;
    parser.stopAfter = 2;
    EXPECT_FALSE(parser.parseText("<a x=\"1\" y=\"2\"><b/>text</a>"));
    // The stop comes from inside the first attribute handler and takes effect at once: even the
    // second attribute of the same tag is no longer delivered.
    EXPECT_EQ((Events{"start a [x=1] [y=2] @1", "attr x=1"}), parser.events);

    parser.stopAfter = 0;
    // A stopped parser can be used again; the stop does not carry over into the next parse.
    EXPECT_TRUE(parser.parseText("<a/>"));
    EXPECT_EQ(2u, parser.events.size());
}

TEST(XmlParser, ReadsStandardStreams)
{
    RecordingParser parser;
    parser.setBufferSize(5);
    std::istringstream document("<a>\n<b>x</b>\n</a>");
    EXPECT_TRUE(parser.parse(&document));
    EXPECT_EQ((Events{"start a @1", "chars \"\n\" 1 @2", "start b @2", "chars \"x\" 1 @2", "end b @2",
                      "chars \"\n\" 1 @3", "end a @3"}),
              parser.events);
    EXPECT_EQ(3, parser.getLine());

    std::istringstream broken("<a>");
    EXPECT_FALSE(parser.parse(&broken));
    EXPECT_EQ("expecting '<' line 1, col 4", parser.getErrorString());
    // The cast selects the overload for standard streams. A null pointer there makes the parse
    // return false.
    EXPECT_FALSE(parser.parse(static_cast<std::istream*>(nullptr)));
}

TEST(XmlParser, GuardsItsInputAndBufferSize)
{
    test::BoxProbe probe;
    RecordingParser parser;
    EXPECT_FALSE(parser.parse(SafePointer<qorv::InBuffer>(), ""));
    EXPECT_EQ(test::AssertBoxText("stream"), probe.LastText());

    parser.setBufferSize(0);
    EXPECT_EQ(test::AssertBoxText("size > 0"), probe.LastText());
    // The rejected size leaves the previous one in force, here the default, and the parser stays
    // usable.
    EXPECT_EQ(262144, parser.getBufferSize());
    EXPECT_TRUE(parser.parseText("<a/>"));
}
