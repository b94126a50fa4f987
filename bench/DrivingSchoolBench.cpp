// The replay side of the driving school and the time trial per frame: the pupil's query of the
// instructor's car shifted back by the lesson's offset, kept per played time, against the form
// that seeks to the shifted time and back at every query (the vehicle update asks once a
// physics tick, up to four times a frame), interleaved frame by frame in one run; and one frame
// of a time-trial ghost's playback.
//
// The recordings are the recorder's synthetic session of two cars (the test fixture's), five
// minutes at fidelity 2.
#include "app/core/SimClock.h"
#include "app/replay/DrivingSchoolInstructor.h"
#include "app/replay/TimeTrial.h"
#include "app/support/ReplayRecording.h"
#include "bench/BenchFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace
{

using namespace qorv;
using Clock = std::chrono::steady_clock;

constexpr float kMinutes = 5.0f;
constexpr int32_t kQueriesAFrame = 4;
constexpr double kFrame = 1.0 / 60.0;
constexpr float kOffset = 4.0f;

std::string Record(int32_t kind, const char* name)
{
    const std::string folder = BenchFolder(name);
    test::ReplayRecording recording(folder, kind);
    const std::string file = folder + "/" + name;
    recording.Start(file);
    recording.Run(60.0f * kMinutes);
    recording.impl->SaveReplay(true, nullptr);
    return file;
}

void BM_SchoolShiftedQuery(benchmark::State& state)
{
    const std::string lesson = Record(REPLAY_KIND_INSTRUCTOR, "Lesson.DSI");
    auto instructor = std::make_unique<DrivingSchoolInstructor>();
    gSimClock.mFrameStep = kFrame;
    double cached = 0.0;
    double seeking = 0.0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        if (!instructor->LoadFile(lesson.c_str(), kOffset, 0))
        {
            state.SkipWithError("the lesson does not load");
            break;
        }
        ReplayFile& file = instructor->mFile;
        while (file.GetET() < file.GetWindowEnd())
        {
            instructor->UpdatePlayback();
            Event event;
            auto begin = Clock::now();
            for (int32_t q = 0; q < kQueriesAFrame; ++q)
                benchmark::DoNotOptimize(instructor->GetShiftedLocation(kOffset, event));
            cached += std::chrono::duration<double>(Clock::now() - begin).count();
            // The same queries seeking there and back each time.
            const float et = file.GetET();
            const float lastET = file.GetLastET();
            begin = Clock::now();
            for (int32_t q = 0; q < kQueriesAFrame; ++q)
            {
                instructor->SetTime(et - kOffset, (et - kOffset) - (et - lastET));
                benchmark::DoNotOptimize(
                    file.GetLocationAt(DrivingSchoolInstructor::kSlot, event, kNoPreviousTime));
                instructor->SetTime(et, lastET);
            }
            seeking += std::chrono::duration<double>(Clock::now() - begin).count();
            ++frames;
        }
        instructor->Unload();
        state.SetIterationTime(cached + seeking);
    }
    const double calls = static_cast<double>(frames) * kQueriesAFrame;
    state.counters["cached us a call"] = cached / calls * 1e6;
    state.counters["seeking us a call"] = seeking / calls * 1e6;
    state.counters["seeking / cached"] = seeking / cached;
    gSimClock.mFrameStep = 0.0;
}
BENCHMARK(BM_SchoolShiftedQuery)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_GhostPlaybackFrame(benchmark::State& state)
{
    const std::string ghost = Record(REPLAY_KIND_GHOST, "Ghost.ddg");
    // The recording's scene stays the profile's while the ghost plays.
    test::ReplayRecording scene(BenchFolder("scene"), REPLAY_KIND_GHOST);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_TIMETRIAL);
    if (!gReplayAux.LoadExistingFile(ghost.c_str()))
    {
        state.SkipWithError("the ghost does not load");
        return;
    }
    gSimClock.mFrameStep = kFrame;
    for (auto _ : state)
        gReplayAux.UpdateGhostPlayback();
    gReplayAux.Post();
    gSimClock.mFrameStep = 0.0;
}
BENCHMARK(BM_GhostPlaybackFrame)->Unit(benchmark::kMicrosecond);

} // namespace
