// Reading a generated resource-like XML document of 32 MB: through the XML parser alone,
// through the XML input serializer (the whole queue built, then every value read), and, as
// the references, a plain read of the same bytes in the parser's chunks and, where they are
// installed, libxml2's SAX2 push parser and expat fed the same chunks, their callbacks
// counting what the parser's handlers count. Each runs for at least two seconds, so that the
// first runs, which take the process's memory from the system, weigh little.
#include "framework/InSerializable.h"
#include "framework/InSerializer.h"
#include "framework/SeekableInBuffer.h"
#include "framework/io/MemoryInBuffer.h"
#include "framework/io/XmlInSerializer.h"
#include "framework/io/XmlParser.h"

#include <benchmark/benchmark.h>

#if defined(CHICANE_BENCH_LIBXML2)
#include <libxml/parser.h>
#include <libxml/SAX2.h>
#endif
#if defined(CHICANE_BENCH_EXPAT)
#include <expat.h>
#endif

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// A floor, not the exact size: Document() stops adding items once the text has reached these
// 33,554,432 bytes, then adds the closing tag, so the document ends a little longer.
constexpr size_t kDocumentBytes = 32u << 20;
// Used by the raw read alone. FeedChunks asks the XML parser for its buffer size, so a change of
// that size must be repeated here by hand for the raw read to stay comparable.
constexpr size_t kChunk = 262144;

// One object of eight values of the common kinds, in a "custom" element.
std::string Item(size_t i)
{
    // The values vary with i, so that items differ. Item 1234 has the count 1234, the scale 234.25
    // (1234 % 1000, then ".25"), the size 1049810 (1048576 + 1234) and a name whose "&amp;" gives
    // every item an entity for the parsers to resolve.
    const std::string n = std::to_string(i);
    return "  <custom>\n"
           "    <m_root type=\"string\">data/cars/car" +
           n +
           "/</m_root>\n"
           "    <m_count type=\"int32\">" +
           n +
           "</m_count>\n"
           "    <m_scale type=\"float32\">" +
           std::to_string(i % 1000) +
           ".25</m_scale>\n"
           "    <m_enabled type=\"bool\">true</m_enabled>\n"
           "    <m_size type=\"uint64\">" +
           std::to_string(1048576 + i) +
           "</m_size>\n"
           "    <m_position type=\"Vector\">{1.5 -2.25 " +
           n +
           "}</m_position>\n"
           "    <m_rotation type=\"Quaternion\">{1 0 0 0}</m_rotation>\n"
           "    <m_name type=\"string\">Item " +
           n +
           " &amp; more</m_name>\n"
           "  </custom>\n";
}

const std::string& Document()
{
    // Built once, on the first call, and kept for the rest of the run. Each benchmark calls
    // Document() before its timed loop, so that generating the text is not counted in the first
    // pass.
    static const std::string document = []
    {
        std::string text = "<?xml version=\"1.0\"?>\n<resource version=\"1\">\n";
        // The size is tested before an item is added, so the last item is whole even where it
        // crosses the limit.
        for (size_t i = 0; text.size() < kDocumentBytes; ++i)
            text += Item(i);
        text += "</resource>\n";
        return text;
    }();
    return document;
}

// The document as a file would hand it out, from its first byte on.
qorv::SafePointer<qorv::InBuffer> Source()
{
    // One buffer serves every caller, and each call rewinds it. Two readers therefore cannot use
    // it at once: a second Source() would send the first back to the start.
    static const qorv::SafePointer<xmltest::MemoryInBuffer> source(new xmltest::MemoryInBuffer(Document()));
    source->setPosition(0);
    return qorv::SafePointer<qorv::InBuffer>(source);
}

void SetBytes(benchmark::State& state)
{
    // Bytes over all passes, from which the library derives the throughput. This holds only while
    // each iteration reads the whole document exactly once. The product is taken in 64 bits
    // because 64 passes of 32 MB already reach 2^31.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(Document().size()));
}

