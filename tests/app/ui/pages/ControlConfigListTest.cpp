// The controls pages: the groups the page buttons show and the buttons marking the one shown,
// the capture of a key or an axis from a press on a row through the popup's query text (a
// duplicate unbound at once, Escape unbinding, a reserved key refused, the split pedal axis
// centred), and the presses that capture nothing.
#include "app/ui/pages/ControlConfigList.h"

#include "app/input/HWCatalogue.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "platform/ScriptedInputDevices.h"
#include "support/GizmoFixture.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qorv
{
namespace
{

class ControlConfigListTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        // The game's manager, which keeps the single-instance list, over the same resources.
        auto& menus = UseManager<AppOptionsScreens>();
        Options_Layer* layer = test::AddMenuLayer(menus, "MAIN");
        mControls = test::AddMenuPage(*layer, "CONTROLS");
        mPopup = test::AddMenuPage(*layer, Options_ControlConfigList::kPopupPage);
        mList = static_cast<Options_ControlConfigList*>(CreateAppGizmo(menus, "APP_Unique_SelBox_ControlConfigList"));
        ASSERT_NE(mList, nullptr);
        // Rows of 10 units over 100..200, the scroll column right of x 380.
        mList->AddPoint(280, 20);
        mList->AddPoint(280, 80);
        AddElement(3, 20, 10);
        Place(*mList, 100, 100, 400, 200);
        menus.AddGizmoToPage(mList, layer, mControls);
        mQuery = std::unique_ptr<Options_Gizmo>(CreateAppGizmo(menus, "APP_TextValue_ControlConfigQuery"));
        ASSERT_NE(mQuery, nullptr);
        mQuery->mParentOptionsScreens = mMenus.get();
        for (int32_t page = 1; page <= 4; ++page)
        {
            const std::string name = "App_ControlPage" + std::to_string(page) + "_Button";
            mButtons[page - 1].reset(CreateAppGizmo(menus, name.c_str()));
            ASSERT_NE(mButtons[page - 1], nullptr) << name;
            mButtons[page - 1]->mParentOptionsScreens = mMenus.get();
        }
        mMenus->GoToPage(mControls, false, false);
        mList->OnPageEnter();

        mDevices.mControllers.resize(1);
        // The input layer's entry gives the functions their names.
        gHWInput.Enter();
        ASSERT_STREQ(gHWInput.GetControlName(0), "Accelerate");
        gHWInput.SetDevices(&mDevices);
        gHWInput.Setup();
        gHWInput.Init();
        gHWInput.mKeyboard.mEnabledKeyMask = 1;
    }
    void TearDown() override
    {
        gHWInput.Post();
        gHWInput.ShowMouseCursor();
        gHWInput.SetDevices(nullptr);
        for (int32_t i = 0; i < CF_MAXIMUM; ++i)
            gPlrFile.CONTROL_binding[i].Reset();
        for (int32_t i = 0; i < 2 * HWCatalogue::kAxes; ++i)
            gPlrFile.CONTROL_axis_center[i].Reset();
        gPlrFile.GAMEOPT_basic_controls.Reset();
        for (auto& button : mButtons)
            button.reset();
        mQuery.reset();
        mMenus->FreeAll();
        GizmoFixture::TearDown();
    }

    static BindingValue Binding(int32_t control)
    {
        const PFDataControl& option = gPlrFile.CONTROL_binding[control];
        return {option.mDevice, option.mKey};
    }
    static void Bind(int32_t control, BindingValue value)
    {
        gPlrFile.CONTROL_binding[control].mDevice = value.mKind;
        gPlrFile.CONTROL_binding[control].mKey = value.mCode;
    }
    // A press at (x, y) of the list, as the manager gives it.
    void PressAt(int32_t x, int32_t y)
    {
        MouseAt(x, y);
        mList->OnClick();
    }
    // One frame of the popup with the key held (or none for 0).
    void PopupFrame(int32_t key)
    {
        for (int32_t code = 0; code < 256; ++code)
            mDevices.SetKey(code, code == key && key != 0);
        gHWInput.Update(1.0f / 60.0f);
        mQuery->Update();
    }
    std::string Row(int32_t row) const
    {
        const char* text = mList->GetItemText(row);
        return text != nullptr ? text : "(none)";
    }
    static std::string Expected(int32_t control, const char* binding)
    {
        return std::string(gHWInput.GetControlName(control)) + "\t" + binding;
    }
    const char* CurrentPage() const { return mMenus->GetCurrentPageName(); }

    ScriptedInputDevices mDevices;
    Options_Page* mControls = nullptr;
    Options_Page* mPopup = nullptr;
    Options_ControlConfigList* mList = nullptr;
    std::unique_ptr<Options_Gizmo> mQuery;
    std::unique_ptr<Options_Gizmo> mButtons[4];
};

