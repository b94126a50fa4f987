/*
 * Builds the cars' sounds as signals of doubles, with one helper for each kind of source, and
 * appends them to the caller's list as wave images under one folder. Time in the helpers is the
 * sample index over kSoundRate, and each sound that draws noise has its own seed, so a rebuild
 * gives the same signal. Engine and chord tones fill their length with whole cycles, while
 * filtered noise fades out at both ends. Levels may add up past 1, because Wave clamps the sum.
 */
#include "tools/soundgen/CarSounds.h"

#include "tools/soundgen/SoundSynth.h"

#include <cmath>
#include <string>

namespace soundgen
{

namespace
{

// Loops are 0.15 s: a whole number of cycles of each engine's firing frequency.
constexpr double kCarLoopSeconds = 0.15;

size_t CarSamples(double seconds)
{
    // The cast drops the fraction: 0.15 s is 3307.5 samples and gives 3307, while 0.2 s gives
    // 4410.
    return static_cast<size_t>(seconds * kSoundRate);
}

// The firing frequency's harmonics with the given levels, looping cleanly.
std::vector<double> EngineLoop(double rpm, const std::vector<double>& levels, double rasp, uint32_t seed)
{
    // A loop holds rpm / 200 firing cycles, so a new speed has to be a multiple of 200 to join:
    // 600 gives 20 Hz and 3 cycles, 800 gives 4, 1200 gives 6.
    const double firing = rpm / 60.0 * 2.0;
    SoundNoise noise(seed);
    std::vector<double> out(CarSamples(kCarLoopSeconds));
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kSoundRate;
        double v = 0.0;
        // Entry h sets harmonic h + 1 and a 0.0 leaves that one out: the coast lists sound only
        // harmonics 1, 3 and 5.
        for (size_t h = 0; h < levels.size(); ++h)
            v += levels[h] * std::sin(kSoundTau * firing * static_cast<double>(h + 1) * t);
        // The rasp follows the firing pulse, so the loop joins without a click.
        const double pulse = 0.5 + 0.5 * std::cos(kSoundTau * firing * t);
        out[i] = 0.6 * v + rasp * pulse * noise.Next();
    }
    return out;
}

// Noise through a one-pole low pass (smoothing 0..1), at a steady level, ends faded to join.
std::vector<double> NoiseLoop(uint32_t seed, double seconds, double smoothing, double level)
{
    SoundNoise noise(seed);
    std::vector<double> out(CarSamples(seconds));
    double filtered = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kSoundRate;
        // Each sample moves this fraction of the way to the new noise value, so a small smoothing
        // is quieter as well as duller: 0.02 leaves about a tenth of the noise's strength.
        filtered += (noise.Next() - filtered) * smoothing;
        // A 10 ms ramp at each end: 0 at the first sample, 0.5 at 5 ms. A sound shorter than 20 ms
        // would not reach its full level.
        const double edge = std::min({1.0, t / 0.01, (seconds - t) / 0.01});
        out[i] = level * edge * filtered;
    }
    return out;
}

// Noise with a tone through it (skids, scrape, squeal).
std::vector<double> ToneNoise(uint32_t seed, double seconds, double hertz, double tone, double smoothing)
{
    std::vector<double> out = NoiseLoop(seed, seconds, smoothing, 0.6);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kSoundRate;
        // The noise is already faded by NoiseLoop, so the tone needs the same ramp of its own.
        // With the noise held to 0.6, a tone of up to 0.4 keeps the sum within 1.
        const double edge = std::min({1.0, t / 0.01, (seconds - t) / 0.01});
        out[i] += tone * edge * std::sin(kSoundTau * hertz * t);
    }
    return out;
}

// A decaying knock: a low tone and a burst of noise (shifts, hits, backfires, chips).
std::vector<double> Knock(uint32_t seed, double seconds, double hertz, double noiseLevel, double decay)
{
    SoundNoise noise(seed);
    std::vector<double> out(CarSamples(seconds));
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kSoundRate;
        // The 2 ms rise avoids a click at the start. There is no release, so decay times seconds
        // sets how far the end has fallen: 60 * 0.1 = 6 leaves about 0.0025.
        const double envelope = std::min(1.0, t / 0.002) * std::exp(-t * decay);
        out[i] = envelope * (0.6 * std::sin(kSoundTau * hertz * t) + noiseLevel * noise.Next());
    }
    return out;
}

