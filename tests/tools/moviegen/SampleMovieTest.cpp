// The sample movie: every numbered frame decodes to exactly what the generator drew, from the
// shipped file and from a freshly written one, from disk and from memory; its tone comes out on
// the sound output sample for sample, at the movie's volume.
#include "tools/moviegen/SampleMovie.h"

#include "platform/AudioRecorder.h"
#include "platform/MovieDecoder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Copy format 5: 32-bit B, G, R, A.
constexpr uint32_t kCopyBGRA = 5;

void ExpectEveryFrame(platform::MovieDecoder& movie, const std::string& what)
{
    const platform::MovieSummary summary = movie.GetSummary();
    ASSERT_EQ(summary.width, moviegen::kSampleMovieWidth) << what;
    ASSERT_EQ(summary.height, moviegen::kSampleMovieHeight) << what;
    ASSERT_EQ(summary.frameCount, moviegen::kSampleMovieFrames) << what;
    std::vector<uint8_t> pixels(static_cast<size_t>(summary.width) * summary.height * 4);
    for (int32_t k = 1; k <= summary.frameCount; ++k)
    {
        movie.DoFrame();
        movie.CopyToBuffer(pixels.data(), summary.width * 4, summary.height, 0, 0, kCopyBGRA);
        EXPECT_EQ(pixels, moviegen::SampleMovieFrame(k)) << what << " frame " << k;
        movie.NextFrame();
    }
    // After the last frame the movie starts again; a jump back decodes the frame it names.
    movie.Goto(7);
    movie.DoFrame();
    movie.CopyToBuffer(pixels.data(), summary.width * 4, summary.height, 0, 0, kCopyBGRA);
    EXPECT_EQ(pixels, moviegen::SampleMovieFrame(7)) << what;
}

TEST(SampleMovie, EveryFrameDecodesAsDrawn)
{
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(moviegen::WriteSampleMovie(dir / "PreRace.bik", &error)) << error;
    const std::string shipped = std::string(CHICANE_SOURCE_DIR) + "/content/MovieFiles/PreRace.bik";
    for (const std::string& path : {dir / "PreRace.bik", shipped})
    {
        std::unique_ptr<platform::MovieDecoder> movie = platform::CreateMovieDecoder();
        ASSERT_TRUE(movie->Open(path.c_str(), 0)) << path << ": " << movie->GetError();
        ExpectEveryFrame(*movie, path);

        const std::string bytes = test::TempDir::Read(path);
        std::unique_ptr<platform::MovieDecoder> fromMemory = platform::CreateMovieDecoder();
        ASSERT_TRUE(fromMemory->OpenMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0)) << path;
        ExpectEveryFrame(*fromMemory, path + " in memory");
    }
}

// The menus' movies as shipped: the circuit's and the team's are the numbered pictures a second
// long; the background's every frame is its grey picture.
TEST(SampleMovie, TheMenusMoviesDecodeAsDrawn)
{
    const std::string movies = std::string(CHICANE_SOURCE_DIR) + "/content/UIData/Movies/";
    struct Shipped
    {
        const char* file;
        std::vector<uint8_t> (*frameAt)(int32_t k);
    };
    for (const Shipped& shipped : {Shipped{"2006_Eastmoor.bik", &moviegen::SampleMovieFrame},
                                   Shipped{"TeamMain.bik", &moviegen::SampleMovieFrame},
                                   Shipped{"TeamBackground.bik", &moviegen::BackgroundMovieFrame}})
    {
        std::unique_ptr<platform::MovieDecoder> movie = platform::CreateMovieDecoder();
        ASSERT_TRUE(movie->Open((movies + shipped.file).c_str(), 0)) << shipped.file << ": " << movie->GetError();
        const platform::MovieSummary summary = movie->GetSummary();
        ASSERT_EQ(summary.frameCount, moviegen::kSampleMovieRate) << shipped.file;
        std::vector<uint8_t> pixels(static_cast<size_t>(summary.width) * summary.height * 4);
        for (int32_t k = 1; k <= summary.frameCount; ++k)
        {
            movie->DoFrame();
            movie->CopyToBuffer(pixels.data(), summary.width * 4, summary.height, 0, 0, kCopyBGRA);
            EXPECT_EQ(pixels, shipped.frameAt(k)) << shipped.file << " frame " << k;
            movie->NextFrame();
        }
    }
}

