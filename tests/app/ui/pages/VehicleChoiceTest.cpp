// Choosing the car: the common step over every game mode (the player's own car kept in the
// championship and the driving school), the make button walking the filtered list's order and
// keeping the car of the make already driven, the car button walking the whole list, the team
// button's "Driver" or "Driver"+"Model" match, the page-by-model button, the last selected car
// and the make text. Then the class choice: one class made the only one, the filter's first car
// taken when the car is no longer admitted, the database's "Game Filter" following, a class
// without cars refused, the driver duel's button making class 0 the only one, the
// page-by-class button's names, a joined game's classes making the car one of theirs, and the
// class check list (a toggle that would leave no car refused, the car kept while admitted, an
// endurance grid following).
#include "app/ui/pages/VehicleChoice.h"

#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehMan.h"
#include "app/player/VehicleClasses.h"
#include "app/ui/pages/APP_Button_Select_Car.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/Options_FieldSelectBox.h"
#include "app/ui/pages/Options_FilteredVehiclesBox.h"
#include "app/ui/pages/Options_GameModeSelectButton.h"
#include "app/ui/pages/VehicleClassChoice.h"
#include "app/ui/pages/VehiclePageGizmos.h"
#include "support/BoxProbe.h"
#include "support/GizmoFixture.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstring>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

struct Car
{
    const char* make;
    const char* model;
    const char* driver;
    const char* classes;
    bool selectable;
};

// In list order: the first Volvo is outside the filter "OR: Touring", the second is not
// selectable, so the make button's Volvo is car 3.
constexpr Car kCars[] = {
    {"Volvo", "S40", "Ann", "Works", true},
    {"BMW", "320i", "Bo", "Touring", true},
    {"Volvo", "S60", "Cid", "Touring", false},
    {"volvo", "S40", "Dag", "Touring", true},
    {"Audi", "A4", "Eva", "Touring", true},
};

class VehicleChoiceTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        for (const char* data : {"Car.HDC", "Car.HED", "Car.CAS", "Car.AUD"})
            mFolder.Write(data, "// data\n");
        std::vector<std::string> files;
        std::vector<const char*> paths;
        for (size_t i = 0; i < std::size(kCars); ++i)
        {
            files.push_back(mFolder.Path() + "/Car" + std::to_string(i) + ".car");
            mFolder.Write(
                "Car" + std::to_string(i) + ".car",
                "HDVehicle=\"Car.HDC\"\nHeadPhysics=\"Car.HED\"\nGraphics=\"Car.CAS\"\nSounds=\"Car.AUD\"\n");
        }
        for (const std::string& file : files)
            paths.push_back(file.c_str());
        ASSERT_EQ(gVehMan.LoadVehicles(paths.data(), static_cast<int32_t>(paths.size())),
                  static_cast<int32_t>(paths.size()));
        for (size_t i = 0; i < std::size(kCars); ++i)
        {
            VehData* record = gVehMan.GetVehicle(static_cast<int32_t>(i));
            ASSERT_NE(record, nullptr);
            std::strcpy(record->mMake, kCars[i].make);
            std::strcpy(record->mModel, kCars[i].model);
            std::strcpy(record->mDrivers[0], kCars[i].driver);
            std::strcpy(record->mClasses, kCars[i].classes);
            record->mPlayerSelectable = kCars[i].selectable;
            mPaths.push_back(record->mFilePath.c_str());
        }
        mSaved = {gPlrFile.DRIVER_vehicle_file.Get().c_str(), gPlrFile.DRIVER_profile_vehicle_file.Get().c_str(),
                  gPlrFile.DRIVER_reserved_vehicle_file.Get().c_str(), gPlrFile.DRIVER_name.Get().c_str()};
        mMode = gPlrFile.GAMEOPT_settings_type.Get();
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
        ASSERT_EQ(gFilteredVehList.SetFilter("OR: Touring"), 4);
        Drive(1);
        gPlrFile.DRIVER_reserved_vehicle_file.Set("reserved.car");
    }
    void TearDown() override
    {
        gPlrFile.DRIVER_vehicle_file.Set(mSaved[0].c_str());
        gPlrFile.DRIVER_profile_vehicle_file.Set(mSaved[1].c_str());
        gPlrFile.DRIVER_reserved_vehicle_file.Set(mSaved[2].c_str());
        gPlrFile.DRIVER_name.Set(mSaved[3].c_str());
        gPlrFile.GAMEOPT_settings_type.Set(mMode);
        gFilteredVehList.Clear();
        gVehMan.LoadVehicles(nullptr, 0);
        GizmoFixture::TearDown();
    }
    void Drive(int32_t car)
    {
        gPlrFile.DRIVER_vehicle_file.Set(mPaths[car].c_str());
        gVehMan.SelectByName(mPaths[car].c_str());
    }
    std::string VehicleFile() const { return gPlrFile.DRIVER_vehicle_file.Get().c_str(); }
    template <class Button> int32_t Click(const char* caption3)
    {
        Button button;
        button.SetCaption3(caption3);
        return button.PreRelease();
    }

    std::vector<std::string> mPaths;
    std::vector<std::string> mSaved;
    int32_t mMode = 0;
};