TEST_F(ControlConfigListTest, EachPageButtonShowsItsGroupAndIsMarkedUntilThePageIsEnteredAgain)
{
    struct Case
    {
        int32_t page;
        int32_t first, end, shownPage;
    };
    const Case cases[] = {
        {0, 0, 68, 0}, {1, 0, 10, 1}, {2, 10, 22, 2}, {3, 22, 34, 3}, {4, 34, 68, 4}, {7, 0, 9, 1},
    };
    for (const Case& c : cases)
    {
        mList->mFirstRow = 3;
        mList->SetControlPage(c.page);
        EXPECT_EQ(mList->GetControlPage(), c.shownPage) << c.page;
        ASSERT_EQ(mList->GetCount(), c.end - c.first) << c.page;
        EXPECT_EQ(Row(0), Expected(c.first, HWInput::GetBindingName(Binding(c.first)))) << c.page;
        EXPECT_EQ(Row(c.end - c.first - 1), Expected(c.end - 1, HWInput::GetBindingName(Binding(c.end - 1))))
            << c.page;
        EXPECT_EQ(mList->mFirstRow, 0) << c.page;
    }
    // A press on button 2 shows group 2 and disables that button alone.
    mButtons[1]->OnClick();
    EXPECT_EQ(mList->GetControlPage(), 2);
    for (auto& button : mButtons)
        static_cast<Options_Button&>(*button).OnUpdate();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(mButtons[i]->IsDisabled(), i == 1) << "button " << i + 1;
    // Entering the page lays the list out anew: all 68, no button marked.
    mList->OnPageEnter();
    EXPECT_EQ(mList->GetCount(), 68);
    for (auto& button : mButtons)
        static_cast<Options_Button&>(*button).OnUpdate();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FALSE(mButtons[i]->IsDisabled()) << "button " << i + 1;
}

TEST_F(ControlConfigListTest, AKeyCapturedThroughThePopupBindsUnbindsOrIsRefused)
{
    // Brake is row 1; Accelerate (row 0) holds UP (200) by default.
    struct Case
    {
        const char* what;
        int32_t key;
        BindingValue brake;
        BindingValue accelerate;
    };
    const Case cases[] = {
        {"a free key", 30, {0, 30}, {0, 200}},
        {"the key of another function", 200, {0, 200}, {0, 89}},
        {"Escape", 1, {0, 89}, {0, 200}},
    };
    for (const Case& c : cases)
    {
        Bind(0, {0, 200});
        Bind(1, {0, 208});
        gPlrFile.GAMEOPT_basic_controls.Set(2);
        PressAt(200, 115);
        EXPECT_EQ(gPlrFile.GAMEOPT_basic_controls.Get(), 0) << c.what;
        ASSERT_EQ(mList->GetCaptureState(), Options_ControlConfigList::CAPTURE_WAITING) << c.what;
        EXPECT_STREQ(CurrentPage(), Options_ControlConfigList::kPopupPage) << c.what;
        PopupFrame(0);
        EXPECT_EQ(mList->GetCaptureState(), Options_ControlConfigList::CAPTURE_WAITING) << c.what;
        EXPECT_NE(std::string(mQuery->GetCaptionText()).find(gHWInput.GetControlName(1)), std::string::npos);
        PopupFrame(c.key);
        PopupFrame(0);
        EXPECT_EQ(mList->GetCaptureState(), Options_ControlConfigList::CAPTURE_IDLE) << c.what;
        EXPECT_STREQ(CurrentPage(), "CONTROLS") << c.what;
        EXPECT_EQ(Binding(1).mKind, c.brake.mKind) << c.what;
        EXPECT_EQ(Binding(1).mCode, c.brake.mCode) << c.what;
        EXPECT_EQ(Binding(0).mCode, c.accelerate.mCode) << c.what;
        // Both rows show the change at the list's next frame.
        mList->Update();
        EXPECT_EQ(Row(0), Expected(0, HWInput::GetBindingName(c.accelerate))) << c.what;
        EXPECT_EQ(Row(1), Expected(1, HWInput::GetBindingName(c.brake))) << c.what;
    }
}

