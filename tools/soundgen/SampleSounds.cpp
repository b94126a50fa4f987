/*
 * Synthesises the sample sounds in memory and writes them out as wave files. Small generators turn
 * notes or seeded noise into signals of doubles, Wave turns each signal into bytes, and
 * MakeSampleSounds pairs those bytes with a path relative to the content folder, adding the cars'
 * sounds last. WriteSampleSounds then creates the folders and writes the list in order. The
 * generators share no state: each makes its own noise source from its seed, so adding or moving
 * one sound leaves the others' signals unchanged.
 */
#include "tools/soundgen/SampleSounds.h"

#include "tools/soundgen/CarSounds.h"
#include "tools/soundgen/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace soundgen
{

namespace
{

// Kept an aggregate so that tunes can be written as brace lists of pitch and length.
struct Note
{
    double hertz;
    double seconds;
};

std::vector<double> Silence(double seconds)
{
    return std::vector<double>(static_cast<size_t>(seconds * kSoundRate), 0.0);
}

// Notes with a short attack and release, each a sine with its octave.
std::vector<double> Melody(const std::vector<Note>& notes, double level)
{
    std::vector<double> out;
    for (const Note& note : notes)
    {
        // Each note is cut to whole samples separately, so a melody can run a few samples shorter
        // than the sum of its lengths.
        const size_t count = static_cast<size_t>(note.seconds * kSoundRate);
        for (size_t i = 0; i < count; ++i)
        {
            const double t = static_cast<double>(i) / kSoundRate;
            // A 10 ms attack and a 50 ms release. Time restarts with each note, so the envelope
            // has to begin at zero and fall close to it to hide the join. A note needs at least 60
            // ms to reach full level; the 0.08 s bleep holds it from 10 to 30 ms.
            const double envelope = std::min({1.0, t / 0.01, (note.seconds - t) / 0.05});
            out.push_back(level * envelope *
                          (0.8 * std::sin(kSoundTau * note.hertz * t) + 0.2 * std::sin(kSoundTau * 2.0 * note.hertz * t)));
        }
    }
    return out;
}

// Low-passed noise, swelling and fading (a crowd murmur, a thunder clap).
std::vector<double> Rumble(uint32_t seed, double seconds, double smoothing, double level, double attack)
{
    SoundNoise noise(seed);
    const size_t count = static_cast<size_t>(seconds * kSoundRate);
    std::vector<double> out(count);
    double filtered = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kSoundRate;
        filtered += (noise.Next() - filtered) * smoothing;
        // The decay is scaled to the length, so whatever the duration the end has fallen to e^-2,
        // about 0.14 of the level. The attack must be above zero, since the first sample would
        // otherwise divide zero by zero.
        const double envelope = std::min(1.0, t / attack) * std::exp(-t * 2.0 / seconds);
        out[i] = level * envelope * filtered;
    }
    return out;
}

// Pit ambience: a steady murmur with regular tool clicks.
std::vector<double> PitAmbience(uint32_t seed, double clickHertz)
{
    SoundNoise noise(seed);
    std::vector<double> out = Silence(1.5);
    double filtered = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kSoundRate;
        filtered += (noise.Next() - filtered) * 0.05;
        const double phase = std::fmod(t * clickHertz, 1.0);
        // A click fills the first hundredth of each period and falls linearly to zero, so its
        // length follows the rate: at 3 Hz it lasts 3.3 ms and comes every third of a second, at 1
        // Hz it lasts 10 ms.
        const double click = phase < 0.01 ? std::sin(kSoundTau * 2000.0 * t) * (1.0 - phase / 0.01) : 0.0;
        out[i] = 0.5 * filtered + 0.3 * click;
    }
    return out;
}

// A pit-radio call: voice-like syllables through a faint crackle.
std::vector<double> RadioCall(uint32_t seed, const std::vector<Note>& syllables)
{
    // The envelopes drop to nothing between syllables, but the crackle added below runs through
    // the gaps, as on an open channel.
    std::vector<double> out = Melody(syllables, 0.35);
    SoundNoise noise(seed);
    for (double& value : out)
        value += 0.04 * noise.Next();
    return out;
}