TEST_F(VehicleChoiceTest, ChoosingWritesTheCarEverywhereAndKeepsTheOwnCarInTheChampionshipAndTheDrivingSchool)
{
    for (int32_t mode = SETTING_TESTDAY; mode <= SETTING_DRIVINGSCHOOL; ++mode)
    {
        gPlrFile.GAMEOPT_settings_type.Set(mode);
        gPlrFile.DRIVER_reserved_vehicle_file.Set("reserved.car");
        ASSERT_TRUE(ChoosePlayerVehicle(gVehMan.GetVehicle(4)));
        EXPECT_EQ(VehicleFile(), mPaths[4]) << mode;
        EXPECT_EQ(std::string(gPlrFile.DRIVER_profile_vehicle_file.Get().c_str()), mPaths[4]) << mode;
        EXPECT_STREQ(gPlrFile.DRIVER_name.Get().c_str(), "Eva") << mode;
        EXPECT_EQ(gVehMan.GetCurrentIndex(), 4) << mode;
        const bool keeps = mode == SETTING_CHAMPIONSHIP || mode == SETTING_DRIVINGSCHOOL;
        EXPECT_EQ(std::string(gPlrFile.DRIVER_reserved_vehicle_file.Get().c_str()),
                  keeps ? std::string("reserved.car") : mPaths[4])
            << mode;
        Drive(1);
    }
    EXPECT_FALSE(ChoosePlayerVehicle(nullptr));
    EXPECT_EQ(VehicleFile(), mPaths[1]);
}

// A mode's car that is not installed (the profile's default reserved car) becomes the filtered
// list's first car the player may choose: the car page found no car and asserted each frame.
// An installed car stays.
TEST_F(VehicleChoiceTest, ACarThatIsNotInstalledGivesWayToTheFirstCarThePlayerMayChoose)
{
    gPlrFile.DRIVER_vehicle_file.Set("reserved.car");
    EXPECT_TRUE(KeepInstalledPlayerVehicle());
    EXPECT_STREQ(gPlrFile.DRIVER_vehicle_file.Get().c_str(), mPaths[1].c_str());
    EXPECT_EQ(ChosenVehicleOfPlayer(), gVehMan.GetVehicle(1));
    gPlrFile.DRIVER_vehicle_file.Set(mPaths[4].c_str());
    EXPECT_TRUE(KeepInstalledPlayerVehicle());
    EXPECT_STREQ(gPlrFile.DRIVER_vehicle_file.Get().c_str(), mPaths[4].c_str());
}