TEST_F(ControlConfigListTest, AReservedKeyIsRefusedWithAMessageAndTheCaptureGoesOn)
{
    PressAt(200, 115);
    PopupFrame(0);
    PopupFrame(183);
    PopupFrame(0);
    EXPECT_EQ(mList->GetCaptureState(), Options_ControlConfigList::CAPTURE_WAITING);
    EXPECT_STREQ(CurrentPage(), Options_ControlConfigList::kPopupPage);
    EXPECT_STREQ(mMenus->GetMessage(0).GetText(), "Reserved Key");
    EXPECT_EQ(Binding(1).mCode, 208);
    PopupFrame(31);
    PopupFrame(0);
    EXPECT_EQ(Binding(1).mCode, 31);
    EXPECT_STREQ(CurrentPage(), "CONTROLS");
}

TEST_F(ControlConfigListTest, AnAxisHalfCentresItsAxisOnlyWhenTheOtherHalfIsBound)
{
    const int32_t plus = HWCatalogue::AxisHalfId(0, 1, false);
    const int32_t minus = HWCatalogue::AxisHalfId(0, 1, true);
    ASSERT_EQ(plus, 3);
    ASSERT_EQ(minus, 4);
    for (const bool brakeOnOtherHalf : {true, false})
    {
        Bind(1, brakeOnOtherHalf ? BindingValue{1, minus} : BindingValue{0, 208});
        mDevices.mControllers[0].mState.mAxes[1] = 0;
        gHWInput.Update(1.0f / 60.0f);
        PressAt(200, 105);
        PopupFrame(0);
        // The pedal from rest at 0 to 60 %: the capture itself puts the centre at 0.
        mDevices.mControllers[0].mState.mAxes[1] = 39321;
        PopupFrame(0);
        PopupFrame(0);
        mDevices.mControllers[0].mState.mAxes[1] = 0;
        EXPECT_EQ(Binding(0).mKind, 1);
        EXPECT_EQ(Binding(0).mCode, plus);
        EXPECT_FLOAT_EQ(gPlrFile.CONTROL_axis_center[1].Get(), brakeOnOtherHalf ? 0.5f : 0.0f)
            << brakeOnOtherHalf;
    }
}

TEST_F(ControlConfigListTest, PressesWithoutARowOrOnTheScrollBarCaptureNothing)
{
    // No row selected, on every page: the first shown function is not taken for the one pressed.
    for (int32_t page = 0; page <= 4; ++page)
    {
        mList->SetControlPage(page);
        mList->CaptureStep(true);
        EXPECT_NE(mList->GetCaptureState(), Options_ControlConfigList::CAPTURE_WAITING) << page;
        EXPECT_STREQ(CurrentPage(), "CONTROLS") << page;
    }
    // The down arrow of the scroll column scrolls; the preset still becomes Custom.
    mList->OnPageEnter();
    gPlrFile.GAMEOPT_basic_controls.Set(3);
    PressAt(390, 195);
    EXPECT_EQ(mList->mFirstRow, 1);
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_controls.Get(), 0);
    EXPECT_STREQ(CurrentPage(), "CONTROLS");
    EXPECT_NE(mList->GetCaptureState(), Options_ControlConfigList::CAPTURE_WAITING);
}

} // namespace
} // namespace qorv
