// The sample content's movie: a few seconds of numbered 64 x 48 frames and a steady tone,
// losslessly coded (FFV1 pictures and 16-bit PCM sound in Matroska), so that every pixel of
// frame k and every sound sample is known. The game keeps its movie names, so the file is
// "PreRace.bik" although it holds no Bink data. The menus' intro movies, the sample circuit's
// movie and the car page's team movie are the same pictures, a second long each; the menus'
// background movie is grey bands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace moviegen
{

constexpr int32_t kSampleMovieWidth = 64;
constexpr int32_t kSampleMovieHeight = 48;
constexpr int32_t kSampleMovieFrames = 50;
constexpr int32_t kSampleMovieRate = 25;
// The sound: one channel at this rate, a sine of this pitch and peak, as long as the frames.
constexpr int32_t kSampleMovieSoundRate = 11025;
constexpr int32_t kSampleMovieToneHz = 440;
constexpr int32_t kSampleMovieTonePeak = 8192;

// Frame k (from 1) as B, G, R, A bytes, row by row: a background colour of k with k's digits
// drawn large in white over it.
std::vector<uint8_t> SampleMovieFrame(int32_t k);
// Frame k of the menus' background movie in greys, for the movie widget that tints it in the
// colour of the player's car: a title band, a panel, and bands that move.
std::vector<uint8_t> BackgroundMovieFrame(int32_t k);
// The background colour of frame k, as R, G, B.
void SampleMovieColour(int32_t k, uint8_t rgb[3]);
// The sound's samples, all of them, for a movie of that many frames.
std::vector<int16_t> SampleMovieSound(int32_t frames = kSampleMovieFrames);
// What a movie shows: its frames, and its sound (the tone, else silence).
struct SampleMovieLook
{
    std::vector<uint8_t> (*frameAt)(int32_t k);
    bool tone;
};
inline constexpr SampleMovieLook kNumberedMovie = {&SampleMovieFrame, true};
// The background is silent: it plays under the menus' music.
inline constexpr SampleMovieLook kBackgroundMovie = {&BackgroundMovieFrame, false};

// Writes the movie of that many frames to path; false (with the reason) when it cannot be
// written.
bool WriteSampleMovie(const std::string& path, std::string* error, int32_t frames = kSampleMovieFrames,
                      const SampleMovieLook& look = kNumberedMovie);

} // namespace moviegen