TEST_F(VehicleChoiceTest, TheMakeButtonTakesTheFirstSelectableCarOfTheFilterAndKeepsTheCarOfTheMakeDriven)
{
    EXPECT_EQ(Click<Options_SelectMakeButton>("VOLVO"), 0);
    EXPECT_EQ(VehicleFile(), mPaths[3]) << "car 0 is outside the filter, car 2 not selectable";
    EXPECT_EQ(gVehMan.GetCurrentIndex(), 3);
    // The make driven: car 0 would be another Volvo, but the car stays.
    Drive(0);
    Click<Options_SelectMakeButton>("Volvo");
    EXPECT_EQ(VehicleFile(), mPaths[0]);
    // No car of the make: nothing changes.
    Click<Options_SelectMakeButton>("Saab");
    EXPECT_EQ(VehicleFile(), mPaths[0]);

    Options_SelectMakeButton button;
    button.SetCaption3("volvo");
    button.OnUpdate();
    EXPECT_NE(button.GetState() & GIZMO_DOWN, 0) << "a selectable Volvo is driven";
    Drive(2);
    button.OnUpdate();
    EXPECT_EQ(button.GetState() & GIZMO_DOWN, 0) << "car 2 may not be chosen";
}

TEST_F(VehicleChoiceTest, TheCarButtonWalksTheWholeListAndTheTeamButtonMatchesDriverOrDriverAndModel)
{
    // Car 0 is outside the filter but the car button walks the whole list.
    Click<APP_Button_Select_Car>("s40");
    EXPECT_EQ(VehicleFile(), mPaths[0]);
    Click<APP_Button_Select_Car>("S60");
    EXPECT_EQ(VehicleFile(), mPaths[0]) << "the only S60 is not selectable";

    struct Case
    {
        const char* caption;
        int32_t car; // -1: no match, the button disabled and the car kept
    };
    const Case cases[] = {{"dag", 3}, {"DagS40", 3}, {"Dag S40", -1}, {"Ann", -1}, {"Cid", -1}, {"EvaA4", 4}};
    for (const Case& c : cases)
    {
        Drive(1);
        Options_SelectTeamButton button;
        button.SetCaption3(c.caption);
        button.OnPageEnter();
        EXPECT_EQ(button.IsDisabled(), c.car < 0) << c.caption;
        button.PreRelease();
        EXPECT_EQ(VehicleFile(), mPaths[c.car < 0 ? 1 : c.car]) << c.caption;
    }
}

// A choice button without its caption (a damaged menu file) and a profile's car that is not
// installed are said once each, naming the button and where its file defines it, never in a
// box; the buttons show no choice and the player file stays as it was.
TEST_F(VehicleChoiceTest, AButtonWithoutItsCaptionAndACarNotInstalledAreSaidOnce)
{
    Options_SelectMakeButton make;
    make.SetName("MAKE BUTTON");
    make.SetDefinedAt("UIData\\Broken.mnu", 12);
    Options_SelectTeamButton team;
    APP_Button_Select_Car car;
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame)
    {
        make.OnPageEnter();
        team.OnPageEnter();
        car.OnPageEnter();
        EXPECT_EQ(make.OnUpdate(), 0);
        EXPECT_EQ(team.OnUpdate(), 0);
        EXPECT_EQ(car.OnUpdate(), 0);
    }
    gPlrFile.DRIVER_vehicle_file.Set("GameData\\Teams\\Gone\\gone.car");
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(car.OnUpdate(), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string caption = "The car choice button \"MAKE BUTTON\" (menu file \"UIData\\Broken.mnu\", line 12) has no "
                                "caption 3 to name its choice (\"strlen(mCaption3.GetString()) != 0\").\n";
    EXPECT_NE(said.find(caption), std::string::npos) << said;
    EXPECT_EQ(said.find(caption, said.find(caption) + 1), std::string::npos) << said;
    const std::string gone = "The profile's car \"GameData\\Teams\\Gone\\gone.car\" is not installed";
    EXPECT_NE(said.find(gone), std::string::npos) << said;
    EXPECT_EQ(said.find(gone, said.find(gone) + 1), std::string::npos) << said;
    EXPECT_EQ(make.mState & GIZMO_DOWN, 0);
    EXPECT_EQ(VehicleFile(), "GameData\\Teams\\Gone\\gone.car");
}

