/*
 * Feeds small documents to the tokenizer and compares the callbacks it makes, logged as strings,
 * with exact lists. A logged event ends in "@" and a line number; after the events comes the parse
 * status and, on failure, the error text with its position. Most tests go through the tokenize
 * helper, which can also cut the document into chunks. Tests of memory use, and of parsing after
 * an error, create, feed and destroy a tokenizer themselves and pass in counting or failing
 * allocation functions. Those functions keep their counts in file-level variables, so a test has
 * to reset its counter before it creates the tokenizer.
 */
#include "framework/io/XmlTokenizer.h"
#include "fuzz/XmlTokenLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using qorv::io::XmlParseStatus;
using qorv::io::XmlTokenizer;
using xmltest::tokenize;
using Events = std::vector<std::string>;

namespace
{

const std::string kDone = "status 0";
const std::string kNeedMore = "status 1";
const std::string kError = "status 2";

} // namespace

TEST(XmlTokenizer, EmptyElementNeedsTheFinalChunkToBeDone)
{
    // The events are the same in both calls; only the status differs. Without the final flag the
    // tokenizer still asks for more after the root has closed.
    EXPECT_EQ((Events{"start a @1", "end a @1", kDone}), tokenize("<a/>"));
    EXPECT_EQ((Events{"start a @1", "end a @1", kNeedMore}), tokenize("<a/>", 0, false));
}

TEST(XmlTokenizer, OneBytePerChunkGivesTheSameEvents)
{
    // Two-, three- and four-byte characters in names of text, attribute values, comments
    // and CDATA, each split between chunks when fed byte by byte.
    const std::string document = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
                                 "<!-- caf\xC3\xA9 -->\n"
                                 "<root a=\"\xE2\x82\xAC 1\" b=\"x&amp;y\">\n"
                                 "  <item n=\"1\">na\xC3\xAFve &#x1F600; \xF0\x9F\x98\x80</item>\n"
                                 "  <empty/><![CDATA[<raw> \xE2\x82\xAC]]>\n"
                                 "</root>\n";
    const Events whole = tokenize(document);
    // With an empty list the index wraps round, and at() then throws instead of reading outside
    // the vector.
    ASSERT_EQ(kDone, whole.at(whole.size() - 1));
    EXPECT_EQ((Events{"pi \"xml version=\"1.0\"\" @1", "text \"\n\" @2", "comment \" caf\xC3\xA9 \" @2",
                      "text \"\n\" @3", "start root a=\"\xE2\x82\xAC 1\" b=\"x&y\" @3", "text \"\n  \" @4",
                      "start item n=\"1\" @4", "text \"na\xC3\xAFve \xF0\x9F\x98\x80 \xF0\x9F\x98\x80\" @4",
                      "end item @4", "text \"\n  \" @5", "start empty @5", "end empty @5",
                      "cdata \"<raw> \xE2\x82\xAC\" @5", "text \"\n\" @6", "end root @6", kDone}),
              whole);
    for (size_t chunk : {1, 2, 3, 5, 7})
        EXPECT_EQ(whole, tokenize(document, chunk)) << "chunks of " << chunk;
}