// A crowd's murmur for a loop: band-limited noise under a slow swell, level at both ends.
std::vector<double> CrowdLoop(uint32_t seed, double seconds)
{
    SoundNoise noise(seed);
    const size_t count = static_cast<size_t>(seconds * kSoundRate);
    std::vector<double> out(count);
    double low = 0.0;
    double lower = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kSoundRate;
        low += (noise.Next() - low) * 0.25;
        // A second low pass follows the first, and their difference keeps the band between them,
        // without the deep rumble or the sharpest hiss.
        lower += (low - lower) * 0.25;
        // Two whole swells fit the loop, so the gain is 0.8 at both ends and moves between 0.6 and
        // 1.0. A fractional count would make the level jump at the join.
        const double swell = 0.8 + 0.2 * std::sin(kSoundTau * 2.0 * t / seconds);
        out[i] = 1.6 * swell * (low - lower);
    }
    return out;
}

// A horn's blast: two detuned square-ish tones with a short attack and release.
std::vector<double> Horn(double hertz, double seconds, double level)
{
    const size_t count = static_cast<size_t>(seconds * kSoundRate);
    std::vector<double> out(count);
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kSoundRate;
        const double envelope = std::min({1.0, t / 0.02, (seconds - t) / 0.05});
        // tanh flattens the sine's peaks at about 0.995, which gives the square-like edge. The
        // second tone lies about a major third above, 554 Hz over 440, and the division by 1.6
        // brings the sum of 1 + 0.6 back within level.
        const double tone = std::tanh(3.0 * std::sin(kSoundTau * hertz * t)) +
                            0.6 * std::tanh(3.0 * std::sin(kSoundTau * hertz * 1.26 * t));
        out[i] = level * envelope * tone / 1.6;
    }
    return out;
}

} // namespace