// The localisation's own button is there only for the players of that localisation: in any
// other it can be neither seen nor pressed.
TEST_F(VehicleChoiceTest, TheLocalisationsButtonShowsOnlyInItsLocalisation)
{
    AppOptionsScreens menus;
    const auto laidOut = [&menus]()
    {
        std::unique_ptr<Options_Gizmo> button(CreateAppGizmo(menus, "APP_Button_LocaleOnly"));
        EXPECT_NE(dynamic_cast<Options_LocaleOnlyButton*>(button.get()), nullptr);
        button->mParentOptionsScreens = &menus;
        button->UpdateLayout();
        button->Update();
        return button;
    };
    ASSERT_EQ(gDictionary.Find("__OSC_LOCALE_STRING"), nullptr);
    const std::unique_ptr<Options_Gizmo> unnamed = laidOut();
    EXPECT_FALSE(unnamed->IsVisible());
    EXPECT_TRUE(unnamed->IsDisabled());
    // Any letter case names it.
    ASSERT_EQ(gDictionary.Add("__OSC_LOCALE_STRING", "american"), 0);
    const std::unique_ptr<Options_Gizmo> named = laidOut();
    EXPECT_TRUE(named->IsVisible());
    EXPECT_FALSE(named->IsDisabled());
}

TEST_F(VehicleChoiceTest, ThePageByModelTheLastSelectedCarAndTheMakeText)
{
    Options_Layer* layer = test::AddMenuLayer(*mMenus, "MAIN");
    Options_Page* start = test::AddMenuPage(*layer, "START");
    test::AddMenuPage(*layer, "CARS_320i");
    mMenus->GoToPage(start, false, false);
    Options_GoToByMakeButton goTo;
    goTo.mParentOptionsScreens = mMenus.get();
    goTo.SetCaption3("CARS_");
    goTo.PreRelease();
    EXPECT_STREQ(mMenus->GetCurrentPageName(), "CARS_320I") << "page names are kept in capitals";

    for (const int32_t mode : {SETTING_QUICKRACE, SETTING_CHAMPIONSHIP})
    {
        gPlrFile.GAMEOPT_settings_type.Set(mode);
        gPlrFile.DRIVER_reserved_vehicle_file.Set("reserved.car");
        Drive(1);
        Options_LastSelectedCarButton last;
        last.OnPageEnter();
        Click<Options_SelectMakeButton>("Audi");
        EXPECT_EQ(VehicleFile(), mPaths[4]);
        EXPECT_EQ(last.PreRelease(), 0);
        EXPECT_EQ(VehicleFile(), mPaths[1]) << mode;
        EXPECT_EQ(std::string(gPlrFile.DRIVER_reserved_vehicle_file.Get().c_str()),
                  mode == SETTING_CHAMPIONSHIP ? std::string("reserved.car") : mPaths[1]);
    }

    Options_ManufacturerText make;
    make.Update();
    EXPECT_STREQ(make.GetCaptionText(), "BMW");
}

class VehicleClassChoiceTest : public VehicleChoiceTest
{
protected:
    void SetUp() override
    {
        VehicleChoiceTest::SetUp();
        mClassMask = gPlrFile.GAMEOPT_class_filter_index.Get();
        mFolder.Write("Classes.gdb", "Game Filter = OR: Touring\nSpecialClasses\n{\nWorks = Works cars\n"
                                     "Touring = Touring cars\nRally = Rally cars\n}\n");
        ASSERT_TRUE(gGameDatabase.Load((mFolder.Path() + "/Classes.gdb").c_str(), nullptr));
        gPlrFile.GAMEOPT_class_filter_index.Set(2);
        ASSERT_EQ(FilterText(), " OR: Touring");
        gFilteredVehList.SetFilter(" OR: Touring");
    }
    void TearDown() override
    {
        gPlrFile.GAMEOPT_class_filter_index.Set(mClassMask);
        gGameDatabase.Clear();
        VehicleChoiceTest::TearDown();
    }
    static std::string FilterText()
    {
        char text[128];
        gVehPreFilter.BuildFilterText(text, sizeof(text));
        return text;
    }
    static std::string GameFilter()
    {
        const char* value = gGameDatabase.GetValue("Game Filter");
        return value != nullptr ? value : "(none)";
    }

    uint32_t mClassMask = 0;
};

