// The sound system's per-frame service with a full pool of looped voices, and a voice request
// on a pool where every voice is held and none can be taken, on the recording output.
#include "app/audio/TonkSound.h"
#include "app/audio/TonkSystem.h"
#include "app/audio/WavFile.h"
#include "platform/AudioRecorder.h"
#include "BenchFolder.h"

#include <benchmark/benchmark.h>

#include <fstream>

#include <memory>
#include <vector>

namespace
{

using qorv::TonkSound;
using qorv::TonkSystem;

// Sixty-four sounds playing one generated wave on a system of 64 voices, so the constructor leaves
// one sound for each voice. The mode goes to every sound alike; folder is initialised before the
// constructor's body writes into it.
struct SoundPool
{
    explicit SoundPool(int32_t mode)
    {
        auto recorder = std::make_unique<qorv::AudioRecorder>();
        // Set while the recorder is still held here, as UseOutput takes it over by move just
        // below.
        recorder->SetRecording(false);
        // 2205 samples at 22050 Hz are 0.1 s of sound, all at the constant level 100.
        const std::vector<uint8_t> wave = qorv::MakeWavImage(1, 16, 22050, std::vector<int16_t>(2205, 100));
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before the first Load needs it.
        std::ofstream(folder + "/bench.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
        system.SetStreamThread(false);
        system.UseOutput(std::move(recorder));
        system.Startup(nullptr);
        system.SetMasterVolume(1.0f);
        system.SetVoiceCount(64);
        system.AddSearchPath((folder + "/").c_str());
        const qorv::StreamFileEntry entry("bench");
        for (int32_t i = 0; i < 64; ++i)
        {
            sounds.emplace_back(system.CreateSound(&entry, mode, 0));
            sounds.back()->Load();
            const float position[3] = {static_cast<float>(i), 0.0f, 0.0f};
            const float velocity[3] = {0.0f, 0.0f, -10.0f};
            sounds.back()->Play(0, position, velocity, 1.0f, 1.0f, 1);
        }
    }
    ~SoundPool()
    {
        // The sounds came from this system, so they are destroyed while it is still running, ahead
        // of Shutdown.
        sounds.clear();
        system.Shutdown();
    }

    std::string folder = BenchFolder("sound");
    TonkSystem system;
    std::vector<std::unique_ptr<TonkSound>> sounds;
};

void BM_SoundSystemUpdate64Looped(benchmark::State& state)
{
    SoundPool pool(TonkSound::kModeLooped);
    for (auto _ : state)
        pool.system.Update();
}
BENCHMARK(BM_SoundSystemUpdate64Looped);

void BM_SoundSystemAllocateOnFullPool(benchmark::State& state)
{
    SoundPool pool(0);
    // The loop makes no Update call, so only the request itself is timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(pool.system.AllocateVoice(0, 1000.0f, false));
}
BENCHMARK(BM_SoundSystemAllocateOnFullPool);

} // namespace