// Two steady tones (horn).
std::vector<double> Chord(double a, double b, double seconds)
{
    std::vector<double> out(CarSamples(seconds));
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kSoundRate;
        // With no envelope, both tones must complete whole cycles in the given time: in 0.2 s, 900
        // Hz makes 180 and 500 Hz makes 100.
        out[i] = 0.4 * std::sin(kSoundTau * a * t) + 0.3 * std::sin(kSoundTau * b * t);
    }
    return out;
}

} // namespace

void AddCarSounds(std::vector<SampleSound>& out)
{
    const std::string cars = "GameData/Sounds/Cars/";
    auto add = [&out, &cars](const char* name, const std::vector<double>& signal)
    { out.push_back({cars + name + ".wav", Wave(signal)}); };
    add("coast_low", EngineLoop(kLowEngineRPM, {0.5, 0.0, 0.25, 0.0, 0.1}, 0.05, 201));
    add("coast_high", EngineLoop(kHighEngineRPM, {0.5, 0.0, 0.25, 0.0, 0.1}, 0.05, 202));
    add("power_low", EngineLoop(kLowEngineRPM, {0.5, 0.35, 0.25, 0.2, 0.15, 0.1}, 0.2, 203));
    add("power_high", EngineLoop(kHighEngineRPM, {0.5, 0.35, 0.25, 0.2, 0.15, 0.1}, 0.2, 204));
    add("free_low", EngineLoop(kLowEngineRPM, {0.6, 0.2, 0.1}, 0.1, 205));
    add("free_high", EngineLoop(kHighEngineRPM, {0.6, 0.2, 0.1}, 0.1, 206));
    // The whine at its reference speed (8192 rpm), 0.2 s of whole cycles.
    add("tranny_whine", Chord(900.0, 1800.0, 0.2));
    add("brakes_low", ToneNoise(211, 0.2, 1800.0, 0.3, 0.3));
    add("brakes_high", ToneNoise(212, 0.2, 3300.0, 0.3, 0.5));
    add("wind", NoiseLoop(221, 0.2, 0.05, 0.8));
    add("rain", NoiseLoop(222, 0.2, 0.6, 0.5));
    add("road_dry", NoiseLoop(231, 0.2, 0.02, 0.9));
    add("road_wet", NoiseLoop(232, 0.2, 0.3, 0.6));
    add("road_grass", NoiseLoop(233, 0.2, 0.1, 0.6));
    add("road_dirt", NoiseLoop(234, 0.2, 0.15, 0.7));
    add("road_gravel", NoiseLoop(235, 0.2, 0.5, 0.7));
    add("road_rumble", EngineLoop(1200.0, {0.8, 0.3}, 0.1, 236));
    add("skid_dry", ToneNoise(241, 0.2, 700.0, 0.4, 0.4));
    add("skid_wet", ToneNoise(242, 0.2, 400.0, 0.1, 0.6));
    add("skid_soft", NoiseLoop(243, 0.2, 0.2, 0.7));
    add("scrub", ToneNoise(244, 0.2, 500.0, 0.2, 0.2));
    add("scrape", ToneNoise(245, 0.2, 1500.0, 0.2, 0.8));
    add("shift_up", Knock(251, 0.1, 180.0, 0.3, 60.0));
    add("shift_down", Knock(252, 0.1, 140.0, 0.3, 50.0));
    add("backfire", Knock(253, 0.15, 60.0, 0.9, 30.0));
    add("splutter", EngineLoop(800.0, {0.4, 0.2}, 0.6, 254));
    add("hit_wall", Knock(261, 0.25, 70.0, 0.8, 15.0));
    add("hit_car", Knock(262, 0.2, 110.0, 0.6, 20.0));
    add("hit_cone", Knock(263, 0.12, 300.0, 0.3, 40.0));
    add("starter", EngineLoop(600.0, {0.5, 0.3, 0.2}, 0.2, 271));
    add("horn", Chord(400.0, 500.0, 0.2));
    // 233.3 Hz is the firing frequency at kHighEngineRPM.
    add("rev_limit", Knock(272, 0.08, 233.3, 0.5, 40.0));
    add("stone_chip", Knock(273, 0.05, 2500.0, 0.4, 120.0));
    // A noise level of 0.0 leaves the bare tone, so this seed has no effect.
    add("limiter_toggle", Knock(274, 0.06, 1000.0, 0.0, 60.0));
}

} // namespace soundgen