// Paths must stay relative, because WriteSampleSounds joins them to the content folder and an
// absolute one would replace it.
std::vector<SampleSound> MakeSampleSounds()
{
    const std::string sounds = "GameData/Sounds/";
    std::vector<SampleSound> out;
    out.push_back({"Music/Chicane Theme.wav",
                   Wave(Melody({{392, 0.3}, {440, 0.3}, {494, 0.3}, {587, 0.6}, {494, 0.3}, {440, 0.3}, {392, 0.6}},
                               0.5))});
    out.push_back({"Music/Pit Lane Shuffle.wav",
                   Wave(Melody({{330, 0.25}, {392, 0.25}, {330, 0.25}, {294, 0.25}, {262, 0.5}, {294, 0.5}, {330, 0.5}},
                               0.5))});
    out.push_back({sounds + "Pit/pitSounds.wav", Wave(PitAmbience(11, 3.0))});
    out.push_back({sounds + "Pit/pitSoundsPrivate.wav", Wave(PitAmbience(12, 1.0))});
    const char* options[] = {"welcome", "playerJoined", "playerLeft", "playerKicked", "chatMessageIn"};
    // One pair of pitches for each name above, in the same order; the loop's 5 must match both
    // arrays. The element type is double because a non-constant integer could not initialise a
    // Note inside braces.
    const double optionNotes[][2] = {{523, 659}, {659, 784}, {784, 659}, {440, 330}, {880, 880}};
    for (int32_t i = 0; i < 5; ++i)
        out.push_back({sounds + "options/" + options[i] + ".wav",
                       Wave(Melody({{optionNotes[i][0], 0.12}, {optionNotes[i][1], 0.13}}, 0.5))});
    // A higher number gives a brighter clap with a slower attack: smoothing 0.02, 0.04, 0.06 and
    // 5, 10, 15 ms. The level of 3.0 makes up for how much such heavy smoothing quietens the
    // noise.
    for (int32_t i = 1; i <= 3; ++i)
        out.push_back({sounds + "ambient/thunder_" + std::to_string(i) + ".wav",
                       Wave(Rumble(100 + static_cast<uint32_t>(i), 0.8, 0.02 * i, 3.0, 0.005 * i))});
    // The track-side sounds: the crowd's loop, three air horns, the announcer and the pit horn.
    out.push_back({sounds + "ambient/fans_normal_1.wav", Wave(CrowdLoop(31, 1.5))});
    const double hornHertz[] = {440.0, 523.0, 392.0};
    for (int32_t i = 1; i <= 3; ++i)
        out.push_back({sounds + "ambient/air_horns_" + std::to_string(i) + ".wav",
                       Wave(Horn(hornHertz[i - 1], 0.25 + 0.05 * i, 0.6))});
    std::vector<double> announcer = Melody({{180, 0.2}, {220, 0.15}, {200, 0.25}, {240, 0.2}, {190, 0.3}}, 0.4);
    // The silence follows 1.1 s of syllables, so a repeated call has a gap and the file lasts
    // about 1.5 s.
    const std::vector<double> pause = Silence(0.4);
    announcer.insert(announcer.end(), pause.begin(), pause.end());
    out.push_back({sounds + "ambient/announcer_1.wav", Wave(announcer)});
    out.push_back({sounds + "ambient/pithorn.wav", Wave(Horn(311.0, 0.4, 0.7))});
    out.push_back({sounds + "drivingschool/failed.wav", Wave(Melody({{392, 0.2}, {370, 0.2}, {349, 0.3}}, 0.5))});
    out.push_back({sounds + "drivingschool/silver.wav", Wave(Melody({{523, 0.2}, {659, 0.2}, {784, 0.2}}, 0.5))});
    out.push_back(
        {sounds + "drivingschool/gold.wav", Wave(Melody({{523, 0.15}, {659, 0.15}, {784, 0.15}, {1047, 0.3}}, 0.5))});
    // A spoken-like warble: a pitch-sliding tone in syllables.
    std::vector<double> comment = Melody({{220, 0.15}, {260, 0.1}, {200, 0.2}, {240, 0.15}, {210, 0.2}}, 0.4);
    out.push_back({"GameData/Locations/Eastmoor/Comments/corner1.wav", Wave(comment)});
    // The pit radio's bleep, a few of its calls and the air jack.
    out.push_back({sounds + "Pit/bleep.wav", Wave(Melody({{1400, 0.08}}, 0.4))});
    out.push_back({sounds + "Pit/pit_in_this_lap.wav",
                   Wave(RadioCall(21, {{230, 0.12}, {270, 0.1}, {250, 0.12}, {210, 0.16}}))});
    out.push_back(
        {sounds + "Pit/cancel_pit_request.wav", Wave(RadioCall(22, {{250, 0.12}, {220, 0.1}, {200, 0.18}}))});
    out.push_back({sounds + "Pit/repeat_repeat.wav",
                   Wave(RadioCall(23, {{260, 0.1}, {240, 0.1}, {260, 0.1}, {240, 0.1}}))});
    // The much lighter smoothing than the thunder's turns the rumble into a hiss.
    out.push_back({sounds + "Pit/airjack.wav", Wave(Rumble(24, 0.4, 0.3, 1.5, 0.005))});
    AddCarSounds(out);
    return out;
}

// Carries on after a failure, so one bad path does not stop the remaining sounds; the result only
// remembers that something failed.
bool WriteSampleSounds(const std::string& root)
{
    bool written = true;
    for (const SampleSound& sound : MakeSampleSounds())
    {
        const std::filesystem::path path = std::filesystem::path(root) / "content" / sound.path;
        std::error_code error;
        // The error-code form does not throw. Its result is not read, because a missing folder
        // makes the open below fail and that shows in file.good().
        std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(sound.bytes.data()), static_cast<std::streamsize>(sound.bytes.size()));
        written = written && file.good();
    }
    return written;
}

} // namespace soundgen
