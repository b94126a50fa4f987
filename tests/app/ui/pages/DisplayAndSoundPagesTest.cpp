// The sample menus' graphics, view, cockpit and sound pages: read by the game's manager, reached
// from the game options page, and every widget of them made by its class at its kind's type index.
#include "app/support/MenuWidgetKinds.h"
#include "app/ui/Options_OSC_Reader.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

// Reads the sample main menu file into the game's own screens object and checks the display and
// sound pages in it. The fixture supplies the resource folders: the menu file is copied in and
// scanned first, then the reader builds the pages and widgets from it. After that the four pages
// are looked up and entered by name, and a table of widget names is compared with the class each
// widget should have been made as.
class DisplayAndSoundPagesTest : public test::MenuResources
{
};

TEST_F(DisplayAndSoundPagesTest, EveryWidgetOfThePagesIsMadeAtItsKind)
{
    // The copy has to come before Scan, because the scan is what makes the files in the folder
    // known to the reader; a file copied later would not be found.
    CopyContent("UIData/MainMenus.mnu");
    Scan();
    AppOptionsScreens menus;
    menus.SetMenuFile("UIData\\MainMenus.mnu");
    // A failed read ends the test here. Going on would only produce one misleading failure for
    // each page and widget.
    ASSERT_EQ(Options_OSC_Reader::ReadMenuFile(&menus, 0, 0, 1), 0);
    for (const char* page : {"GRAPHICS OPTIONS", "VIEW OPTIONS", "COCKPIT OPTIONS", "SOUND OPTIONS"})
    {
        // Finding a page and entering it are checked apart, so a failure tells whether the page is
        // absent from the file or exists but cannot be entered.
        EXPECT_NE(menus.FindPage(page), nullptr) << page;
        EXPECT_EQ(menus.GoToPageByName(page, 0), 1) << page;
    }
    // Each row pairs a widget's name in the menu file with the name of its class. Head movement,
    // look ahead and world movement appear twice, as a slider and as a box, so those widgets need
    // separate names to be told apart. A widget added to these pages needs a row here, or it goes
    // unchecked.
    const test::MenuWidget widgets[] = {
        {"DISPLAY PRESET", "APP_SpinBox_GameOpt_BasicDisplay"},
        {"PLAYER DETAIL", "APP_SpinBox_GraphOpt_PlayerDetail"},
        {"OPPONENT DETAIL", "APP_SpinBox_GraphOpt_OpponentDetail"},
        {"TRACK DETAIL", "APP_SpinBox_Video_TrackDetail"},
        {"TEXTURE DETAIL", "APP_SpinBox_Video_TextureDetail"},
        {"SHADOWS", "APP_SpinBox_GraphOpt_Shadows"},
        {"SHADOW MAP", "App_SpinboxShadowMapSize"},
        {"SPECIAL FX", "APP_SpinBox_GraphOpt_SpecialFX"},
        {"HEADLIGHTS", "APP_Spinbox_HeadlightEffect"},
        {"REFLECTIONS", "App_Spinbox_ReflectionEffects"},
        {"DRAW DISTANCE", "App_Spinbox_Video_DrawDistance"},
        {"VISIBLE VEHICLES", "APP_SpinBox_GraphOpt_VisibleVehicles"},
        {"DUST", "APP_SpinBox_GraphOpt_DustDetail"},
        {"SMOKE", "APP_SpinBox_GraphOpt_SmokeDetail"},
        {"SKIDS", "APP_SpinBox_GraphOpt_SkidDetail"},
        {"PARTICLES", "APP_SpinBox_GraphOpt_ParticleDetail"},
        {"PIT CREW", "APP_SpinBox_GraphOpt_PitCrewAnimDetail"},
        {"SKY", "APP_SpinBox_GraphOpt_SkyBoxDetail"},
        {"SPECULAR", "APP_SpinBox_GraphOpt_Specular"},
        {"ENVIRONMENT MAP", "APP_SpinBox_GraphOpt_EnvironmentalMapping"},
        {"PLACEMENT MAP", "APP_SpinBox_GraphOpt_PlacementMap"},
        {"GROOVE", "APP_SpinBox_GraphOpt_Groove"},
        {"TIME SCALE", "App_SpinboxLightingAcceleration"},
        {"LIGHTING", "APP_SpinBox_GraphOpt_Lighting"},
        {"DETAIL MULTIPLIER", "App_Slider_LOD_Multiplier"},
        {"HEAD MOVEMENT", "APP_Slider_GraphOpt_HeadPhysics"},
        {"HEAD MOVEMENT BOX", "APP_SPINBOX_GRAPHOPT_HEADPHYSICS"},
        {"LOOK AHEAD", "APP_Slider_GraphOpt_LookaheadAngle"},
        {"LOOK AHEAD BOX", "APP_SPINBOX_GRAPHOPT_LOOKAHEADANGLE"},
        {"WORLD MOVEMENT", "App_WorldMovement_Slider"},
        {"WORLD MOVEMENT BOX", "APP_WORLDMOVEMENT_SPINBOX"},
        {"MIRRORS", "APP_SPINBOX_VIRTUALMIRROR"},
        {"HUD", "APP_SPINBOX_HEADSUPDISPLAY"},
        {"STARTING VIEW", "APP_SpinBox_GraphOpt_StartingView"},
        {"PIT EXIT MARKERS", "APP_SPINBOX_PITEXITMARKERS"},
        {"CORNER MARKERS", "APP_SPINBOX_CORNERMARKERS"},
        {"TRACK ANIMATIONS", "APP_SPINBOX_TRACK_ANIMATIONS"},
        {"IN CAR DASH", "APP_SpinBox_GraphOpt_CockPit"},
        {"DATA DASH", "App_SpinBox_DataDash"},
        {"MOVING WHEEL", "APP_SpinBox_GraphOpt_MovingSWheel"},
        {"VISIBLE WHEEL", "APP_SPINBOX_VISIBLESTEERINGWHEEL"},
        {"DRIVER ANIMATIONS", "APP_SPINBOX_DRIVER_ANIMATIONS"},
        {"WINDSCREEN", "APP_SPINBOX_WINDSCREEN"},
        {"VERTEX DAMAGE", "APP_SPINBOX_VERTEXDAMAGE"},
        {"LIVERY HIGH RES", "APP_SPINBOX_HIGHRES"},
        {"COCKPIT HIGH RES", "APP_SPINBOX_COCKPIT_HIGHRES"},
        {"HD WHEELS", "APP_SPINBOX_HDWHEELS"},
        {"MUSIC", "APP_Slider_Sound_MusicVolume"},
        {"SOUND EFFECTS", "APP_Slider_Sound_SoundFXVolume"},
        {"ENGINES", "APP_Slider_Sound_EngineVolume"},
        {"RADIO", "APP_Slider_Sound_AnnouncerVolume"},
        {"PLAYER CAR", "APP_Slider_Sound_PlayerVolume"},
        {"OTHER CARS", "APP_Slider_Sound_OtherVolume"},
        {"CHANNELS", "APP_SpinBox_Sound_Channels"},
        {"SCRUB", "App_Slider_ScrubVolume"},
        {"SKID", "App_Slider_SkidVolume"},
        {"ROAD", "App_Slider_RoadVolume"},
        {"MENU SOUNDS", "App_SpinBox_Sound_MenuSounds"},
        {"MUSIC ON TRACK", "App_Spinbox_Sound_InCarMusic"},
    };
    test::ExpectMenuWidgets(menus, widgets);
    // The pages and widgets are released only after the comparison, which still reads them through
    // the screens object.
    menus.FreeAll();
}

} // namespace
} // namespace qorv