TEST(XmlTokenizer, TagsReadWholeGiveTheEventsAndErrorsOfTagsReadByteByByte)
{
    // A tag that lies wholly in a chunk is read in one go when it is plain; fed a byte at a
    // time every tag goes through the state machine. Plain tags and the near misses the one go
    // leaves to the state machine must read the same either way, errors and their positions
    // included.
    const std::string longName(40, 'n');
    // Seventeen attributes, k0 to k16, on one tag that is otherwise plain.
    std::string manyAttributes = "<r><a";
    for (int i = 0; i < 17; ++i)
        manyAttributes += " k" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    manyAttributes += "/></r>";
    // The exact checks below pick documents 0 and 4 by index, so new documents belong at the end.
    const std::string documents[] = {
        "<r><a x=\"1\" y = \"2\"\n z=\"3\"/>\n<b></b ></r>",
        "<r><a x=\"1\"y=\"2\"></a></r>",
        "<r><a x=\"&amp;\" y=\"\xC3\xA9\"></a></r>",
        "<r><a x=\"line1\nline2\">t</a\n></r>",
        "<r>\n <a x=\"1\">\n  <b c=\"2\"></r>",
        "<r></R ><b></c></r>",
        "<r><a x=\"1\" / ></r>",
        "<r><a x></a></r>",
        "<r><a x=1></a></r>",
        "<r><a =\"1\"></a></r>",
        "<r><" + longName + " " + longName + "=\"" + std::string(100, 'v') + "\"></" + longName + "></r>",
        manyAttributes,
        "<r><a\t\r\n></a\t></r>\n",
        "<r><a></a>",
    };
    for (const std::string& document : documents)
    {
        const Events whole = tokenize(document);
        EXPECT_EQ(whole, tokenize(document, 1)) << document;
        EXPECT_EQ(whole, tokenize(document, 5)) << document;
    }
    EXPECT_EQ((Events{"start r @1", "text \"\n \" @2", "start a x=\"1\" @2", "text \"\n  \" @3", "start b c=\"2\" @3",
                      kError, "error end tag does not match start tag, line 3, col 16"}),
              tokenize(documents[4]));
    EXPECT_EQ((Events{"start r @1", "start a x=\"1\" y=\"2\" z=\"3\" @2", "end a @2", "text \"\n\" @3",
                      "start b @3", "end b @3", "end r @3", kDone}),
              tokenize(documents[0]));
}

TEST(XmlTokenizer, EndTagsMatchStartTagsWithoutRegardToCase)
{
    // The end event keeps the spelling of the end tag, so a handler that pairs names must ignore
    // case as well.
    EXPECT_EQ((Events{"start a @1", "end A @1", kDone}), tokenize("<a></A>"));
    EXPECT_EQ((Events{"start Abc-1 @1", "end aBC-1 @1", kDone}), tokenize("<Abc-1></aBC-1>"));
    EXPECT_EQ((Events{"start a @1", kError, "error end tag does not match start tag, line 1, col 8"}),
              tokenize("<a></b>"));
    // The end tag is compared with the innermost open element, b. That a is open further out does
    // not help, and no end event is sent for either.
    EXPECT_EQ((Events{"start a @1", "text \"\n\" @2", "start b @2", "text \"\n\" @3", kError,
                      "error end tag does not match start tag, line 3, col 5"}),
              tokenize("<a>\n<b>\n</a></b>"));
}

TEST(XmlTokenizer, ReportsSyntaxErrorsWithTheirPosition)
{
    struct Case
    {
        const char* document;
        const char* error;
    };
    // The column is one past the last character read: in the first case '<' is the ninth character
    // and 'b', which is refused, the tenth, so the error says 11. References are judged at their
    // ';', which puts the error for "&foo;" at column 9. A document that stops too early gets the
    // "expecting '<'" message too, even inside a comment. The texts are compared exactly,
    // including the two blanks in "escape  sequence".
    const Case cases[] = {
        {"<a>x</a><b/>", "already parsed document root element line 1, col 11"},
        {"<a>x</a></b>", "invalid name start '/' line 1, col 11"},
        {"", "expecting '<' line 1, col 1"},
        {"x<a/>", "expecting '<' line 1, col 2"},
        {"<a><b></b>", "expecting '<' line 1, col 11"},
        {"<a><!-- open", "expecting '<' line 1, col 13"},
        {"<1/>", "invalid name start '1' line 1, col 3"},
        {"<a%/>", "unexpected character '%' line 1, col 4"},
        {"<a x=\"1\" %/>", "unexpected character '%' line 1, col 11"},
        {"<a/ >", "expecting '>' line 1, col 5"},
        {"<!DOCTYPE a><a/>", "expecting '-' or '[' line 1, col 4"},
        {"<![CDATA[x]]><a/>", "expecting element line 1, col 4"},
        {"<a x/>", "expecting '=' line 1, col 6"},
        {"<a x y=\"1\"/>", "expecting '=' line 1, col 7"},
        {"<a x='1'/>", "expecting '\"' line 1, col 7"},
        {"<a></1>", "unexpected char '1' line 1, col 7"},
        {"<a></a x>", "unexpected char 'x' line 1, col 9"},
        {"<a><![CDAT x]]></a>", "invalid CDATA line 1, col 12"},
        {"<!-x--><a/>", "expecting '-' line 1, col 5"},
        {"<a>&#X41;</a>", "invalid character escape  sequence line 1, col 10"},
        {"<a>&#;</a>", "invalid character escape  sequence line 1, col 7"},
        {"<a>&#0;</a>", "invalid character escape  sequence line 1, col 8"},
        {"<a>&foo;</a>", "unrecognized escape sequence line 1, col 9"},
        {"<a>&AMP;</a>", "unrecognized escape sequence line 1, col 9"},
        {"<a x=\"&bad;\"/>", "unrecognized escape sequence line 1, col 12"},
    };
    for (const Case& c : cases)
    {
        const Events events = tokenize(c.document);
        // The status is the last entry but one and the error text the last, so a shorter list
        // would make the index below wrap round.
        ASSERT_GE(events.size(), 2u) << c.document;
        EXPECT_EQ(kError, events[events.size() - 2]) << c.document;
        EXPECT_EQ(std::string("error ") + c.error, events.back()) << c.document;
    }
}

