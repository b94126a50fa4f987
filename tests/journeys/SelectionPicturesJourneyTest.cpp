// The pictures and movies that follow the player's choice, as a player meets them from the main
// menu: the main menu's background movie, the circuit's icon, banners and movie on the track
// page, the car page's pictures of the car chosen (its team icon, make, model, driver, card and
// make logo, the team's movie), the class page's field icon and the hosted circuit's icon.
#include "app/support/ScriptedGameRun.h"

#include "app/player/PlayerFile.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_BinkAnimation.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_SourceSurface.h"
#include "app/ui/Options_StaticPicture.h"
#include "app/ui/pages/TeamMovies.h"
#include "platform/AudioOutput.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The file a picture gizmo shows, "/" separated and in lower case as the game's files are found
// in any case ("" while it shows none), or for a picture that shows one element of its frame by
// name, that name.
std::string PictureShown(const char* gizmo, bool byElementName = false)
{
    auto* picture = dynamic_cast<Options_StaticPicture*>(gOptionsObjectPtr->FindGizmo(gizmo));
    Options_PictureFrames* frames = picture != nullptr ? picture->GetPicture() : nullptr;
    if (frames == nullptr)
        return "";
    if (byElementName)
        return frames->mName.c_str();
    std::string file = frames->mSurface != nullptr ? frames->mSurface->mName.c_str() : "";
    for (char& c : file)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return file;
}

// The movie a movie gizmo has open ("" for none).
std::string MovieShown(const char* gizmo)
{
    auto* movie = dynamic_cast<Options_BinkAnimation*>(gOptionsObjectPtr->FindGizmo(gizmo));
    return movie != nullptr && movie->GetVideo() != nullptr ? movie->GetCaptionText() : "";
}

struct CarShown
{
    std::map<std::string, std::string> pictures;
    std::string make, model, driver;
};

CarShown ReadChosenCar()
{
    CarShown shown;
    for (const char* name : {"TEAM ICON", "CAR CARD", "MAKE LOGO"})
        shown.pictures[name] = PictureShown(name);
    for (const char* name : {"MAKE PICTURE", "MODEL PICTURE", "DRIVER PICTURE"})
        shown.pictures[name] = PictureShown(name, true);
    shown.pictures["TEAM MOVIE"] = MovieShown("TEAM MOVIE");
    if (const VehData* car = gVehMan.GetCurrentVehicle())
    {
        shown.make = car->mMake;
        shown.model = car->mModel;
        shown.driver = car->mDrivers[0];
    }
    return shown;
}

// Whether a file shown ends with end, in any case.
bool NameEndsWith(const std::string& text, std::string end)
{
    for (char& c : end)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The run has a sound system (the program's settings ask for it headless, on OpenAL's null back
// end): where nobody sees or hears them, no movie opens, and the movies are what this journey
// follows.
class SelectionPicturesJourneyTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        mConfig.Write("chicane/settings", std::string(kHeadlessSoundSetting) + " = 1\n");
        ScriptedGameRun::SetUp();
        StartAsQuickRacePlayer();
    }

    test::TempDir mConfig;
    test::ScopedEnv mConfigHome{"XDG_CONFIG_HOME", mConfig.Path().c_str()};
    test::ScopedEnv mDrivers{"ALSOFT_DRIVERS", "null"};
};

