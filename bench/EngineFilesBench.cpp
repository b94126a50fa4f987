// The graphics engine's file reading: locating an entry among 1,000 in a MAS archive, reading
// a 1 MB compressed entry against zlib's own one-shot decompression of the same bytes, and the
// keyword line parser over 1 MB of scene text against counting its lines.
#include "BenchFolder.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkMASFile.h"
#include "engine/graphics/zelkMASWriter.h"
#include "engine/graphics/zelkTextParser.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kEntries = 1000;
constexpr size_t kMegabyte = 1 << 20;

std::string EntryName(int i)
{
    return "TRACKSIDE_OBJECT_" + std::to_string(i) + ".GMT";
}

// Mesh-like bytes: 64-byte records with a slowly changing counter in front.
std::string MeshBytes()
{
    std::string bytes(kMegabyte, '\0');
    // The first 12 bytes of a record repeat its number times 7, cut to a byte: record 2 holds 14,
    // record 37 holds 259 - 256 = 3. The other 52 follow a pattern that repeats every 29 bytes, so
    // the data compresses, but not to nothing.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i % 64 < 12) ? (i / 64) * 7 : (i * 13) % 29);
    return bytes;
}

const std::string& Archive()
{
    // The lambda runs on the first call, so both archive benchmarks open the same file. The small
    // entries hold a single byte, as the locate benchmark needs just their names; BIG.GMT is there
    // for the read benchmark.
    static const std::string path = []
    {
        zelkMASWriter writer;
        for (int i = 0; i < kEntries; ++i)
            writer.Add(EntryName(i), "x", false);
        writer.Add("BIG.GMT", MeshBytes(), true);
        const std::string file = BenchFolder("mas") + "/bench.mas";
        writer.Write(file);
        return file;
    }();
    return path;
}

void BM_MASLocate(benchmark::State& state)
{
    zelkMASFile archive;
    archive.Open(Archive().c_str());
    std::vector<std::string> names;
    // Every 37th entry from 0 to 999 gives 28 names spread over the archive. They are built here
    // to keep string work out of the timing.
    for (int i = 0; i < kEntries; i += 37)
        names.push_back("GameData\\Locations\\" + EntryName(i));
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(archive.Locate(names[next].c_str()));
        // Wraps from the last name to the first without a division in the timed loop.
        next = next + 1 == names.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_MASLocate);

void BM_MASReadEntry(benchmark::State& state)
{
    zelkMASFile archive;
    archive.Open(Archive().c_str());
    for (auto _ : state)
    {
        // The caller owns the buffer, so each pass times its allocation and release along with the
        // read. The entry must be found, since the pointer is used unchecked.
        std::unique_ptr<zelkFileBuffer> buffer(archive.ReadEntry("big.gmt"));
        benchmark::DoNotOptimize(buffer->data);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kMegabyte));
}
BENCHMARK(BM_MASReadEntry)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompressReference(benchmark::State& state)
{
    const std::string plain = MeshBytes();
    uLongf packedLength = compressBound(static_cast<uLong>(plain.size()));
    std::string packed(packedLength, '\0');
    // packedLength goes in as the capacity and comes back as the compressed size. The string keeps
    // its larger worst-case size, so uncompress below must be given packedLength and not
    // packed.size().
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedLength,
              reinterpret_cast<const Bytef*>(plain.data()), static_cast<uLong>(plain.size()),
              Z_BEST_COMPRESSION);
    std::vector<Bytef> out(plain.size() + 1);
    for (auto _ : state)
    {
        // Reset on each pass because uncompress reads it as the room available and overwrites it
        // with the bytes written.
        uLongf length = static_cast<uLongf>(plain.size());
        benchmark::DoNotOptimize(
            uncompress(out.data(), &length, reinterpret_cast<const Bytef*>(packed.data()), packedLength));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kMegabyte));
}
BENCHMARK(BM_ZlibUncompressReference)->Unit(benchmark::kMillisecond);

std::string SceneText()
{
    std::string text;
    // The size is tested between objects, so the text ends on a closed block, slightly over 1 MB.
    // That is why the rates below use text.size() and not kMegabyte.
    for (int i = 0; text.size() < kMegabyte; ++i)
    {
        text += "Instance=Object" + std::to_string(i) + " Flags=0x20\r\n{\r\n";
        text += "  Mesh=(object" + std::to_string(i) + ".gmt, shadow.gmt)  // the object\r\n";
        text += "  Pos=(" + std::to_string(i) + ".5, -2.25, 30.0) Ori=(0, 0.25, 0)\r\n";
        text += "  Name=\"Trackside object\"\r\n}\r\n";
    }
    return text;
}

void BM_ParseSceneText(benchmark::State& state)
{
    const std::string text = SceneText();
    for (auto _ : state)
    {
        // A new parser each pass starts again at the first line.
        zelkTextParser parser;
        parser.SetData(text.data(), static_cast<int32_t>(text.size()));
        char mesh[2][64];
        float pos[3];
        int32_t found = 0;
        for (int32_t s = parser.ReadLine(); s != ZELK_LINE_END; s = parser.ReadLine())
        {
            if (s != ZELK_LINE_KEYWORD)
                continue;
            // The three lookups are added, not joined by a logical or, so each one runs on every
            // keyword line, whether or not an earlier one matched.
            found += parser.GetKeyword("MESH", sizeof(mesh[0]), mesh[0], mesh[1]);
            found += parser.GetFloats("POS", &pos[0], &pos[1], &pos[2]);
            found += parser.FindPair("INSTANCE");
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseSceneText)->Unit(benchmark::kMillisecond);

void BM_SceneLineCountReference(benchmark::State& state)
{
    const std::string text = SceneText();
    for (auto _ : state)
    {
        size_t lines = 0;
        // Each line ends in \r\n, so counting \n is enough: six for each object. This touches
        // every byte once, as a floor for the parser's time.
        for (char c : text)
            lines += c == '\n';
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SceneLineCountReference)->Unit(benchmark::kMillisecond);

} // namespace