TEST_F(VehicleClassChoiceTest, TheSameClassChangesNothingAndAnotherTakesItsFirstCarWhenTheCarIsOutside)
{
    Drive(4);
    EXPECT_FALSE(SelectVehicleClass(1));
    EXPECT_EQ(VehicleFile(), mPaths[4]);
    EXPECT_EQ(GameFilter(), "OR: Touring") << "the node keeps its text";

    EXPECT_TRUE(SelectVehicleClass(0));
    EXPECT_EQ(gPlrFile.GAMEOPT_class_filter_index.Get(), 1u);
    EXPECT_STREQ(gFilteredVehList.GetFilterText(), " OR: Works");
    EXPECT_EQ(VehicleFile(), mPaths[0]);
    EXPECT_EQ(gVehMan.GetCurrentIndex(), 0);
    EXPECT_EQ(std::string(gPlrFile.DRIVER_reserved_vehicle_file.Get().c_str()), mPaths[0]);
    EXPECT_EQ(GameFilter(), "OR: Works") << "stored as the database keeps its values";

    // Switching the only class off is refused by the mask itself.
    gVehPreFilter.SetClassAllowed(0, false);
    EXPECT_TRUE(gVehPreFilter.IsClassAllowed(0));
}

// A joined game's classes are the server's, and the profile's car of another class joined as it
// was. Now the car stays while the classes admit it and the player may choose it; otherwise their
// first car the player may choose is taken, "Profile Vehicle File" kept. Classes without such a
// car leave the car.
TEST_F(VehicleClassChoiceTest, AJoinedGamesClassesKeepTheCarTheyAdmitAndElseTakeTheirFirstChoosableCar)
{
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    const uint32_t oldMask = gPlrFile.MULTI_car_filter_index.Get();
    const struct
    {
        uint32_t mask;
        int32_t car;
        bool admitted;
        int32_t driven;
    } cases[] = {
        {2, 4, true, 4},  // Touring admits the Touring car
        {3, 3, true, 3},  // so do Works and Touring
        {1, 4, true, 0},  // Works alone: its only car
        {2, 0, true, 1},  // the Works car in a Touring game: the first Touring car
        {2, 2, true, 1},  // a Touring car the player may not choose
        {4, 3, false, 3}, // Rally has no car: the car stays
    };
    for (const auto& c : cases)
    {
        Drive(c.car);
        gPlrFile.DRIVER_profile_vehicle_file.Set(mPaths[c.car].c_str());
        gPlrFile.MULTI_car_filter_index.Set(c.mask);
        EXPECT_EQ(KeepCarOfAllowedClasses(), c.admitted) << c.mask << " " << c.car;
        EXPECT_EQ(VehicleFile(), mPaths[c.driven]) << c.mask << " " << c.car;
        EXPECT_EQ(gVehMan.GetCurrentIndex(), c.driven) << c.mask << " " << c.car;
        EXPECT_EQ(std::string(gPlrFile.DRIVER_profile_vehicle_file.Get().c_str()), mPaths[c.car])
            << "the rules took the car, not the player";
    }
    EXPECT_STREQ(gFilteredVehList.GetFilterText(), " OR: Rally");
    EXPECT_EQ(gPlrFile.GAMEOPT_class_filter_index.Get(), 2u) << "the single races' classes stay";
    gPlrFile.MULTI_car_filter_index.Set(oldMask);
}

TEST_F(VehicleClassChoiceTest, AClassWithoutCarsIsRefusedKeepingTheMaskTheFilterAndTheCar)
{
    Drive(3);
    {
        test::BoxProbe probe;
        EXPECT_FALSE(SelectVehicleClass(2));
        EXPECT_EQ(probe.Count(), 1u);
    }
    EXPECT_EQ(gPlrFile.GAMEOPT_class_filter_index.Get(), 2u);
    EXPECT_STREQ(gFilteredVehList.GetFilterText(), " OR: Touring");
    EXPECT_EQ(gFilteredVehList.Count(), 4);
    EXPECT_EQ(VehicleFile(), mPaths[3]);
    EXPECT_EQ(GameFilter(), "OR: Touring");
}