void BM_XmlRawReadReference(benchmark::State& state)
{
    Document();
    std::vector<char> chunk(kChunk);
    for (auto _ : state)
    {
        const qorv::SafePointer<qorv::InBuffer> source = Source();
        size_t lines = 0;
        while (!source->isAtEnd())
        {
            const uint64_t count = source->read(chunk.data(), chunk.size());
            // Counting the newlines makes the loop look at every byte handed out, and only the
            // count bytes just read are searched, since the last chunk is usually shorter than the
            // buffer.
            lines += static_cast<size_t>(std::count(chunk.data(), chunk.data() + count, '\n'));
        }
        benchmark::DoNotOptimize(lines);
    }
    SetBytes(state);
}
BENCHMARK(BM_XmlRawReadReference)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Adds one for each element start, element end and attribute, and the length of each run of text.
// Text counts by length because a parser may split it into runs as it likes, for instance where a
// chunk ends; the total then stays the same.
class CountingParser : public qorv::io::XmlParser
{
public:
    void onStartElement(const char*, const char**, int) override { ++m_events; }
    void onEndElement(const char*, int) override { ++m_events; }
    void onAttribute(const char*, const char*) override { ++m_events; }
    void onCharacters(const char*, int length, int) override { m_events += static_cast<size_t>(length); }

    size_t m_events = 0;
};

void BM_XmlParser(benchmark::State& state)
{
    Document();
    for (auto _ : state)
    {
        // A new parser for each pass, so its construction is timed too and the count starts from
        // zero.
        CountingParser parser;
        if (!parser.parse(Source(), ""))
            state.SkipWithError("the document did not parse");
        benchmark::DoNotOptimize(parser.m_events);
        // Overwritten on each pass, so the figure shown is that of one document. It can be set
        // beside the "events" of the library benchmarks to see that the parsers reported the same
        // content.
        state.counters["events"] = static_cast<double>(parser.m_events);
    }
    SetBytes(state);
}
BENCHMARK(BM_XmlParser)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The libraries' parsers read the document as the XML parser does: from the same buffer, in
// chunks of its size.
template <typename Feed> bool FeedChunks(Feed feed)
{
    // Allocated on the first call and then shared by all later ones, so the passes after the first
    // do not pay for it.
    static std::vector<char> chunk(static_cast<size_t>(qorv::io::XmlParser().getBufferSize()));
    const qorv::SafePointer<qorv::InBuffer> source = Source();
    bool ok = true;
    while (ok && !source->isAtEnd())
    {
        const uint64_t count = source->read(chunk.data(), chunk.size());
        // isAtEnd is asked after the read, so the flag is true together with the final bytes,
        // which is how both libraries learn that the document is complete. A refused chunk ends
        // the loop.
        ok = feed(chunk.data(), static_cast<int>(count), source->isAtEnd());
    }
    return ok;
}

#if defined(CHICANE_BENCH_LIBXML2)
void BM_XmlLibxml2Sax2Reference(benchmark::State& state)
{
    Document();
    xmlSAXHandler handler{};
    // Fills in the default callbacks and so must come before the assignments below, which it would
    // overwrite. The defaults that build a tree take the user pointer for a parser context, while
    // here it points to the event count, so those the document would reach are cleared or
    // replaced.
    xmlSAXVersion(&handler, 2);
    // Only the events the parser reports: no document tree, no comments.
    handler.startDocument = nullptr;
    handler.endDocument = nullptr;
    handler.comment = nullptr;
    handler.processingInstruction = nullptr;
    handler.ignorableWhitespace = nullptr;
    // Counts the start and its attributes in one step, as CountingParser does in separate calls.
    // An element such as <m_count type="int32">7</m_count> gives 2 here, 1 for its text and 1 for
    // its end: 4 in all.
    handler.startElementNs = [](void* user, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**,
                                int attributes, int, const xmlChar**)
    { *static_cast<size_t*>(user) += 1 + static_cast<size_t>(attributes); };
    handler.endElementNs = [](void* user, const xmlChar*, const xmlChar*, const xmlChar*)
    { ++*static_cast<size_t*>(user); };
    handler.characters = [](void* user, const xmlChar*, int length)
    { *static_cast<size_t*>(user) += static_cast<size_t>(length); };
    handler.cdataBlock = handler.characters;
    for (auto _ : state)
    {
        size_t events = 0;
        // A push context reads a single document, so each pass makes its own. It starts without
        // data; the first bytes come from FeedChunks.
        xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, &events, nullptr, 0, nullptr);
        const bool ok = FeedChunks([context](const char* data, int count, bool last)
                                   { return xmlParseChunk(context, data, count, last ? 1 : 0) == 0; });
        // wellFormed belongs to the context and has to be read before the context is freed.
        if (!ok || context->wellFormed == 0)
            state.SkipWithError("the document did not parse");
        xmlFreeParserCtxt(context);
        benchmark::DoNotOptimize(events);
        state.counters["events"] = static_cast<double>(events);
    }
    SetBytes(state);
}
BENCHMARK(BM_XmlLibxml2Sax2Reference)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