// From the main menu's background to the class page and back: each picture is the file named
// after the choice, and follows the next choice; the main menu's background takes the colour of
// the car chosen.
TEST_F(SelectionPicturesJourneyTest, ThePicturesFollowTheCircuitTheCarAndTheClasses)
{
    bool backgroundCovered = false;
    std::string background;
    int32_t tint = -1;
    uint32_t carColour = 0;
    std::map<std::string, std::string> track;
    CarShown brenna, corvid;
    std::string fieldBefore, fieldAfter;
    mScript.Idle(3)
        .Do("note the main menu",
            [&] {
                const Options_Gizmo* movie = gOptionsObjectPtr->FindGizmo("TEAM BACKGROUND");
                backgroundCovered = movie != nullptr && movie->CoversBackground();
                background = MovieShown("TEAM BACKGROUND");
            })
        .Click("RACE")
        .WaitForPage("GAME MODE", 60)
        .Click("QUICKRACE")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .Click("EASTMOOR")
        .Idle(3)
        .Do("note the track page",
            [&] {
                for (const char* name : {"TRACK ICON", "TRACK BANNER", "VENUES BANNER"})
                    track[name] = PictureShown(name);
                track["TRACK MOVIE"] = MovieShown("TRACK MOVIE");
            })
        .Click("CHOOSE CAR")
        .WaitForPage("SELECTCARPAGE", 60)
        .Click("MAKE BRENNA")
        .Idle(3)
        .Do("note the car page", [&] { brenna = ReadChosenCar(); })
        .Click("MAKE CORVID")
        .Idle(3)
        .Do("note the car page", [&] { corvid = ReadChosenCar(); })
        .Click("CAR CLASSES")
        .WaitForPage("SELECTCLASSPAGE", 60)
        .Idle(3)
        .Do("note the field icon", [&] { fieldBefore = PictureShown("FIELD ICON"); })
        .Click("CLASS SUPER")
        .Idle(3)
        .Do("note the field icon", [&] { fieldAfter = PictureShown("FIELD ICON"); })
        .Click("CLASS DONE")
        .WaitForPage("SELECTCARPAGE", 60)
        .Click("CAR DONE")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .Click("CIRCUIT BACK")
        .WaitForPage("GAME MODE", 60)
        .Click("BACK")
        .WaitForPage("MAIN MENU", 60)
        .Idle(3)
        .Do("note the main menu's tint",
            [&] {
                if (const auto* tinted =
                        dynamic_cast<const Options_TeamColoredMovie*>(gOptionsObjectPtr->FindGizmo("TEAM BACKGROUND")))
                    tint = tinted->mTint;
                if (const VehData* car = gVehMan.FindVehicle(gPlrFile.DRIVER_vehicle_file.Get().c_str()))
                    carColour = car->mColor;
            })
        .CloseWindow();
    ASSERT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");

    EXPECT_TRUE(backgroundCovered) << "the team-coloured movie stands for the main menu's background";
    EXPECT_EQ(background, "TeamBackground.bik");
    EXPECT_EQ(static_cast<uint32_t>(tint), carColour) << "back on the main menu, tinted in the colour of the Corvid";
    EXPECT_NE(carColour, 0xFFFFFFFFu) << "the sample car has a colour of its own";

    EXPECT_TRUE(NameEndsWith(track["TRACK ICON"], "Locations/Eastmoor/2006_EastmoorIcon.tga")) << track["TRACK ICON"];
    EXPECT_TRUE(NameEndsWith(track["TRACK BANNER"], "Locations/Eastmoor/2006_EastmoorBanner.tga")) << track["TRACK BANNER"];
    EXPECT_TRUE(NameEndsWith(track["VENUES BANNER"], "Locations/LocationsBanner.tga")) << track["VENUES BANNER"];
    EXPECT_EQ(track["TRACK MOVIE"], "2006_Eastmoor.bik");

    struct Expected
    {
        const CarShown* shown;
        const char* make;
        const char* teamFolder;
        const char* team;
    };
    for (const Expected& car : {Expected{&brenna, "Brenna", "Brenna/Brenna_Racing/", "Brenna Racing"},
                                Expected{&corvid, "Corvid", "Corvid/Corvid_Sport/", "Corvid Sport"}})
    {
        const CarShown& shown = *car.shown;
        ASSERT_EQ(shown.make, car.make);
        auto pictures = shown.pictures;
        EXPECT_TRUE(NameEndsWith(pictures["TEAM ICON"], std::string(car.teamFolder) + car.team + "Icon.tga"))
            << pictures["TEAM ICON"];
        EXPECT_EQ(pictures["MAKE PICTURE"], shown.make);
        EXPECT_EQ(pictures["MODEL PICTURE"], shown.model);
        EXPECT_EQ(pictures["DRIVER PICTURE"], shown.driver);
        EXPECT_TRUE(NameEndsWith(pictures["CAR CARD"], "Card.tga") &&
                    NameEndsWith(pictures["CAR CARD"].substr(0, pictures["CAR CARD"].rfind('/') + 1), car.teamFolder))
            << pictures["CAR CARD"];
        EXPECT_TRUE(NameEndsWith(pictures["MAKE LOGO"], std::string(car.make) + "/" + car.make + "Logo.tga"))
            << pictures["MAKE LOGO"];
        EXPECT_EQ(pictures["TEAM MOVIE"], "TeamMain.bik");
    }
    EXPECT_NE(brenna.driver, corvid.driver);

    EXPECT_NE(fieldBefore, "") << "the field of the classes allowed has its icon";
    EXPECT_NE(fieldAfter, "") << fieldBefore;
    EXPECT_NE(fieldBefore, fieldAfter) << "another class allowed, another field";
}

} // namespace
} // namespace qorv
