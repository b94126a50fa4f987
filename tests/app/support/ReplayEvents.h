// Events and files for the replay's tests: an event of any class with a recognisable payload,
// and a memory file to write slices into and read them back from.
#pragma once

#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "engine/util/SmartFile.h"

#include <cstdint>
#include <string>

namespace test
{

// An event of that class, type, payload size, owner and time, session word 5, payload bytes
// 1, 8, 15, ...
inline qorv::Event MakeEvent(int32_t eventClass, int32_t type, int32_t size, int32_t owner, float time)
{
    qorv::Event e;
    e.Set(eventClass, type, size, owner, time, qorv::ESEND_NORMAL);
    e.mSession = 5;
    for (int32_t i = 0; i < size; ++i)
        e.mPayload[i] = static_cast<uint8_t>(i * 7 + 1);
    return e;
}

// The other events of a frame (0-based, 60 a second) of a session with perSecond of them a
// second: effects, sounds, race control and pit work in turn, their owners among the first
// owners slots; posted counts the events posted so far.
inline void PostOtherEvents(qorv::EventQueue& queue, int32_t frame, int32_t perSecond, int32_t owners, float time,
                            int32_t& posted)
{
    static constexpr int32_t kClasses[] = {qorv::ECLASS_EFFECT, qorv::ECLASS_SOUND, qorv::ECLASS_SYS, qorv::ECLASS_PIT};
    for (; posted * 60 < (frame + 1) * perSecond; ++posted)
        *queue.Alloc() = MakeEvent(kClasses[posted % 4], 2, 12, posted % owners, time);
}

// A scratch memory file of that name, closed at the end.
class SliceFile
{
public:
    explicit SliceFile(const char* name = "?|slices.tmp") { mOpen = mFile.ScratchOpen(name); }
    ~SliceFile() { mFile.Close(); }
    SliceFile(const SliceFile&) = delete;
    SliceFile& operator=(const SliceFile&) = delete;

    bool IsOpen() const { return mOpen; }
    SmartFile& File() { return mFile; }
    // Writes bytes and goes back to the start.
    void Write(const std::string& bytes)
    {
        mFile.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        mFile.Rewind();
    }

private:
    SmartFile mFile;
    bool mOpen = false;
};

} // namespace test
