// Fuzz target for the time slices of a replay file: the input is read as a stream of slices
// (base time, event count, events) through a memory file, once decoding each event and once
// stepping over it. A decoded event never holds more than its record; where the reader and the
// skipper both take an event they end at the same place; and a decoded event written again
// at its slice's base time gives back the bytes it was read from (its tick byte may be another
// that reads as the same time) and reads back as the same event.
//
// The app tests include this file and run it over tests/fuzz/seeds/replayslices (the slice
// writer's own output and inputs longer runs found) and fixed mutations of those seeds; a libFuzzer build links it alone
// with -fsanitize=fuzzer.
#include "app/replay/EventSerializer.h"
#include "app/slots/Event.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/MemFile.h"
#include "engine/util/SmartFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr const char* kInputName = "?|fuzz-slices.tmp";
constexpr const char* kCopyName = "?|fuzz-slices-again.tmp";

// Equal times, a time that is not a number equal to another such.
bool SameTime(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The end position of each event taken: decoded (decode set) or stepped over.
std::vector<int32_t> Walk(SmartFile& file, bool decode, std::vector<qorv::Event>* events,
                          std::vector<float>* bases)
{
    std::vector<int32_t> ends;
    file.Rewind();
    uint8_t header[6];
    while (file.Read(header, 6) == 6)
    {
        const float base = GetFloat(header, 0);
        const int32_t count = header[4] | (header[5] << 8);
        for (int32_t i = 0; i < count; ++i)
        {
            if (decode)
            {
                qorv::Event event;
                if (!qorv::EventSerializer::ReadEvent(file, base, event))
                    return ends;
                if (event.GetSize() > qorv::Event::kMaxPayload)
                    std::abort();
                events->push_back(event);
                bases->push_back(base);
            }
            else if (qorv::EventSerializer::SkipEvent(file) < 0)
            {
                return ends;
            }
            ends.push_back(file.Tell());
        }
    }
    return ends;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SmartFile file;
    if (!file.ScratchOpen(kInputName))
        std::abort();
    file.Write(data, static_cast<int32_t>(size));
    std::vector<qorv::Event> events;
    std::vector<float> bases;
    const std::vector<int32_t> read = Walk(file, true, &events, &bases);
    const std::vector<int32_t> skipped = Walk(file, false, nullptr, nullptr);
    // The skipper stops at a class outside 1..6 and at the end of the data; up to there the
    // two agree.
    for (size_t i = 0; i < read.size() && i < skipped.size(); ++i)
    {
        if (read[i] != skipped[i] && events[i].GetClass() >= qorv::ECLASS_LOC &&
            events[i].GetClass() < qorv::ECLASS_MAXIMUM)
            std::abort();
    }

    // Each decoded event, written again, is the bytes it came from.
    for (size_t i = 0; i < events.size(); ++i)
    {
        const qorv::Event& event = events[i];
        const double ticks = (static_cast<double>(event.mTime) - static_cast<double>(bases[i])) *
                             qorv::EventSerializer::kTicksPerSecond;
        // A base so large or so far from zero that its tick does not survive the float sum is
        // left out: the writer is only handed times it gathered itself.
        if (qorv::EventSerializer::HasTick(event.mHeader) && !(ticks >= 0.0 && ticks < 255.0))
            continue;
        const int32_t length = qorv::EventSerializer::EncodedSize(event);
        const int32_t start = read[i] - length;
        std::string original(static_cast<size_t>(length), '\0');
        file.Seek(start);
        if (file.Read(original.data(), length) != length)
            std::abort();
        SmartFile copy;
        if (!copy.ScratchOpen(kCopyName) || !qorv::EventSerializer::WriteEvent(copy, bases[i], event))
            std::abort();
        std::string again(static_cast<size_t>(length), '\0');
        copy.Rewind();
        if (copy.Tell() != 0 || copy.Read(again.data(), length) != length)
            std::abort();
        // Far from zero a float's step spans several ticks: the tick byte may come back as
        // another of the ticks that read as the same time.
        const size_t tickAt = 8;
        if (qorv::EventSerializer::HasTick(event.mHeader))
            again[tickAt] = original[tickAt];
        if (again != original)
            std::abort();
        // Read back, it is the event it was written from.
        qorv::Event reread;
        copy.Rewind();
        if (!qorv::EventSerializer::ReadEvent(copy, bases[i], reread) || reread.mHeader != event.mHeader ||
            reread.mSession != event.mSession || !SameTime(reread.mTime, event.mTime) ||
            std::memcmp(reread.mPayload, event.mPayload, static_cast<size_t>(event.GetSize())) != 0)
            std::abort();
        copy.Close();
    }
    file.Close();
    DestroyMemFile(kInputName);
    DestroyMemFile(kCopyName);
    return 0;
}
