// The sky of the weather: the sky archive by region, the random day set, the texture names tried
// for a set, the sky event out and in, the sky box's brightness by the time of day, and the
// track's night lights switched by the light level.
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/effects/Weather.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/EventQueue.h"
#include "app/support/LifeCycleTrace.h"
#include "app/support/TrackSceneOnDevice.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkLight.h"
#include "engine/graphics/zelkMASFile.h"
#include "engine/graphics/zelkMASWriter.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/StringUtil.h"
#include "framework/GameRand.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace qorv;

TEST(WeatherSkyTest, RegionChoosesTheArchive)
{
    struct Case
    {
        const char* region;
        bool reduced;
        const char* name;
        int32_t code;
    };
    const Case cases[] = {
        {"North", false, "SKIES_NORTH.QVF", WeatherSky::kRegionNorth},
        {"North", true, "SKIES_LOWTEX_NORTH.QVF", WeatherSky::kRegionNorth},
        {"South", false, "SKIES_SOUTH.QVF", WeatherSky::kRegionSouth},
        {"South", true, "SKIES_LOWTEX_SOUTH.QVF", WeatherSky::kRegionSouth},
        {"Central", false, "SKIES_CENTRAL.QVF", WeatherSky::kRegionCentral},
        {"Tropical", true, "SKIES_LOWTEX_CENTRAL.QVF", WeatherSky::kRegionCentral},
        {nullptr, false, "SKIES_CENTRAL.QVF", WeatherSky::kRegionCentral},
    };
    for (const Case& c : cases)
    {
        int32_t code = -1;
        EXPECT_STREQ(WeatherSky::ArchiveName(c.region, c.reduced, &code), c.name);
        EXPECT_EQ(code, c.code) << c.name;
    }
}

TEST(WeatherSkyTest, RandomSetComesFromTheArchivesDaySets)
{
    test::TempDir folder;
    zelkMASWriter two;
    two.Add("DYTEX000.TGA", "a", false);
    two.Add("SRTEX000.TGA", "b", false);
    two.Add("DYTEX001.TGA", "c", false);
    ASSERT_TRUE(two.Write(folder / "two.qvf"));
    zelkMASWriter none;
    none.Add("SSTEX004.TGA", "d", false);
    ASSERT_TRUE(none.Write(folder / "none.qvf"));

    zelkMASFile archive;
    ASSERT_EQ(archive.Open((folder / "two.qvf").c_str()), 0);
    WeatherSky sky;
    std::set<std::string> days;
    // The choice never draws from the simulation's sequence: a race restarted on the same day
    // (no new choice) must repeat the one before it.
    GameSrand(11);
    const int32_t simulationDraw = GameRand();
    GameSrand(11);
    for (int32_t i = 0; i < 40; ++i)
    {
        sky.PickRandomSet(archive);
        days.insert(sky.mDaySet);
        EXPECT_EQ(std::string(sky.mSunriseSet).substr(5), std::string(sky.mDaySet).substr(5));
        EXPECT_EQ(std::string(sky.mSunsetSet, 5), "SSTEX");
    }
    EXPECT_EQ(days, (std::set<std::string>{"DYTEX000", "DYTEX001"}));
    EXPECT_EQ(GameRand(), simulationDraw);

    // Of twelve day sets only the first ten are chosen from.
    zelkMASWriter twelve;
    for (int32_t i = 0; i < 12; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "DYTEX%03d.TGA", i);
        twelve.Add(name, "e", false);
    }
    ASSERT_TRUE(twelve.Write(folder / "twelve.qvf"));
    zelkMASFile many;
    ASSERT_EQ(many.Open((folder / "twelve.qvf").c_str()), 0);
    std::set<std::string> chosen;
    for (int32_t i = 0; i < 200; ++i)
    {
        sky.PickRandomSet(many);
        chosen.insert(sky.mDaySet);
    }
    EXPECT_EQ(chosen.size(), 10u);
    EXPECT_EQ(chosen.count("DYTEX0010"), 0u);
    EXPECT_EQ(*chosen.rbegin(), "DYTEX009");

    zelkMASFile empty;
    ASSERT_EQ(empty.Open((folder / "none.qvf").c_str()), 0);
    std::snprintf(sky.mDaySet, sizeof(sky.mDaySet), "%s", "DYTEX007");
    sky.PickRandomSet(empty);
    EXPECT_STREQ(sky.mDaySet, "DYTEX007");
}