TEST(XmlTokenizer, AnErrorEndsTheParseForGood)
{
    xmltest::TokenLog log;
    XmlTokenizer* tokenizer = XmlTokenizer::create(nullptr, nullptr);
    log.attach(tokenizer);
    EXPECT_EQ(XmlParseStatus::Error, XmlTokenizer::parse(tokenizer, "<a></b>", 7, false));
    // This end tag would close the element that is still open if parsing went on. The second call
    // must return the error again and add no event to the log.
    EXPECT_EQ(XmlParseStatus::Error, XmlTokenizer::parse(tokenizer, "</a>", 4, true));
    EXPECT_EQ((Events{"start a @1"}), log.events);
    XmlTokenizer::destroy(tokenizer);
}

TEST(XmlTokenizer, WhiteSpaceAroundTheRoot)
{
    // Blanks after the root are accepted without an event, whereas those between the declaration
    // and the root are reported as text.
    EXPECT_EQ((Events{"start a @1", "end a @1", kDone}), tokenize("<a/>\n  \n"));
    EXPECT_EQ((Events{"pi \"xml\" @1", "text \"\n\n\" @3", "start a @3", "end a @3", kDone}),
              tokenize("<?xml?>\n\n<a/>"));
}

TEST(XmlTokenizer, ByteOrderMarkIsSkippedOnlyAtTheStart)
{
    EXPECT_EQ((Events{"start a @1", "text \"\xEF\xBB\xBFx\" @1", "end a @1", kDone}),
              tokenize("\xEF\xBB\xBF<a>\xEF\xBB\xBFx</a>"));
    // Only the first mark is skipped; the second is an ordinary character where '<' is required.
    // Column 3 is one past two characters, so a mark counts as one column although it is three
    // bytes long.
    EXPECT_EQ((Events{kError, "error expecting '<' line 1, col 3"}),
              tokenize("\xEF\xBB\xBF\xEF\xBB\xBF<a/>"));
}

TEST(XmlTokenizer, ReplacesCharacterAndEntityReferences)
{
    // Four references in a row arrive as one text event, not as one event each.
    EXPECT_EQ((Events{"start a @1", "text \"<AB&\" @1", "end a @1", kDone}),
              tokenize("<a>&lt;&#65;&#x42;&amp;</a>"));
    // 0x110000 is one above the highest Unicode code point, 0x10FFFF. It is replaced by U+FFFD,
    // the bytes EF BF BD, whereas the number 0 is refused as an error.
    EXPECT_EQ((Events{"start a q=\"\"'<>\" @1", "text \"\xC3\xA9\xEF\xBF\xBD\" @1", "end a @1", kDone}),
              tokenize("<a q=\"&quot;&apos;&lt;&gt;\">&#233;&#x110000;</a>"));
    // Read as sscanf reads a number: blanks and a sign before it, anything after it.
    EXPECT_EQ((Events{"start a @1", "text \"AB\" @1", "end a @1", kDone}), tokenize("<a>&# 65;&#66z;</a>"));
}

TEST(XmlTokenizer, AttributesInDocumentOrderWithBlanksAroundEquals)
{
    // A repeated attribute name is not an error: both x entries are delivered in their places, and
    // choosing between them is left to the handler.
    EXPECT_EQ((Events{"start a x=\"1\" y=\"two words\" x=\"3\" @3", "end a @3", kDone}),
              tokenize("<a x = \"1\"\n y=\"two words\" x=\n\"3\"/>"));
    // Angle brackets and line breaks are plain data inside a quoted value, and the line break
    // still moves the line count to 2.
    EXPECT_EQ((Events{"start a v=\"<a>\n\" @2", "end a @2", kDone}), tokenize("<a v=\"<a>\n\"></a>"));
}

