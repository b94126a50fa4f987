// A ghost lap file (".ta") for the time-trial pages' tests: half a second of the recorder's
// synthetic session saved with a lap record of the given driver, car, level, aids and lap time
// (weather 2), recorded on the given track or the current one. "Track File" is as before
// afterwards.
#pragma once

#include "app/player/PlayerFile.h"
#include "app/replay/HotLapRecord.h"
#include "app/slots/Slot.h"
#include "app/support/ReplayRecording.h"
#include "engine/util/StringUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace test
{

struct GhostLap
{
    const char* driver;
    const char* car;
    float time;
    int32_t level = 0;
    const char* track = nullptr; // null: the current "Track File"
    int32_t aids[qorv::HotLapRecord::kNumAids] = {};
};

// Writes the lap to path; workFolder holds the recording's own files.
inline void WriteGhostLap(const std::string& workFolder, const std::string& path, const GhostLap& lap)
{
    const std::string current = qorv::gPlrFile.SCENE_file.Get().c_str();
    {
        ReplayRecording recording(workFolder, qorv::REPLAY_KIND_GHOST);
        qorv::gPlrFile.SCENE_file.Set(lap.track != nullptr ? lap.track : current.c_str());
        EXPECT_TRUE(recording.Start(path));
        recording.Run(0.5f);
        qorv::HotLapRecord& record = recording.impl->mHotLap;
        ::CopyOut(record.mDriverName, sizeof record.mDriverName, lap.driver);
        ::CopyOut(record.mVehicleName, sizeof record.mVehicleName, lap.car != nullptr ? lap.car : "");
        record.mDifficulty = lap.level;
        record.mWeather = 2;
        std::memcpy(record.mAidLevels, lap.aids, sizeof record.mAidLevels);
        qorv::gSlots[0].mScore.SetSectorValue(0, lap.time);
        EXPECT_TRUE(recording.impl->SaveReplay(true, nullptr));
    }
    qorv::gPlrFile.SCENE_file.Set(current.c_str());
}

} // namespace test