TEST(WeatherSkyTest, SampleArchivesHoldTwoSetsTheSecondDaySkyInParts)
{
    for (const char* name : {"SKIES_CENTRAL.QVF", "SKIES_LOWTEX_CENTRAL.QVF"})
    {
        zelkMASFile archive;
        const std::string path = std::string(CHICANE_SOURCE_DIR) + "/content/GameData/Locations/SHARED/" + name;
        ASSERT_EQ(archive.Open(path.c_str()), 0) << name;
        for (const char* entry : {"DYTEX000.TGA", "SRTEX000.TGA", "SSTEX000.TGA", "DYTEX001A.TGA", "DYTEX001B.TGA",
                                  "SRTEX001.TGA", "SSTEX001.TGA"})
            EXPECT_EQ(archive.Locate(entry), 0) << name << " " << entry;
        WeatherSky sky;
        sky.PickRandomSet(archive);
        EXPECT_TRUE(std::strcmp(sky.mDaySet, "DYTEX000") == 0 || std::strcmp(sky.mDaySet, "DYTEX001") == 0) << name;
    }
}

TEST(WeatherSkyTest, SetNamesGiveTheirPartsInLetterOrder)
{
    const auto lettered = WeatherSky::TextureCandidates("DYTEX001B.TGA");
    ASSERT_EQ(lettered.size(), 4u);
    const char* letters = "ABCD";
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(lettered[i][0], std::string("DYTEX001") + letters[i] + ".TGA");
        EXPECT_EQ(lettered[i][1], "DYTEX001.TGA");
        EXPECT_EQ(lettered[i][2], "DYTEX001B.TGA");
    }
    const auto bare = WeatherSky::TextureCandidates("SSTEX002");
    EXPECT_EQ(bare[0][0], "SSTEX002A.TGA");
    EXPECT_EQ(bare[3][1], "SSTEX002.TGA");
    EXPECT_EQ(WeatherSky::TextureCandidates("SRTEX003.DDS")[1][0], "SRTEX003B.DDS");
}

