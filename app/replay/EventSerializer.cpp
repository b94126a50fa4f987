/*
 * Encodes single events to a file, decodes them and steps over them. WriteEvent, ReadEvent and
 * SkipEvent each build a visitor and hand it to VisitFields, which alone fixes the field order, so
 * the three share one layout. The header word has to come first because it tells whether a tick
 * follows and how long the payload is. The first field that fails ends the walk, and the file is
 * not moved back to the start of the event.
 */
#include "app/replay/EventSerializer.h"

#include "app/slots/Event.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/SmartFile.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{
namespace EventSerializer
{
namespace
{

// The class is the top three bits, so a damaged file can yield any value from 0 to 7.
int32_t ClassOf(uint32_t header)
{
    return static_cast<int32_t>(header >> 29);
}

// Bits 8 to 17 hold the payload size, 0 to 1023: a header of 0x2800 gives 40.
int32_t SizeOf(uint32_t header)
{
    return static_cast<int32_t>((header >> 8) & 1023);
}

bool WriteWord(SmartFile& file, uint32_t value)
{
    uint8_t bytes[4];
    PutU32(bytes, 0, value);
    return file.Write(bytes, 4) == 4;
}

bool ReadWord(SmartFile& file, uint32_t& value)
{
    uint8_t bytes[4];
    if (file.Read(bytes, 4) != 4)
        return false;
    value = GetU32(bytes, 0);
    return true;
}

// The encoded fields in their order, walked by the writer, the reader and the skipper: each
// visitor moves one field at a time and answers false when it could not.
template <class Visitor> bool VisitFields(Visitor& v)
{
    if (!v.HeaderWord() || !v.SessionWord())
        return false;
    if (HasTick(v.Header()) && !v.Tick())
        return false;
    return v.Payload(SizeOf(v.Header()));
}

class Writer
{
public:
    Writer(SmartFile& file, float baseTime, const Event& event) : mFile(file), mBase(baseTime), mEvent(event) {}

    uint32_t Header() const { return mEvent.mHeader; }
    bool HeaderWord() { return WriteWord(mFile, mEvent.mHeader); }
    bool SessionWord() { return WriteWord(mFile, mEvent.mSession); }
    bool Tick()
    {
        // An event 0.01 s after the base gives 59.88 ticks, stored as 60 and read back as 0.01002
        // s. The clamp below keeps the rounded value within the byte when the assertion does not
        // stop an event outside the slice.
        const double ticks = (static_cast<double>(mEvent.mTime) - static_cast<double>(mBase)) * kTicksPerSecond;
        // clang-format off
        DIALOG_ASSERT(( ticks >= 0.0 ) && ( ticks < 255.0 ) && "unsupported tick difference when writing event");
        // clang-format on
        const uint8_t tick = static_cast<uint8_t>(std::clamp(std::nearbyint(ticks), 0.0, 255.0));
        return mFile.Write(&tick, 1) == 1;
    }
    bool Payload(int32_t size) { return size == 0 || mFile.Write(mEvent.mPayload, size) == size; }

private:
    SmartFile& mFile;
    float mBase;
    const Event& mEvent;
};

// Header, session and time wait in the reader until the payload is in; the payload itself goes
// straight into the event, so a short read can leave part of it overwritten.
class Reader
{
public:
    Reader(SmartFile& file, float baseTime, Event& event) : mFile(file), mTime(baseTime), mEvent(event) {}

    uint32_t Header() const { return mHeader; }
    bool HeaderWord() { return ReadWord(mFile, mHeader); }
    bool SessionWord() { return ReadWord(mFile, mSession); }
    bool Tick()
    {
        uint8_t tick = 0;
        if (mFile.Read(&tick, 1) != 1)
            return false;
        // Until this runs mTime is the base time, which is what an event without a tick keeps.
        mTime = static_cast<float>(tick) * kTickSeconds + mTime;
        return true;
    }
    bool Payload(int32_t size)
    {
        // The record holds kMaxPayload bytes; the encoding's ten bits of size allow more.
        if (size > Event::kMaxPayload)
            return false;
        if (size > 0 && mFile.Read(mEvent.mPayload, size) != size)
            return false;
        mEvent.mHeader = mHeader;
        mEvent.mSession = mSession;
        mEvent.mTime = mTime;
        return true;
    }

private:
    SmartFile& mFile;
    float mTime;
    Event& mEvent;
    uint32_t mHeader = 0;
    uint32_t mSession = 0;
};

class Skipper
{
public:
    explicit Skipper(SmartFile& file) : mFile(file) {}

    uint32_t Header() const { return mHeader; }
    bool HeaderWord()
    {
        if (!ReadWord(mFile, mHeader))
            return false;
        // Any other class is no event of a replay: the file is damaged.
        const int32_t eventClass = ClassOf(mHeader);
        return eventClass >= ECLASS_LOC && eventClass < ECLASS_MAXIMUM;
    }
    bool SessionWord()
    {
        uint32_t session = 0;
        return ReadWord(mFile, session);
    }
    bool Tick() { return Skip(1); }
    bool Payload(int32_t size) { return size <= Event::kMaxPayload && (size == 0 || Skip(size)); }

    // The last skip's answer, or 0 for an event with neither tick nor payload.
    int32_t Result() const { return mResult; }
    int32_t Skipped() const { return mSkipped; }

private:
    bool Skip(int32_t count)
    {
        mResult = mFile.Skip(count);
        // Counted before the answer is checked, so a failed skip still adds the bytes it asked
        // for.
        mSkipped += count;
        return mResult >= 0;
    }

    SmartFile& mFile;
    uint32_t mHeader = 0;
    int32_t mResult = 0;
    // The two words, then what was skipped.
    int32_t mSkipped = 8;
};

} // namespace

bool HasTick(uint32_t header)
{
    return ClassOf(header) == ECLASS_LOC && ((header >> 18) & 63) == ETYPE_ZIPLOC;
}

// Must agree with VisitFields: 40 payload bytes make 48, or 49 with the tick.
int32_t EncodedSize(const Event& event)
{
    return 8 + (HasTick(event.mHeader) ? 1 : 0) + event.GetSize();
}

bool WriteEvent(SmartFile& file, float baseTime, const Event& event)
{
    Writer writer(file, baseTime, event);
    return VisitFields(writer);
}

bool ReadEvent(SmartFile& file, float baseTime, Event& event)
{
    Reader reader(file, baseTime, event);
    return VisitFields(reader);
}

int32_t SkipEvent(SmartFile& file, int32_t* encodedSize)
{
    Skipper skipper(file);
    const bool skipped = VisitFields(skipper);
    if (encodedSize != nullptr)
        *encodedSize = skipper.Skipped();
    return skipped ? skipper.Result() : -1;
}

} // namespace EventSerializer
} // namespace qorv
