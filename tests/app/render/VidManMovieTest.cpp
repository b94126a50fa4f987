// Full-screen movies: the sample movie plays to its end, keys and mouse clicks skip a
// skippable movie (Escape with -1, another key or a click with 0), a movie that is not
// skippable ignores them, a missing movie answers 1, and the movie's sound plays on the sound
// system's output at the sound-effects volume.
#include "app/audio/Sound.h"
#include "app/audio/TonkSystem.h"
#include "app/core/Config.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/shell/OSMan.h"
#include "app/ui/Options_Canvas.h"
#include "engine/graphics/zelkPolygon.h"
#include "engine/graphics/zelkVideo.h"
#include "platform/AudioRecorder.h"
#include "platform/ScriptedInputDevices.h"
#include "platform/Window.h"
#include "support/BoxProbe.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace qorv
{
namespace
{

class VidManMovieTest : public testing::Test
{
protected:
    VidManMovieTest()
    {
        std::filesystem::create_directories(mDir / "MovieFiles");
        std::filesystem::copy_file(std::string(CHICANE_SOURCE_DIR) + "/content/MovieFiles/PreRace.bik",
                                   mDir / "MovieFiles/PreRace.bik");
    }
    void SetUp() override
    {
        ASSERT_EQ(gVidMan.Enter(), 0);
        ASSERT_EQ(gHWInput.mKeyboard.Setup(mDevices, 0), 0);
    }
    void TearDown() override
    {
        gHWInput.mKeyboard.Release();
        gHWInput.mKeyboard.Reset();
        gVidMan.Exit();
    }
    // Seconds PlayMovie took, its answer in result.
    static double Play(const char* file, bool skippable, int32_t& result)
    {
        const auto start = std::chrono::steady_clock::now();
        result = gVidMan.PlayMovie(file, skippable);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    test::TempDir mDir;
    test::CurrentFolder mCurrent{mDir.Path()};
    ScriptedInputDevices mDevices;
};

TEST_F(VidManMovieTest, KeysSkipOnlyASkippableMovie)
{
    // The sample movie lasts two seconds: 50 frames at 25 a second. Held keys do not stop a
    // movie that is not skippable: it plays to its last frame. Playing it first also opens the
    // movie libraries, which under a sanitizer on a busy machine can take a second, so that the
    // skips below measure only the movie.
    int32_t result = 0;
    mDevices.SetKey(KEY_ESCAPE, true);
    EXPECT_GE(Play("MovieFiles\\PreRace.bik", false, result), 1.9);
    EXPECT_EQ(result, 0);
    // The movie is released: nothing of it stays registered.
    EXPECT_EQ(ZelkFindVideo("MovieFiles\\PreRace.bik"), nullptr);

    // A whole play keeps to the movie's clock, so a skip is told by ending well before its two
    // seconds (a bound loose enough for a busy machine).
    EXPECT_LT(Play("MovieFiles\\PreRace.bik", true, result), 1.9);
    EXPECT_EQ(result, -1);
    mDevices.SetKey(KEY_ESCAPE, false);
    gHWInput.mKeyboard.Reset();

    mDevices.SetKey(KEY_G, true);
    EXPECT_LT(Play("MOVIEFILES\\PRERACE.BIK", true, result), 1.9);
    EXPECT_EQ(result, 0);
}

// A button pressed while the movie plays skips it like a key other than Escape; the movie's
// frames went through the canvas's quad, which shows the stretch buffer again afterwards.
TEST_F(VidManMovieTest, AMouseClickSkipsASkippableMovie)
{
    platform::Windows().PostMessage({platform::WINDOW_MSG_LBUTTONDOWN, gOSMan.GetFrameWindow(), 10, 10, 0});
    int32_t result = 1;
    EXPECT_LT(Play("MovieFiles\\PreRace.bik", true, result), 1.9);
    EXPECT_EQ(result, 0);
    ASSERT_NE(gOptionsCanvas.GetBlitQuad(), nullptr);
    EXPECT_EQ(gOptionsCanvas.GetBlitQuad()->GetTexture(), gOptionsCanvas.GetStretchBuffer());
    gHWInput.mMouse.OnMouseMessage(10, 10, 0, 0);
}

TEST_F(VidManMovieTest, AMissingMovieAnswersOne)
{
    int32_t result = 0;
    Play("MovieFiles\\Missing.bik", true, result);
    EXPECT_EQ(result, 1);
}

TEST_F(VidManMovieTest, TheInstallationFolderHoldsMoviesThatAreNotHere)
{
    std::filesystem::create_directories(mDir / "Install/Movies");
    std::filesystem::copy_file(mDir / "MovieFiles/PreRace.bik", mDir / "Install/Movies/Intro.bik");
    const std::string oldInstall = gConfig.GetFolder(CONFIG_INSTALLFROM);
    gConfig.SetFolder(CONFIG_INSTALLFROM, "Install\\");
    mDevices.SetKey(KEY_G, true);
    int32_t result = 1;
    Play("Movies\\Intro.bik", true, result);
    EXPECT_EQ(result, 0);
    // A name too long to join to the folder is not tried there: the movie is missing.
    {
        test::BoxProbe boxes;
        std::string longName = "Movies\\";
        longName.append(496, 'x');
        longName += ".bik";
        Play(longName.c_str(), true, result);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(boxes.Count(), 1u);
    }
    gConfig.SetFolder(CONFIG_INSTALLFROM, oldInstall.c_str());
}

TEST_F(VidManMovieTest, TheMovieSoundPlaysOnTheSoundOutputAtTheEffectsVolume)
{
    auto recorder = std::make_unique<AudioRecorder>();
    AudioRecorder& output = *recorder;
    TonkSystem& tonk = TonkSystem::Instance();
    tonk.SetStreamThread(false);
    tonk.UseOutput(std::move(recorder));
    ASSERT_EQ(tonk.Startup(nullptr), 0);
    gSound.mTonk = &tonk;
    const float oldVolume = gPlrFile.SOUND_soundfx_volume.Get();
    gPlrFile.SOUND_soundfx_volume.Set(0.25f);

    // Escape ends the movie after its first frame: its sound stream opened at the effects
    // volume and closed with it.
    mDevices.SetKey(KEY_ESCAPE, true);
    int32_t result = 0;
    Play("MovieFiles\\PreRace.bik", true, result);
    EXPECT_EQ(result, -1);
    std::vector<AudioCall> opened;
    for (const AudioCall& call : output.Calls())
    {
        if (call.name == "OpenStream" || call.name == "SetStreamVolumeLevels" || call.name == "CloseStream")
            opened.push_back(call);
    }
    ASSERT_GE(opened.size(), 3u);
    EXPECT_EQ(opened.front().b, 11025.0f);
    EXPECT_EQ(opened.back().name, "CloseStream");
    EXPECT_EQ(opened[opened.size() - 2].name, "SetStreamVolumeLevels");
    EXPECT_EQ(opened[opened.size() - 2].a, 0.25f);
    EXPECT_EQ(output.LiveStreams(), 0);

    gPlrFile.SOUND_soundfx_volume.Set(oldVolume);
    gSound.mTonk = nullptr;
    tonk.Shutdown();
    tonk.UseOutput(nullptr);
    tonk.SetStreamThread(true);
}

} // namespace
} // namespace qorv