TEST_F(VehicleClassChoiceTest, TheDuelButtonDrivesClassZeroAlone)
{
    // The duel's database is the single races' one, here the fixture's classes.
    const std::string seasonFolder = gConfig.GetFolder(CONFIG_SEASONDIR);
    gConfig.SetFolder(CONFIG_SEASONDIR, (mFolder.Path() + "/").c_str());
    gPlrFile.GAMEOPT_nonchampgdb.Set("Classes.gdb");
    struct Case
    {
        uint32_t mask; // the class mask the main menu finds
        int32_t driven;
        int32_t car; // the player's car afterwards
    };
    const Case cases[] = {
        // A touring car leaves for class 0's first car, which the duel then reserves.
        {2, 4, 0},
        // Class 0 alone already: nothing changes, and the reserved car is driven.
        {1, 0, 0},
    };
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_QUICKRACE);
        gPlrFile.GAMEOPT_class_filter_index.Set(c.mask);
        gPlrFile.GAMEOPT_non_champ_index.Set(c.mask);
        char filter[128];
        gVehPreFilter.BuildFilterText(filter, sizeof(filter));
        gFilteredVehList.SetFilter(filter);
        Drive(c.driven);
        gPlrFile.DRIVER_reserved_vehicle_file.Set(mPaths[c.driven].c_str());

        Options_GameModeSelectButton::SelectGameMode(SETTING_DRIVERDUEL);
        EXPECT_EQ(gPlrFile.GAMEOPT_settings_type.Get(), SETTING_DRIVERDUEL) << c.mask;
        EXPECT_EQ(gPlrFile.GAMEOPT_class_filter_index.Get(), 1u) << c.mask;
        EXPECT_STREQ(gFilteredVehList.GetFilterText(), " OR: Works") << c.mask;
        EXPECT_EQ(VehicleFile(), mPaths[c.car]) << c.mask;
        EXPECT_EQ(std::string(gPlrFile.DRIVER_reserved_vehicle_file.Get().c_str()), mPaths[c.car]) << c.mask;
    }
    gConfig.SetFolder(CONFIG_SEASONDIR, seasonFolder.c_str());
}

TEST_F(VehicleClassChoiceTest, TheClassButtonShowsItsClassAndThePageByClassButtonGoesToTheFirstAllowed)
{
    Options_SelectClassButton button;
    button.SetCaption3("1");
    button.OnUpdate();
    EXPECT_NE(button.GetState() & GIZMO_DOWN, 0);
    button.SetCaption3("0");
    EXPECT_EQ(button.PreRelease(), 0);
    EXPECT_TRUE(gVehPreFilter.IsClassAllowed(0));
    EXPECT_FALSE(gVehPreFilter.IsClassAllowed(1));

    Options_Layer* layer = test::AddMenuLayer(*mMenus, "MAIN");
    Options_Page* start = test::AddMenuPage(*layer, "START");
    for (const char* name : {"A", "B", "C"})
        test::AddMenuPage(*layer, name);
    struct Case
    {
        const char* caption;
        uint32_t mask;
        const char* page; // null: no allowed class among the names, the actions run
    };
    const Case cases[] = {
        {"a,b,c", 4, "C"}, {"a,,b,c", 4, "C"}, {"a,,b,c", 2, "B"}, {"a,b", 1 | 4, "A"}, {"a,b", 4, nullptr}};
    for (const Case& c : cases)
    {
        mMenus->GoToPage(start, false, false);
        gPlrFile.GAMEOPT_class_filter_index.Set(c.mask);
        Options_GoToPageByClassButton byClass;
        byClass.mParentOptionsScreens = mMenus.get();
        byClass.SetCaption3(c.caption);
        byClass.OnPageEnter();
        byClass.SetCaption3("x,y,z");
        byClass.OnPageEnter();
        EXPECT_EQ(byClass.PreRelease(), c.page != nullptr ? -1 : 0) << c.caption << " " << c.mask;
        EXPECT_STREQ(mMenus->GetCurrentPageName(), c.page != nullptr ? c.page : "START") << c.caption;
    }
}