TEST(SampleMovie, FramesCopyIntoSixteenBitsAndClipToTheBuffer)
{
    test::TempDir dir;
    ASSERT_TRUE(moviegen::WriteSampleMovie(dir / "m.bik", nullptr));
    std::unique_ptr<platform::MovieDecoder> movie = platform::CreateMovieDecoder();
    ASSERT_TRUE(movie->Open((dir / "m.bik").c_str(), 0));
    movie->Goto(3);
    movie->DoFrame();
    uint8_t rgb[3];
    moviegen::SampleMovieColour(3, rgb);
    // R5G6B5 (copy format 10) of the corner pixel.
    std::vector<uint8_t> small(4 * 2 * 2, 0xAB);
    movie->CopyToBuffer(small.data(), 4 * 2, 2, 0, 0, 10);
    const uint32_t expected565 = (rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | rgb[2] >> 3;
    EXPECT_EQ(small[0] | small[1] << 8, static_cast<int>(expected565));
    // The buffer is 4 pixels wide and 2 rows high: nothing is written beyond its rows, and a
    // frame placed partly outside writes only what falls inside.
    std::vector<uint8_t> clipped(4 * 4 * 3, 0xAB);
    movie->CopyToBuffer(clipped.data(), 4 * 4, 2, -62, -47, kCopyBGRA);
    EXPECT_EQ(clipped[0], rgb[2]);
    EXPECT_EQ(clipped[4 * 2], 0xAB);
    EXPECT_EQ(clipped[4 * 4 * 2], 0xAB);
}

TEST(SampleMovie, TheToneComesOutOnTheSoundOutputAtTheMovieVolume)
{
    const std::string shipped = std::string(CHICANE_SOURCE_DIR) + "/content/MovieFiles/PreRace.bik";
    qorv::AudioRecorder output;
    ASSERT_TRUE(output.OpenDriver(44100));
    std::unique_ptr<platform::MovieDecoder> movie = platform::CreateMovieDecoder();
    EXPECT_FALSE(movie->SetSoundSystem(platform::MOVIE_SOUND_MILES, nullptr));
    ASSERT_TRUE(movie->SetSoundSystem(platform::MOVIE_SOUND_MILES, &output));
    ASSERT_TRUE(movie->Open(shipped.c_str(), 0)) << movie->GetError();
    ASSERT_EQ(output.LiveStreams(), 1);
    qorv::AudioHandle stream = 0;
    for (const qorv::AudioCall& call : output.Calls())
        stream = call.name == "OpenStream" ? call.handle : stream;
    qorv::RecordedStream played = output.Stream(stream);
    EXPECT_EQ(played.channels, 1);
    EXPECT_EQ(played.bits, 16);
    EXPECT_EQ(played.rate, moviegen::kSampleMovieSoundRate);
    EXPECT_TRUE(played.started);
    EXPECT_EQ(played.left, 1.0f);

    // Bink's volume scale: half of 32768 is half as loud, and nothing is played louder than
    // recorded.
    const struct
    {
        int32_t volume;
        float level;
    } volumes[] = {{16384, 0.5f}, {0, 0.0f}, {65536, 1.0f}, {-5, 0.0f}, {24576, 0.75f}};
    for (const auto& entry : volumes)
    {
        movie->SetVolume(0, entry.volume);
        played = output.Stream(stream);
        EXPECT_EQ(played.left, entry.level) << entry.volume;
        EXPECT_EQ(played.right, entry.level) << entry.volume;
    }

    // Halfway through, half of the tone is queued; at the last frame all of it, sample for
    // sample.
    const std::vector<int16_t> tone = moviegen::SampleMovieSound();
    for (int32_t k = 1; k <= moviegen::kSampleMovieFrames; ++k)
    {
        movie->DoFrame();
        movie->NextFrame();
        if (k == moviegen::kSampleMovieFrames / 2)
        {
            const size_t half = tone.size() / 2 * sizeof(int16_t);
            EXPECT_NEAR(static_cast<double>(output.StreamData(stream).size()), static_cast<double>(half), half * 0.1);
        }
    }
    const std::vector<uint8_t> bytes = output.StreamData(stream);
    ASSERT_EQ(bytes.size(), tone.size() * sizeof(int16_t));
    std::vector<int16_t> heard(tone.size());
    std::memcpy(heard.data(), bytes.data(), bytes.size());
    EXPECT_EQ(heard, tone);
    EXPECT_EQ(*std::max_element(heard.begin(), heard.end()), moviegen::kSampleMovieTonePeak);

    movie->Close();
    EXPECT_EQ(output.LiveStreams(), 0);
    // Without a track the next movie plays silent.
    movie->SetSoundTrack(0, 0);
    ASSERT_TRUE(movie->Open(shipped.c_str(), 0));
    EXPECT_EQ(output.LiveStreams(), 0);
}

TEST(SampleMovie, WhatIsNoMovieDoesNotOpen)
{
    test::TempDir dir;
    const std::string junk = dir.Write("junk.bik", "not a movie at all, only text");
    for (const std::string& path : {junk, dir / "missing.bik", std::string()})
    {
        std::unique_ptr<platform::MovieDecoder> movie = platform::CreateMovieDecoder();
        EXPECT_FALSE(movie->Open(path.c_str(), 0)) << path;
        EXPECT_STRNE(movie->GetError(), "") << path;
        EXPECT_EQ(movie->GetSummary().frameCount, 0) << path;
    }
    const uint8_t bytes[] = {0x1A, 0x45, 0xDF, 0xA3, 0, 0, 0};
    std::unique_ptr<platform::MovieDecoder> movie = platform::CreateMovieDecoder();
    EXPECT_FALSE(movie->OpenMemory(bytes, sizeof(bytes), 0));
}

} // namespace
