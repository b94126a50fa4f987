// Saving and opening replay files (bench/README.md has the figures).
//
// BM_SaveAndOpen60Minutes20Cars: sixty simulated minutes of 20 cars (on circles and straights)
// at fidelity 3, the profile's default, with 50 other events a second, recorded into the
// temporary file on disk (not timed). Timed: the save as a session's end makes it (every
// owner thinned, the ring written to the temporary file, the header and the slices written as a
// gzip-9 replay file) and the opening as a playback makes it (the replay unpacked into the
// temporary file, its header read and its slices indexed). The reference, in the same run and
// after each of them: a plain copy of the replay's bytes, unpacked, from one file into another;
// and, to show where a save's time goes, the same bytes compressed alone at gzip levels 9 and
// 7. The sizes give the replay's bytes per car and hour.
//
// Times are wall time (the writes' waits included), so a machine busy with other work shows in
// them: the ratios in the same run are what to compare.
#include "app/core/Config.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/slots/EventQueue.h"
#include "app/support/FakeReplaySlots.h"
#include "app/support/ReplayEvents.h"
#include "bench/BenchFolder.h"
#include "bench/FreshGame.h"
#include "support/SteppedCounter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

using namespace qorv;

using Clock = std::chrono::steady_clock;

constexpr int32_t kCars = 20;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int32_t kMinutes = 60;
constexpr int32_t kFrames = 60 * 60 * kMinutes;
constexpr int32_t kOtherEventsPer60Frames = 50;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// A copy of a file's data into another, plain or compressed.
void Copy(const std::string& from, const std::string& to, int32_t compression = SFCOMPRESS_OFF)
{
    static char block[1 << 16];
    SmartFile in;
    SmartFile out;
    in.ReadOpen(from.c_str(), SFMODE_BINARY);
    out.WriteOpen(to.c_str(), compression, SFMODE_BINARY, true, true);
    for (int32_t got = 0; (got = in.Read(block, sizeof block)) > 0;)
        out.Write(block, got);
    out.Close();
}

class SixtyMinutes
{
public:
    SixtyMinutes()
    {
        slots.AddMixedField(kCars);
        impl->SetFrameCounter(counter);
        impl->SetSlotTable(slots);
    }
    ~SixtyMinutes() { impl->SetFrameCounter(SystemHiResCounter()); }

    // Records the hour into the temporary file, for the replay file name.
    void Record(const std::string& name)
    {
        impl->Open(name.c_str(), true);
        impl->Reset();
        impl->SetFidelity(3);
        int32_t posted = 0;
        for (int32_t frame = 0; frame < kFrames; ++frame)
        {
            counter.AdvanceSeconds(kFrame);
            now += kFrame;
            slots.MoveTo(now);
            test::PostOtherEvents(*queue, frame, kOtherEventsPer60Frames, kCars, now, posted);
            impl->RecordFrame(queue.get(), &slots, now, false);
            queue->Clear();
        }
    }

    test::SteppedCounter counter;
    test::FakeReplaySlots slots;
    std::unique_ptr<ReplayFileImpl> impl = std::make_unique<ReplayFileImpl>();
    std::unique_ptr<EventQueue> queue = std::make_unique<EventQueue>();
    float now = 0.0f;
};

void BM_SaveAndOpen60Minutes20Cars(benchmark::State& state)
{
    FreshGame();
    const std::string folder = BenchFolder("replayfiles");
    gConfig.SetFolder(CONFIG_REPLAYDIR, folder.c_str());
    const std::string name = folder + "/Hour.Vcr";
    const std::string plain = folder + "/Hour.plain";
    const std::string copy = folder + "/Hour.copy";
    SixtyMinutes session;
    for (auto _ : state)
    {
        session.Record(name);
        const Clock::time_point saveStart = Clock::now();
        const bool saved = session.impl->SaveReplay(true, nullptr);
        const double save = Seconds(Clock::now() - saveStart);

        // The replay's bytes unpacked, the reference's source.
        Copy(name, plain);
        const Clock::time_point copyStart = Clock::now();
        Copy(plain, copy);
        const double reference = Seconds(Clock::now() - copyStart);

        ReplayFileImpl played;
        const Clock::time_point openStart = Clock::now();
        SmartFile file;
        const bool opened = file.ReadOpen(name.c_str(), SFMODE_BINARY) && played.OpenCopyOf(file);
        const double open = Seconds(Clock::now() - openStart);
        file.Close();
        const size_t slices = played.mSlices.size();
        played.SaveReplay(false, nullptr);

        const Clock::time_point againStart = Clock::now();
        Copy(plain, copy);
        const double referenceAgain = Seconds(Clock::now() - againStart);

        // Where the save's time goes: the same bytes compressed alone, at the save's level and
        // at the next lower one.
        const Clock::time_point nineStart = Clock::now();
        Copy(plain, copy, SFCOMPRESS_LEVEL9);
        const double gzipNine = Seconds(Clock::now() - nineStart);
        const Clock::time_point sevenStart = Clock::now();
        Copy(plain, copy, SFCOMPRESS_LEVEL7);
        const double gzipSeven = Seconds(Clock::now() - sevenStart);

        if (!saved || !opened)
        {
            state.SkipWithError("the replay was not saved or not opened");
            return;
        }
        const double carHours = kCars * (kMinutes / 60.0);
        state.SetIterationTime(save);
        state.counters["save s"] = save;
        state.counters["open s"] = open;
        state.counters["plain copy s"] = reference;
        state.counters["plain copy s (2nd)"] = referenceAgain;
        state.counters["save / copy"] = save / reference;
        state.counters["open / copy"] = open / referenceAgain;
        state.counters["slices"] = static_cast<double>(slices);
        state.counters["gzip-9 of the bytes s"] = gzipNine;
        state.counters["gzip-7 of the bytes s"] = gzipSeven;
        state.counters["MB a car-hour (gzip-9)"] =
            static_cast<double>(std::filesystem::file_size(name)) / 1e6 / carHours;
        state.counters["MB a car-hour (plain)"] =
            static_cast<double>(std::filesystem::file_size(plain)) / 1e6 / carHours;
    }
}
BENCHMARK(BM_SaveAndOpen60Minutes20Cars)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