TEST(WeatherSkyTest, OnlySetNamesAreTakenFromPeers)
{
    struct Case
    {
        const char* name;
        const char* kind;
        bool taken;
    };
    const Case cases[] = {
        {"DYTEX000", "DYTEX", true},      {"DYTEX123D", "DYTEX", true},    {"SRTEX001.TGA", "SRTEX", true},
        {"SSTEX009C.dds", "SSTEX", true}, {"SRTEX001", "DYTEX", false},    {"DYTEX01", "DYTEX", false},
        {"DYTEX001E", "DYTEX", false},    {"DYTEX001.TGAX", "DYTEX", false}, {"DYTEX001.TG", "DYTEX", false},
        {"DYTEX001\\..\\x", "DYTEX", false}, {"/etc/passwd", "DYTEX", false}, {"", "DYTEX", false},
        {"DYTEX001./..", "DYTEX", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeatherSky::IsSetName(c.name, c.kind), c.taken) << c.name;
}

// The sky events queued since the queue was last emptied.
std::vector<Event> SkyEvents()
{
    std::vector<Event> events;
    Event event;
    while (gMainQueue.NextEvent(event) != 0)
        if (event.GetClass() == ECLASS_EFFECT && event.GetType() == ETYPE_WEATHER_NAMES)
            events.push_back(event);
    return events;
}

TEST(WeatherSkyTest, SkyEventCarriesTheSetsToClientsOfTheSameSession)
{
    gGameState.mMode = 3;
    gGameState.mSession = GSESS_QUALIFY;
    WeatherSky sent;
    std::snprintf(sent.mDaySet, sizeof(sent.mDaySet), "%s", "DYTEX003B.TGA");
    std::snprintf(sent.mSunriseSet, sizeof(sent.mSunriseSet), "%s", "SRTEX003");
    std::snprintf(sent.mSunsetSet, sizeof(sent.mSunsetSet), "%s", "SSTEX003");
    gMainQueue.Clear();
    sent.PostSkyEvent();
    const std::vector<Event> events = SkyEvents();
    ASSERT_EQ(events.size(), 1u);
    const Event& event = events[0];
    EXPECT_EQ(event.GetSize(), 14 + 9 + 9);
    EXPECT_LE(event.GetSize(), WeatherSky::kMaxEventSize);
    EXPECT_EQ(event.GetOwner(), kNoEventOwner);
    EXPECT_EQ(event.GetSendMode(), ESEND_GUARANTEED);
    EXPECT_EQ(std::memcmp(event.mPayload, "DYTEX003B.TGA\0SRTEX003\0SSTEX003\0", 32), 0);

    // Race control keeps its own sets.
    WeatherSky received;
    received.ApplySkyEvent(event);
    EXPECT_STREQ(received.mDaySet, "DYTEX000");
    // A recording played back takes them.
    gReplayMan.SetMode(kReplayPlayback);
    received.ApplySkyEvent(event);
    EXPECT_STREQ(received.mDaySet, "DYTEX003B.TGA");
    gReplayMan.SetMode(0);

    // A client takes them; another session's sets are stored all the same.
    gGameState.mMode = 2;
    WeatherSky client;
    Event other = event;
    other.mSession = (other.mSession & ~15u) | static_cast<uint32_t>(GSESS_WARMUP);
    client.ApplySkyEvent(other);
    EXPECT_STREQ(client.mDaySet, "DYTEX003B.TGA");
    EXPECT_STREQ(client.mSunriseSet, "SRTEX003");
    EXPECT_STREQ(client.mSunsetSet, "SSTEX003");

    // Names that are not set names, or not ended within the payload, change nothing.
    WeatherSky guarded;
    Event hostile = event;
    std::memcpy(hostile.mPayload, "..\\..\\x.TGA\0SRTEX003\0SSTEX003\0", 30);
    hostile.SetSize(30);
    guarded.ApplySkyEvent(hostile);
    Event cut = event;
    cut.SetSize(31);
    guarded.ApplySkyEvent(cut);
    EXPECT_STREQ(guarded.mDaySet, "DYTEX000");
    EXPECT_STREQ(guarded.mSunsetSet, "SSTEX000");
    gGameState.mMode = 3;
    gGameState.mSession = GSESS_PRACTICE1;
}

class WeatherSkySceneTest : public test::TrackSceneOnDevice
{
};

// The sample sky archive in the shared folder of a season in a temporary folder, and a day dome
// material whose texture a set replaces.
class WeatherSkyArchiveTest : public test::TrackSceneOnDevice
{
protected:
    void SetUp() override
    {
        TrackSceneOnDevice::SetUp();
        mSeason = gConfig.GetFolder(CONFIG_SEASONDIR);
        mTracks = gConfig.GetFolder(CONFIG_TRACKSDIR);
        gConfig.SetFolder(CONFIG_SEASONDIR, (mDir.Path() + "/").c_str());
        gConfig.SetFolder(CONFIG_TRACKSDIR, "");
        std::filesystem::create_directories(mDir / "SHARED");
        std::filesystem::copy_file(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/Locations/SHARED/SKIES_CENTRAL.QVF",
                                   mDir / "SHARED/SKIES_CENTRAL.QVF");
        ASSERT_EQ(gMaterialLibrary.CreateMaterial("DAY", &mDay, 0, 0, "DYTEX000.TGA"), 0);
    }
    void TearDown() override
    {
        gMaterialLibrary.Clear(true);
        gConfig.SetFolder(CONFIG_SEASONDIR, mSeason.c_str());
        gConfig.SetFolder(CONFIG_TRACKSDIR, mTracks.c_str());
        gGameState.mMode = 3;
        gGameState.mSession = GSESS_PRACTICE1;
        TrackSceneOnDevice::TearDown();
    }
    // A sky event of the session type carrying the three sets.
    static Event SkyEvent(int32_t session, const char* day, const char* sunrise, const char* sunset)
    {
        WeatherSky sender;
        CopyOut(sender.mDaySet, sizeof(sender.mDaySet), day);
        CopyOut(sender.mSunriseSet, sizeof(sender.mSunriseSet), sunrise);
        CopyOut(sender.mSunsetSet, sizeof(sender.mSunsetSet), sunset);
        gMainQueue.Clear();
        sender.PostSkyEvent();
        const std::vector<Event> events = SkyEvents();
        Event event = events.empty() ? Event() : events[0];
        event.mSession = (event.mSession & ~15u) | static_cast<uint32_t>(session);
        return event;
    }
    const char* DayTexture() const { return mDay->GetTextureStage(0)->mName; }

    test::TempDir mDir;
    std::string mSeason;
    std::string mTracks;
    zelkMaterial* mDay = nullptr;
};

// A client takes a new set of its own session from the sky archive, the last lettered part of
// the day sky ending on the dome; another session's set is only kept, and a set equal to the one
// kept changes nothing, not even the textures.
TEST_F(WeatherSkyArchiveTest, AClientLoadsOnlyNewSetsOfItsOwnSession)
{
    gGameState.mMode = 2;
    gGameState.mSession = GSESS_QUALIFY;
    WeatherSky sky;
    sky.ApplySkyEvent(SkyEvent(GSESS_QUALIFY, "DYTEX001", "SRTEX001", "SSTEX001"));
    EXPECT_STREQ(sky.mDaySet, "DYTEX001");
    EXPECT_STREQ(DayTexture(), "DYTEX001B");

    sky.ApplySkyEvent(SkyEvent(GSESS_WARMUP, "DYTEX000", "SRTEX000", "SSTEX000"));
    EXPECT_STREQ(sky.mDaySet, "DYTEX000");
    EXPECT_STREQ(DayTexture(), "DYTEX001B");

    sky.ApplySkyEvent(SkyEvent(GSESS_QUALIFY, "DYTEX000", "SRTEX000", "SSTEX000"));
    EXPECT_STREQ(DayTexture(), "DYTEX001B");

    // The archive holds every texture a set names: one it lacks leaves the dome as it is.
    sky.ApplySkyEvent(SkyEvent(GSESS_QUALIFY, "DYTEX007", "SRTEX007", "SSTEX007"));
    EXPECT_STREQ(sky.mDaySet, "DYTEX007");
    EXPECT_STREQ(DayTexture(), "DYTEX001B");
}

// A set is read from the sky archive alone. A set name whose texture lies loose in a search
// folder, even once another material has loaded that file, loads nothing and is reported once
// for the dome; a set the archive holds loads.
TEST_F(WeatherSkyArchiveTest, SetsAreReadFromTheSkyArchiveNeverFromLooseFiles)
{
    // The loose day sky is a real picture: the archive's first day sky under a name it lacks.
    zelkMASFile sample;
    ASSERT_EQ(sample.Open((mDir / "SHARED/SKIES_CENTRAL.QVF").c_str()), 0);
    const std::unique_ptr<zelkFileBuffer> picture(sample.ReadEntry("DYTEX000.TGA"));
    ASSERT_NE(picture, nullptr);
    mDir.Write("LOOSE/DYTEX007.TGA", std::string(reinterpret_cast<const char*>(picture->data),
                                                  static_cast<size_t>(picture->size)));
    test::CurrentFolder current{mDir.Path()};
    zelkFileLocator::AddCurrentDirectory();
    ASSERT_EQ(zelkFileLocator::AddSearchPath("LOOSE", 0), 0);
    ASSERT_TRUE(test::TraceCapture::Start());
    gGameState.mMode = 2;
    gGameState.mSession = GSESS_QUALIFY;
    WeatherSky sky;
    sky.ApplySkyEvent(SkyEvent(GSESS_QUALIFY, "DYTEX001", "SRTEX001", "SSTEX001"));
    EXPECT_STREQ(DayTexture(), "DYTEX001B");
    test::TraceCapture::Take();

    const char* const kReport = "Unable to adjust texture for material: DAY, set DYTEX007";
    sky.ApplySkyEvent(SkyEvent(GSESS_QUALIFY, "DYTEX007", "SRTEX007", "SSTEX007"));
    EXPECT_STREQ(DayTexture(), "DYTEX001B");
    EXPECT_EQ(test::Occurrences(test::TraceCapture::Take(), kReport), 1);
    EXPECT_FALSE(zelkFileLocator::IsRestricted());

    // The file loads through the general search, and its texture is then registered: the
    // sky still does not take it.
    zelkMaterial* other = nullptr;
    ASSERT_EQ(gMaterialLibrary.CreateMaterial("OTHER", &other, 0, 0, "DYTEX000.TGA"), 0);
    ASSERT_EQ(other->ReplaceStageTexture(0, "DYTEX007.TGA"), 0);
    sky.ApplySkyEvent(SkyEvent(GSESS_QUALIFY, "DYTEX007", "SRTEX000", "SSTEX000"));
    EXPECT_STREQ(DayTexture(), "DYTEX001B");
    EXPECT_EQ(test::Occurrences(test::TraceCapture::Take(), kReport), 1);

    sky.ApplySkyEvent(SkyEvent(GSESS_QUALIFY, "DYTEX000", "SRTEX000", "SSTEX000"));
    EXPECT_STREQ(DayTexture(), "DYTEX000");
}

TEST_F(WeatherSkySceneTest, SkyBoxGreysByTheTimeOfDayKeepingItsAlpha)
{
    zelkInstance* box = Create("SKYBOXI");
    auto mesh = std::make_unique<zelkMesh>();
    mesh->AddVertex(0, 0, 0);
    mesh->AddVertex(1, 0, 0);
    zelkMesh* vertices = box->AddMesh(std::move(mesh));
    vertices->SetVertexColorAt(0, 0x80FFFFFFu);
    WeatherSky sky;
    sky.Init(box);
    struct Case
    {
        float hour;
        uint32_t grey;
    };
    for (const Case& c : {Case{3.0f, 0x000000u}, Case{5.0f, 0x808080u}, Case{6.0f, 0xFFFFFFu}, Case{12.0f, 0xFFFFFFu},
                          Case{18.0f, 0xFFFFFFu}, Case{19.0f, 0x808080u}, Case{21.0f, 0x000000u}})
    {
        sky.UpdateBrightness(c.hour * 3600.0f);
        EXPECT_EQ(vertices->GetVertexColor(0), 0x80000000u | c.grey) << c.hour;
        EXPECT_EQ(vertices->GetVertexColor(1), 0xFF000000u | c.grey) << c.hour;
    }
    // The same grey again rewrites nothing.
    vertices->SetVertexColorAt(1, 0xFF123456u);
    sky.UpdateBrightness(22.0f * 3600.0f);
    EXPECT_EQ(vertices->GetVertexColor(1), 0xFF123456u);
}

TEST_F(WeatherSkySceneTest, NightLightsComeOnAfterTheirDelaysWithFlickerAndGoOffWithout)
{
    std::vector<zelkInstance*> glows;
    std::vector<zelkLight*> lights;
    for (int32_t i = 1; i <= 9; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "NightLight%02d", i);
        glows.push_back(Create(name));
        std::snprintf(name, sizeof(name), "NIGHTLIGHT%02d", i);
        zelkLight* light = nullptr;
        ASSERT_EQ(mScene->CreateLight(&light, name, ZELK_LIGHT_OMNI, 0), 0);
        lights.push_back(light);
    }
    Create("STREETLAMP");
    Weather weather;
    weather.CollectNightLights();
    ASSERT_EQ(weather.mNightLightGlows.size(), 9u);
    weather.Restart(1);
    auto shows = [&](size_t i) { return glows[i]->IsVisible(); };
    auto frame = [&](double t, float level) {
        gSimClock.mTime = t;
        gSimClock.mFrameStep = 0.0;
        weather.mLightLevel = level;
        weather.Update();
    };

    // The first frame of a session settles every light at once.
    frame(100.0, 0.29f);
    for (size_t i = 0; i < 9; ++i)
    {
        EXPECT_TRUE(shows(i)) << i;
        EXPECT_TRUE((lights[i]->GetFlags() & ZELK_LIGHT_ACTIVE) != 0) << i;
    }
    EXPECT_EQ(weather.mNightLightState, 1);

    // Day again: each goes off once its delay has passed, without flicker.
    frame(200.0, 0.29f);
    frame(201.0, 1.0f);
    const float delays[9] = {20.3f, 10.3f, 8.4f, 0.8f, 2.6f, 16.0f, 2.0f, 0.0f, 20.3f};
    for (size_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ(shows(i), delays[i] >= 1.0f) << i;
        EXPECT_EQ((lights[i]->GetFlags() & ZELK_LIGHT_ACTIVE) != 0, delays[i] >= 1.0f) << i;
    }
    frame(230.0, 1.0f);
    EXPECT_EQ(weather.mNightLightState, 0);
    frame(231.0, 1.0f);

    // Dusk: each glow flickers on after its delay by its pattern, the glows taking B, C, A in
    // turn: the eighth (0 s) pattern C, the fourth (0.8 s) pattern B, the third (8.4 s) pattern A.
    struct Flicker
    {
        size_t glow;
        float delay, e;
        bool shows;
    };
    for (const Flicker& f : {Flicker{7, 0.0f, 0.1f, true}, Flicker{7, 0.0f, 0.2f, false}, Flicker{7, 0.0f, 0.4f, true},
                             Flicker{7, 0.0f, 0.52f, false}, Flicker{7, 0.0f, 0.6f, true},
                             Flicker{3, 0.8f, -0.1f, false}, Flicker{3, 0.8f, 0.03f, true}, Flicker{3, 0.8f, 0.2f, false},
                             Flicker{3, 0.8f, 0.45f, true}, Flicker{3, 0.8f, 0.6f, false}, Flicker{3, 0.8f, 0.7f, true},
                             Flicker{2, 8.4f, 0.05f, true}, Flicker{2, 8.4f, 0.2f, false}, Flicker{2, 8.4f, 0.45f, true},
                             Flicker{2, 8.4f, 0.55f, false}, Flicker{2, 8.4f, 0.7f, true}})
    {
        frame(231.0 + static_cast<double>(f.delay) + static_cast<double>(f.e), 0.29f);
        EXPECT_EQ(shows(f.glow), f.shows) << f.glow << " " << f.e;
    }
    EXPECT_EQ(weather.mNightLightState, 0);
    frame(260.0, 0.29f);
    EXPECT_EQ(weather.mNightLightState, 1);
    weather.Post();
    EXPECT_TRUE(weather.mNightLightGlows.empty());
}

} // namespace
