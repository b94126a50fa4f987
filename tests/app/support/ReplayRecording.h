// A short recording of the recorder's synthetic session, for the tests of replay files: the
// player's car on a straight and one round a circle, recorded at fidelity 2 from 100 s of
// simulated time, with the profile, the session and the time of day a header takes set to fixed
// values (and put back afterwards). Its replay file is the golden two-car fixture.
#pragma once

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/replay/ReplaySlotTable.h"
#include "app/slots/EventQueue.h"
#include "app/support/FakeReplaySlots.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/SmartFile.h"
#include "platform/LocalClock.h"
#include "support/SteppedCounter.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace test
{

class ReplayRecording
{
public:
    // The temporary file goes to replayFolder; kind 1 records a ghost of the player's car. The
    // recording is made in an implementation of its own, or in target (the replay manager's).
    explicit ReplayRecording(const std::string& replayFolder, int32_t kind = qorv::REPLAY_KIND_REPLAY,
                             qorv::ReplayFileImpl* target = nullptr)
        : impl(target != nullptr ? target : mOwn.get())
    {
        using namespace qorv;
        mOldFolder = gConfig.GetFolder(CONFIG_REPLAYDIR);
        gConfig.SetFolder(CONFIG_REPLAYDIR, replayFolder.c_str());
        gPlrFile.SCENE_file.Set("GameData\\Locations\\Eastmoor\\2006_Eastmoor.trk");
        gPlrFile.SCENE_ai_database_file.Set("GameData\\Locations\\Eastmoor\\2006_Eastmoor.AIW");
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
        gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(2);
        mOldSession = gGameState.mSession;
        gGameState.mSession = GSESS_RACE1;
        mOldTimeOfDay = gSteward.mStartTimeOfDay;
        gSteward.mStartTimeOfDay = 52200.0f;
        impl->mKind = kind;
        if (kind == REPLAY_KIND_GHOST)
            impl->mSizeSetting = 0;
        impl->SetFrameCounter(counter);
        impl->SetSlotTable(slots);
        FakeReplaySlots::Car& line = slots.Add(CONTROL_PLAYER);
        line.velocity = {30.0f, 0.0f, 0.0f};
        line.throttle = 1.0f;
        FakeReplaySlots::Car& circle = slots.Add();
        circle.velocity = {20.0f, 0.0f, 0.0f};
        circle.circleRadius = 50.0f;
        circle.drivers[1] = "";
        slots.MoveTo(now);
    }
    ~ReplayRecording()
    {
        using namespace qorv;
        impl->SaveReplay(false, nullptr);
        impl->DeleteTempFile();
        impl->SetSlotTable(qorv::GameSlotTable());
        impl->SetFrameCounter(SystemHiResCounter());
        impl->mKind = qorv::REPLAY_KIND_REPLAY;
        impl->mSizeSetting = qorv::ReplayFileImpl::kMaxSizeSetting;
        gConfig.SetFolder(CONFIG_REPLAYDIR, mOldFolder.c_str());
        gGameState.mSession = mOldSession;
        gSteward.mStartTimeOfDay = mOldTimeOfDay;
        gPlrFile.SCENE_file.Reset();
        gPlrFile.SCENE_ai_database_file.Reset();
        gPlrFile.GAMEOPT_settings_type.Reset();
        gPlrFile.RACECOND_weather[SETTING_CURRENT].Reset();
    }
    ReplayRecording(const ReplayRecording&) = delete;
    ReplayRecording& operator=(const ReplayRecording&) = delete;

    // A recording for the replay file target, at fidelity 2.
    bool Start(const std::string& target)
    {
        if (!impl->Open(target.c_str(), true))
            return false;
        impl->Reset();
        impl->SetFidelity(2);
        return true;
    }
    // Frames of 1/60 s, simulated and real, until seconds more have passed.
    void Run(float seconds) { Run(seconds, nullptr); }
    // The same with the other events of each frame: post fills the frame's queue, given the
    // frame's time, before the frame is recorded.
    void Run(float seconds, const std::function<void(qorv::EventQueue&, float)>& post)
    {
        const float frame = 1.0f / 60.0f;
        const float end = now + seconds - frame * 0.5f;
        while (now < end)
        {
            counter.AdvanceSeconds(frame);
            now += frame;
            slots.MoveTo(now);
            if (post)
            {
                mQueue->Clear();
                post(*mQueue, now);
            }
            impl->RecordFrame(post ? mQueue.get() : nullptr, &slots, now, false);
        }
    }
    // Bookmarks named as the replay controls name them, in time order.
    void AddBookmark(float time, const char* name)
    {
        qorv::Bookmark bookmark;
        bookmark.mTime = time;
        std::strncpy(bookmark.mName, name, qorv::Bookmark::kMaxName);
        impl->mBookmarks.push_back(bookmark);
    }

private:
    std::unique_ptr<qorv::ReplayFileImpl> mOwn = std::make_unique<qorv::ReplayFileImpl>();
    std::unique_ptr<qorv::EventQueue> mQueue = std::make_unique<qorv::EventQueue>();

public:
    SteppedCounter counter;
    FakeReplaySlots slots;
    qorv::ReplayFileImpl* impl;
    float now = 100.0f;

private:
    std::string mOldFolder;
    int32_t mOldSession = 0;
    float mOldTimeOfDay = 0.0f;
};

// Where the fields of a replay's header (kind 0, version 1.05) lie, found by walking its
// layout.
struct ReplayHeaderLayout
{
    explicit ReplayHeaderLayout(const std::string& bytes)
    {
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        size_t at = 8;
        sceneLength = at;
        at += 4 + static_cast<size_t>(GetInt(data, at));
        at += 4 + static_cast<size_t>(GetInt(data, at));
        settings = at + 1 + 1 + 4;
        at = settings + 1 + 4;
        participantCount = at;
        const int32_t participants = GetInt(data, at);
        at += 4;
        firstDriverName = at + 1;
        for (int32_t p = 0; p < participants; ++p)
        {
            at += 1;
            at += 1 + data[at];
            at += 1 + data[at];
            at += 2 * 64 + 8;
        }
        bookmarkCount = at;
        const int32_t bookmarks = data[at];
        at += 1;
        firstBookmarkName = at + 4;
        for (int32_t b = 0; b < bookmarks; ++b)
            at += 4 + 1 + data[at + 4];
        sliceCount = at;
        eventCount = at + 4;
        slices = at + 12;
        firstEvent = slices + 6;
    }

    size_t sceneLength = 0;
    size_t settings = 0;
    size_t participantCount = 0;
    size_t firstDriverName = 0;
    size_t bookmarkCount = 0;
    size_t firstBookmarkName = 0;
    size_t sliceCount = 0;
    size_t eventCount = 0;
    // Where the first slice begins: the header's size.
    size_t slices = 0;
    size_t firstEvent = 0;
};

// The calendar time of the replay names in the tests: 22 October 2006, 15:30.
inline platform::LocalDateTime ReplayNamingTime()
{
    platform::LocalDateTime time;
    time.year = 2006;
    time.month = 10;
    time.day = 22;
    time.hour = 15;
    time.minute = 30;
    return time;
}

// The data of a replay file as a smart file reads it (a compressed file unpacked).
inline std::string ReadReplayBytes(const std::string& name)
{
    SmartFile file;
    std::string bytes;
    if (!file.ReadOpen(name.c_str(), SFMODE_BINARY))
        return bytes;
    char block[4096];
    for (int32_t got = 0; (got = file.Read(block, sizeof block)) > 0;)
        bytes.append(block, static_cast<size_t>(got));
    return bytes;
}

// Writes bytes as a whole memory or disk file of that name.
inline bool WriteReplayBytes(const std::string& name, const std::string& bytes)
{
    SmartFile file;
    if (!file.ScratchOpen(name.c_str()))
        return false;
    const bool written =
        file.Write(bytes.data(), static_cast<int32_t>(bytes.size())) == static_cast<int32_t>(bytes.size());
    return file.Close() && written;
}

} // namespace test
