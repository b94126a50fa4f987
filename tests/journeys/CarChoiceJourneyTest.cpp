// The car page as a player chooses a car: the makes in one column, the models of the make chosen
// in a column of their own below them, one choice lit in each.
#include "app/support/ScriptedGameRun.h"

#include "app/player/PlayerFile.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/ui/APP_MakeDisplay.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// What the page shows: the captions of the lit make buttons, the models listed and the lit
// ones, and whether the models' column lies apart from the makes' (below their last, narrower).
struct CarPage
{
    std::vector<std::string> litMakes;
    std::vector<std::string> models;
    std::vector<std::string> litModels;
    bool modelsApart = false;
    std::string carModel;
};

bool Lit(const Options_Gizmo& gizmo)
{
    return (gizmo.mState & GIZMO_DOWN) != 0;
}

const APP_MakeDisplay* ModelList()
{
    Options_Page* page = gOptionsObjectPtr->FindPage(gOptionsObjectPtr->GetCurrentPageName());
    for (Options_Gizmo* gizmo = page != nullptr ? page->mFirstGizmo : nullptr; gizmo != nullptr;
         gizmo = gizmo->GetNextSibling())
    {
        if (const auto* list = dynamic_cast<const APP_MakeDisplay*>(gizmo))
            return list;
    }
    return nullptr;
}

CarPage ReadCarPage()
{
    CarPage shown;
    Options_Page* page = gOptionsObjectPtr->FindPage(gOptionsObjectPtr->GetCurrentPageName());
    int32_t makesBottom = 0;
    int32_t makesWidth = 0;
    for (Options_Gizmo* gizmo = page != nullptr ? page->mFirstGizmo : nullptr; gizmo != nullptr;
         gizmo = gizmo->GetNextSibling())
    {
        if (std::string(gizmo->GetName()).rfind("MAKE ", 0) != 0 || gizmo->GetCaption(3).c_str()[0] == '\0')
            continue;
        makesBottom = std::max(makesBottom, gizmo->mBottom);
        makesWidth = gizmo->mRight - gizmo->mLeft;
        if (Lit(*gizmo))
            shown.litMakes.push_back(gizmo->GetCaptionText());
    }
    const APP_MakeDisplay* list = ModelList();
    shown.modelsApart = list != nullptr && list->GetButtonCount() > 0;
    for (int32_t i = 0; list != nullptr && i < list->GetButtonCount(); ++i)
    {
        const Options_Gizmo* button = list->GetButton(i);
        shown.models.push_back(button->GetCaption(3).c_str());
        if (Lit(*button))
            shown.litModels.push_back(button->GetCaption(3).c_str());
        shown.modelsApart = shown.modelsApart && button->mTop > makesBottom &&
                            button->mRight - button->mLeft < makesWidth;
    }
    const VehData* car = gVehMan.FindVehicle(gPlrFile.DRIVER_vehicle_file.Get().c_str());
    shown.carModel = car != nullptr ? car->mModel : "";
    return shown;
}

class CarChoiceJourneyTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        StartAsQuickRacePlayer();
    }
};

// A make clicked lights that make alone and lists its models (those the player may drive), the
// car's model lit; each model clicked becomes the car, lit alone in its column, the make still
// lit in its own.
TEST_F(CarChoiceJourneyTest, OneMakeAndOneModelLitEachInItsOwnColumn)
{
    CarPage afterMake;
    CarPage afterSuper;
    CarPage afterModel;
    CarPage aurel;
    mScript.Click("RACE")
        .WaitForPage("GAME MODE", 60)
        .Click("QUICKRACE")
        .WaitForPage("SELECTCIRCUITPAGE", 60)
        .Click("CHOOSE CAR")
        .WaitForPage("SELECTCARPAGE", 60)
        .Click("MAKE CORVID")
        .Idle(3)
        .Do("note the page", [&] { afterMake = ReadCarPage(); })
        .ClickButtonIn("MODELS", "Corvid R Super Touring")
        .Idle(3)
        .Do("note the page", [&] { afterSuper = ReadCarPage(); })
        .ClickButtonIn("MODELS", "Corvid R Classic")
        .Idle(3)
        .Do("note the page", [&] { afterModel = ReadCarPage(); })
        .Click("MAKE AUREL")
        .Idle(3)
        .Do("note the page", [&] { aurel = ReadCarPage(); })
        .CloseWindow();
    ASSERT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");

    EXPECT_EQ(afterMake.litMakes, std::vector<std::string>{"CORVID"});
    std::sort(afterMake.models.begin(), afterMake.models.end());
    EXPECT_EQ(afterMake.models, (std::vector<std::string>{"Corvid R Classic", "Corvid R Super Touring"}));
    EXPECT_EQ(afterMake.litModels, std::vector<std::string>{afterMake.carModel});
    EXPECT_TRUE(afterMake.modelsApart) << "the models stand below the makes, narrower";

    EXPECT_EQ(afterSuper.carModel, "Corvid R Super Touring");
    EXPECT_EQ(afterSuper.litMakes, std::vector<std::string>{"CORVID"});
    EXPECT_EQ(afterSuper.litModels, std::vector<std::string>{"Corvid R Super Touring"});
    EXPECT_EQ(afterModel.carModel, "Corvid R Classic");
    EXPECT_EQ(afterModel.litModels, std::vector<std::string>{"Corvid R Classic"});

    std::sort(aurel.models.begin(), aurel.models.end());
    EXPECT_EQ(aurel.models, (std::vector<std::string>{"Aurel T2 Classic", "Aurel T4 Classic", "Aurel T4 Super Touring"}))
        << "the safety car is no model of the player's";
    EXPECT_EQ(aurel.litMakes, std::vector<std::string>{"AUREL"});
    EXPECT_EQ(aurel.litModels.size(), 1u);
}

} // namespace
} // namespace qorv