TEST(XmlTokenizer, EmptyElementTagGetsItsOwnAttributeList)
{
    // The child's list must hold its own attributes, not those of the tag before it;
    // its value grows the reused buffer, so a stale list would point at released memory.
    const std::string longValue(300, 'v');
    // The element f comes straight after one with an attribute and must show none, so the list has
    // to be emptied for a tag without attributes too.
    EXPECT_EQ((Events{"start r a=\"1\" b=\"2\" @1", "start e a=\"" + longValue + "\" @1", "end e @1",
                      "start f @1", "end f @1", "end r @1", kDone}),
              tokenize("<r a=\"1\" b=\"2\"><e a=\"" + longValue + "\"/><f/></r>"));
}

TEST(XmlTokenizer, ManyAttributesAndDeepNesting)
{
    std::string document = "<a";
    std::string expected = "start a";
    for (int i = 0; i < 20; ++i)
    {
        document += " k" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        expected += " k" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    }
    document += ">";
    for (int i = 0; i < 40; ++i)
        document += "<n>";
    for (int i = 0; i < 40; ++i)
        document += "</n>";
    document += "</a>";
    const Events events = tokenize(document);
    // Two events for a, forty starts and forty ends for n, and the status line make 83.
    ASSERT_EQ(83u, events.size());
    EXPECT_EQ(expected + " @1", events[0]);
    EXPECT_EQ(kDone, events.back());
}

TEST(XmlTokenizer, CDataCommentsAndProcessingInstructions)
{
    // Two closing brackets end the section only when '>' follows, so here they are data. In the
    // next case the first of three brackets is data and the other two belong to the terminator.
    EXPECT_EQ((Events{"start a @1", "cdata \"a]]b\" @1", "end a @1", kDone}),
              tokenize("<a><![CDATA[a]]b]]></a>"));
    EXPECT_EQ((Events{"start a @1", "text \"x\" @1", "cdata \"]\" @1", "text \"y\" @1", "end a @1", kDone}),
              tokenize("<a>x<![CDATA[]]]>y</a>"));
    // A dash next to a delimiter belongs to the comment: "<!---x--->" holds "-x-", because the
    // last two dashes before '>' are the ones that close it.
    EXPECT_EQ((Events{"comment \" c \" @1", "start a @1", "comment \"-x-\" @1", "comment \"y-\" @1",
                      "end a @1", kDone}),
              tokenize("<!-- c --><a><!---x---><!--y---></a>"));
    // The backslash in "?\?>" keeps the compiler from reading a trigraph; the tokenizer sees two
    // question marks and '>'. The first of them is data.
    EXPECT_EQ((Events{"start a @1", "pi \"pi data\" @1", "pi \"q?\" @1", "end a @1", kDone}),
              tokenize("<a><?pi data?><?q?\?></a>"));
    // The shortest form of each construct still produces its event, with empty text.
    EXPECT_EQ((Events{"start a @1", "comment \"\" @1", "cdata \"\" @1", "pi \"\" @1", "end a @1", kDone}),
              tokenize("<a><!----><![CDATA[]]><?\?></a>"));
}

TEST(XmlTokenizer, CallbackLinesFollowTheDocument)
{
    // The pair "\r\n" is passed on unchanged and counts as one line.
    EXPECT_EQ((Events{"start a @1", "text \"\nx\n\" @3", "start b @3", "text \"\n\" @4", "end b @4",
                      "text \"\r\n\" @5", "end a @5", kDone}),
              tokenize("<a>\nx\n<b>\n</b>\r\n</a>"));
}

namespace
{

// Blocks allocated and not yet released. It must be back at 0 once the tokenizer is destroyed.
int s_allocations = 0;

void* countingAllocate(size_t size)
{
    ++s_allocations;
    return std::malloc(size);
}

void countingRelease(void* block)
{
    --s_allocations;
    std::free(block);
}

// Number of allocations that still succeed. At 0 it stays there, so once one request has failed
// the later ones fail too.
int s_allocationBudget = 0;

void* budgetAllocate(size_t size)
{
    if (s_allocationBudget == 0)
        return nullptr;
    --s_allocationBudget;
    return std::malloc(size);
}

} // namespace