#if defined(CHICANE_BENCH_EXPAT)
void BM_XmlExpatReference(benchmark::State& state)
{
    Document();
    for (auto _ : state)
    {
        size_t events = 0;
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser, &events);
        XML_SetElementHandler(
            parser,
            [](void* user, const XML_Char*, const XML_Char** attributes)
            {
                size_t count = 1;
                // Expat passes names and values alternately, ended by a null pointer, so each step
                // of two is one attribute: {"type", "int32", null} leaves the count at 2, one for
                // the element and one for the attribute.
                for (const XML_Char** pair = attributes; pair[0] != nullptr; pair += 2)
                    ++count;
                *static_cast<size_t*>(user) += count;
            },
            [](void* user, const XML_Char*) { ++*static_cast<size_t*>(user); });
        XML_SetCharacterDataHandler(parser, [](void* user, const XML_Char*, int length)
                                    { *static_cast<size_t*>(user) += static_cast<size_t>(length); });
        const bool ok = FeedChunks([parser](const char* data, int count, bool last)
                                   { return XML_Parse(parser, data, count, last ? 1 : 0) == XML_STATUS_OK; });
        if (!ok)
            state.SkipWithError("the document did not parse");
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(events);
        state.counters["events"] = static_cast<double>(events);
    }
    SetBytes(state);
}
BENCHMARK(BM_XmlExpatReference)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

// Reads back what Item writes: the same eight names in the same order, each by the call for its
// type attribute. A change to either needs the same change in the other.
struct ItemValues : qorv::InSerializable
{
    void readFrom(qorv::InSerializer& in) override
    {
        in.name("m_root").readString(root).name("m_count").readInt32(count).name("m_scale").readFloat32(
            scale);
        in.name("m_enabled").readBool(enabled).name("m_size").readUInt64(size);
        in.name("m_position").readVector(position).name("m_rotation").readQuaternion(rotation);
        in.name("m_name").readString(name);
    }

    std::string root;
    int32_t count = 0;
    float scale = 0;
    bool enabled = false;
    uint64_t size = 0;
    qorv::Vector position;
    qorv::Quaternion rotation;
    std::string name;
};

void BM_XmlInSerializer(benchmark::State& state)
{
    Document();
    for (auto _ : state)
    {
        qorv::XmlInSerializer in;
        if (!in.open(qorv::SafePointer<qorv::SeekableInBuffer>(), Source(), "/main_storage"))
            state.SkipWithError("the document did not parse");
        // One object takes the values of every item in turn, so only the last item's values remain
        // after the loop.
        ItemValues item;
        size_t items = 0;
        while (in.hasNext())
        {
            in.readObject(item);
            ++items;
        }
        // Asked once, after the loop, so a value that could not be read is reported at the end of
        // the pass and not at the item it belongs to.
        if (in.hasError())
            state.SkipWithError("a value did not read");
        benchmark::DoNotOptimize(items);
        benchmark::DoNotOptimize(item.size);
    }
    SetBytes(state);
}
BENCHMARK(BM_XmlInSerializer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