TEST_F(VehicleClassChoiceTest, TheAdmittedCarsStandTwoToARowAndScrollAPageEveryTwoSecondsTurningAtBothEnds)
{
    // Eleven descriptions over twelve cars (one twice), all admitted by "OR: Touring".
    gVehMan.LoadVehicles(nullptr, 0);
    std::vector<std::string> files;
    std::vector<const char*> paths;
    for (int32_t i = 0; i < 12; ++i)
    {
        files.push_back(mFolder.Path() + "/Car" + std::to_string(i) + ".car");
        mFolder.Write("Car" + std::to_string(i) + ".car", "HDVehicle=\"Car.HDC\"\nHeadPhysics=\"Car.HED\"\n"
                                                          "Graphics=\"Car.CAS\"\nSounds=\"Car.AUD\"\n");
    }
    for (const std::string& file : files)
        paths.push_back(file.c_str());
    ASSERT_EQ(gVehMan.LoadVehicles(paths.data(), 12), 12);
    for (int32_t i = 0; i < 12; ++i)
    {
        VehData* record = gVehMan.GetVehicle(i);
        std::strcpy(record->mClasses, i == 11 ? "Touring NotAI" : "Touring");
        std::snprintf(record->mDescription, sizeof(record->mDescription), "D%d", i == 5 ? 4 : i);
    }
    std::strcpy(gVehMan.GetVehicle(10)->mDescription, "D11");
    Options_FilteredVehiclesBox box;
    Place(box, 100, 100, 400, 300);
    box.UpdateLayout();
    Frame(0.5f, false);
    box.Update();
    // D0..D4, D6..D9 and D11 (D5 is a second D4, car 11 may not be driven by the AI): ten.
    ASSERT_EQ(box.GetCount(), 5);
    EXPECT_STREQ(box.GetItemText(0), "D0\tD1");
    EXPECT_STREQ(box.GetItemText(2), "D4\tD6");
    EXPECT_STREQ(box.GetItemText(4), "D9\tD11");

    std::strcpy(gVehMan.GetVehicle(11)->mClasses, "Touring");
    std::strcpy(gVehMan.GetVehicle(11)->mDescription, "D12");
    box.UpdateLayout();
    box.Update();
    ASSERT_EQ(box.GetCount(), 6) << "eleven descriptions, the last row with one";
    EXPECT_STREQ(box.GetItemText(5), "D12");

    box.mVisibleRows = 2;
    box.mScrollRows = 4;
    std::vector<int32_t> firstRows;
    for (int32_t frame = 0; frame < 16; ++frame)
    {
        box.Update();
        firstRows.push_back(box.mFirstRow);
    }
    // Half a second a frame (the rebuild's frame counted): a page every fourth frame, down to
    // row 4 and back.
    EXPECT_EQ(firstRows, (std::vector<int32_t>{0, 0, 2, 2, 2, 2, 4, 4, 4, 4, 2, 2, 2, 2, 0, 0}));
}

// A class button beside the check list: the list's ticks follow the class it made the only one on
// the next frame, without leaving the page.
TEST_F(VehicleClassChoiceTest, TheCheckListsTicksFollowAClassButtonOfTheSamePage)
{
    Drive(4);
    Options_FieldSelectBox box;
    Place(box, 100, 100, 400, 300);
    box.UpdateLayout();
    box.OnPageEnter();
    ASSERT_EQ(box.GetElementCount(), 3);
    const auto ticked = [&box](int32_t row)
    { return static_cast<Options_ClassRow*>(box.GetElement(row))->mChecked; };
    ASSERT_EQ(ticked(1), 1);
    SelectVehicleClass(0);
    box.Update();
    EXPECT_EQ(ticked(0), 1);
    EXPECT_EQ(ticked(1), 0);
}