TEST(XmlTokenizer, UsesItsMemoryFunctionsForEverything)
{
    s_allocations = 0;
    XmlTokenizer* tokenizer = XmlTokenizer::create(&countingAllocate, &countingRelease);
    ASSERT_NE(nullptr, tokenizer);
    std::string document = "<a";
    for (int i = 0; i < 10; ++i)
        document += " k" + std::to_string(i) + "=\"" + std::string(100, 'x') + "\"";
    document += ">" + std::string(500, 't') + "<b/>&lt;</a>";
    EXPECT_EQ(XmlParseStatus::Done, XmlTokenizer::parse(tokenizer, document.data(), document.size(), true));
    // Read before destroy, so it counts the blocks still held. A low number would mean that some
    // memory did not come through the functions passed in.
    EXPECT_GT(s_allocations, 20);
    XmlTokenizer::destroy(tokenizer);
    EXPECT_EQ(0, s_allocations);
}

TEST(XmlTokenizer, RunningOutOfMemoryIsAnError)
{
    s_allocationBudget = 0;
    EXPECT_EQ(nullptr, XmlTokenizer::create(&budgetAllocate, &std::free));

    std::string document = "<a";
    for (int i = 0; i < 9; ++i)
        document += " k" + std::to_string(i) + "=\"&amp;" + std::string(70, 'x') + "\"";
    document += "><b>" + std::string(100, 't') + "</b></a>";
    bool done = false;
    // Each pass allows one allocation more than the last, so the failure moves step by step
    // through the parse until the whole document fits. Starting at 2 also requires create to
    // manage with two allocations.
    for (int budget = 2; !done; ++budget)
    {
        s_allocationBudget = budget;
        XmlTokenizer* tokenizer = XmlTokenizer::create(&budgetAllocate, &std::free);
        ASSERT_NE(nullptr, tokenizer);
        const XmlParseStatus status = XmlTokenizer::parse(tokenizer, document.data(), document.size(), true);
        done = status == XmlParseStatus::Done;
        if (!done)
        {
            EXPECT_EQ(XmlParseStatus::Error, status);
            EXPECT_STREQ("out of memory", XmlTokenizer::errorText(tokenizer));
        }
        // A tokenizer that ran out of memory halfway must still be destroyed, whatever part of its
        // buffers it had obtained.
        XmlTokenizer::destroy(tokenizer);
    }
}

namespace
{

int s_largeBlocks = 0;

// Only blocks of 1024 bytes or more count, which leaves out small requests and shows how often a
// big table is allocated anew.
void* largeBlockCountingAllocate(size_t size)
{
    if (size >= 1024)
        ++s_largeBlocks;
    return std::malloc(size);
}

} // namespace

TEST(XmlTokenizer, DeepNestingAndLongAttributeListsGrowGeometrically)
{
    // Growing by a fixed step would copy the whole stack or table again every few
    // entries: time and memory traffic grow with the square of the input.
    const int kDepth = 20000;
    const int kAttributes = 4000;
    std::string nested;
    for (int i = 0; i < kDepth; ++i)
        nested += "<n>";
    for (int i = 0; i < kDepth; ++i)
        nested += "</n>";
    std::string attributes = "<a";
    for (int i = 0; i < kAttributes; ++i)
        attributes += " k" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    attributes += "/>";

    for (const std::string* document : {&nested, &attributes})
    {
        // Reset for each document, so the stack of open elements and the attribute table are held
        // to the limit separately.
        s_largeBlocks = 0;
        XmlTokenizer* tokenizer = XmlTokenizer::create(&largeBlockCountingAllocate, &std::free);
        ASSERT_NE(nullptr, tokenizer);
        EXPECT_EQ(XmlParseStatus::Done,
                  XmlTokenizer::parse(tokenizer, document->data(), document->size(), true));
        XmlTokenizer::destroy(tokenizer);
        // Doubling goes from 1 KB to 1 MB in ten steps, well under the limit. A fixed step of 16
        // entries would take 1250 allocations for 20000 open elements.
        EXPECT_LT(s_largeBlocks, 40);
    }
}
