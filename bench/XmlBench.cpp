// Reading a generated resource-like XML document of 32 MB: through the XML parser alone,
// through the XML input serializer (the whole queue built, then every value read), and, as
// the reference, a plain read of the same bytes in the parser's chunks. Each runs for at
// least two seconds, so that the first runs, which take the process's memory from the
// system, weigh little.
#include "framework/InSerializable.h"
#include "framework/InSerializer.h"
#include "framework/SeekableInBuffer.h"
#include "framework/io/MemoryInBuffer.h"
#include "framework/io/XmlInSerializer.h"
#include "framework/io/XmlParser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr size_t kDocumentBytes = 32u << 20;
constexpr size_t kChunk = 262144;

// One object of eight values of the common kinds, in a "custom" element.
std::string Item(size_t i)
{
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
    static const std::string document = []
    {
        std::string text = "<?xml version=\"1.0\"?>\n<resource version=\"1\">\n";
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
    static const qorv::SafePointer<xmltest::MemoryInBuffer> source(new xmltest::MemoryInBuffer(Document()));
    source->setPosition(0);
    return qorv::SafePointer<qorv::InBuffer>(source);
}

void SetBytes(benchmark::State& state)
{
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
            lines += static_cast<size_t>(std::count(chunk.data(), chunk.data() + count, '\n'));
        }
        benchmark::DoNotOptimize(lines);
    }
    SetBytes(state);
}
BENCHMARK(BM_XmlRawReadReference)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
        CountingParser parser;
        if (!parser.parse(Source(), ""))
            state.SkipWithError("the document did not parse");
        benchmark::DoNotOptimize(parser.m_events);
    }
    SetBytes(state);
}
BENCHMARK(BM_XmlParser)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
        ItemValues item;
        size_t items = 0;
        while (in.hasNext())
        {
            in.readObject(item);
            ++items;
        }
        if (in.hasError())
            state.SkipWithError("a value did not read");
        benchmark::DoNotOptimize(items);
        benchmark::DoNotOptimize(item.size);
    }
    SetBytes(state);
}
BENCHMARK(BM_XmlInSerializer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