// The class check list over Works (0), Touring (1) and Rally (2, no car), Touring allowed and car
// 4 driven: the check column (100..140) toggles, elsewhere a press toggles nothing; the other
// button makes a class the only one. The database in force is applied again after each, so the
// filtered list takes the database's "Game Filter" as the database keeps it.
TEST_F(VehicleClassChoiceTest, TheClassCheckListTogglesClassesKeepingTheCarTheClassesStillAdmit)
{
    Drive(4);
    gPlrFile.DRIVER_profile_vehicle_file.Set("profile.car");
    Options_FieldSelectBox box;
    Place(box, 100, 100, 400, 300);
    for (const auto& [x, y] : {std::pair{40, 0}, {60, 20}, {40, 180}, {60, 200}, {0, 0}, {300, 200}})
        box.AddPoint(x, y);
    box.UpdateLayout();
    box.OnPageEnter();
    ASSERT_EQ(box.GetElementCount(), 3);
    const auto checked = [&box]
    {
        std::string marks;
        for (int32_t i = 0; i < box.GetElementCount(); ++i)
            marks += static_cast<Options_ClassRow*>(box.GetElement(i))->mChecked != 0 ? '1' : '0';
        return marks;
    };
    EXPECT_EQ(checked(), "010");
    EXPECT_STREQ(static_cast<Options_ClassRow*>(box.GetElement(2))->mClassName.c_str(), "Rally cars");

    struct Case
    {
        const char* what;
        int32_t x;
        int32_t row;
        bool changes;
        const char* marks;
        const char* filter;
        int32_t car;
    };
    const Case cases[] = {
        {"Works on, the Touring car stays", 120, 0, true, "110", "OR: Works OR: Touring", 4},
        {"outside the check column", 200, 1, false, "110", "OR: Works OR: Touring", 4},
        {"Touring off takes the first Works car", 120, 1, true, "100", "OR: Works", 0},
        {"the last class stays on", 120, 0, false, "100", "OR: Works", 0},
        {"Rally on", 120, 2, true, "101", "OR: Works OR: Rally", 0},
        {"Works off would leave no car", 120, 0, false, "101", "OR: Works OR: Rally", 0},
    };
    for (const Case& c : cases)
    {
        MouseAt(c.x, 105 + 10 * c.row);
        const uint32_t before = gVehPreFilter.GetMask();
        box.OnClick();
        EXPECT_EQ(gVehPreFilter.GetMask() != before, c.changes) << c.what;
        EXPECT_EQ(checked(), c.marks) << c.what;
        EXPECT_STREQ(gFilteredVehList.GetFilterText(), c.filter) << c.what;
        EXPECT_EQ(VehicleFile(), mPaths[c.car]) << c.what;
        EXPECT_EQ(gVehMan.GetCurrentIndex(), c.car) << c.what;
    }
    EXPECT_STREQ(gPlrFile.DRIVER_profile_vehicle_file.Get().c_str(), "profile.car")
        << "a car kept through a class change is not the player's own choice";

    // The other button: Touring alone, its first car taken; the rows follow.
    MouseAt(200, 115);
    box.OnRightClick();
    EXPECT_EQ(gPlrFile.GAMEOPT_class_filter_index.Get(), 2u);
    EXPECT_EQ(checked(), "010");
    EXPECT_STREQ(gFilteredVehList.GetFilterText(), "OR: Touring");
    EXPECT_EQ(VehicleFile(), mPaths[1]);

    // An endurance event's race-weekend grid follows the cars the classes leave the AI: with
    // Works switched on, four cars besides the player's (the flag can be stored now; it was held
    // at 0 before).
    const int32_t opponents = gPlrFile.GAMEOPT_opponents[SETTING_RACE].Get();
    gPlrFile.GAMEOPT_endurance_event.Set(1);
    ASSERT_EQ(gPlrFile.GAMEOPT_endurance_event.Get(), 1);
    MouseAt(120, 105);
    box.OnClick();
    EXPECT_EQ(gPlrFile.GAMEOPT_opponents[SETTING_RACE].Get(), gPlrFile.GetMaxAIOpponents());
    EXPECT_EQ(gPlrFile.GAMEOPT_opponents[SETTING_RACE].Get(), 4);
    gPlrFile.GAMEOPT_endurance_event.Set(0);
    gPlrFile.GAMEOPT_opponents[SETTING_RACE].Set(opponents);
}

} // namespace
} // namespace qorv
