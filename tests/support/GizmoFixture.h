// A test fixture for one gizmo at a time: the menus' resources with the sample font (glyphs 7
// units wide, texts 10 high) loaded and current, a frame "SET" whose four fonts are that font,
// a page over the whole menu area, the manager's mouse placed in menu units, and frames of time
// stepped through the manager. Header-only.
#pragma once

#include "app/input/HWInput.h"
#include "app/render/VidMan.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Frame.h"
#include "app/ui/Options_Page.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

namespace test
{

class GizmoFixture : public MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        CopyContent("UIData/FTSAMPLE.TGA");
        Write("UIData/Parts.tga", ZelkWriteTGA(MakePlainImage(64, 64, 0xFF336699), false));
        Rescan();
        mPage.SetName("PAGE");
        mPage.SetRect(0, 767, 0, 1023);
    }
    // A new manager over the folder's files as they are now, with the font and the frame.
    void Rescan()
    {
        Scan();
        AddFontAndFrame();
    }
    // A manager of the test's own kind (the game's, with its single-instance gizmos) in place
    // of the scanned one, over the same resources, with the font and the frame.
    template <typename Manager> Manager& UseManager()
    {
        mMenus.reset();
        mMenus = std::make_unique<Manager>();
        AddFontAndFrame();
        return static_cast<Manager&>(*mMenus);
    }
    void AddFontAndFrame()
    {
        qorv::OptionsScreens& menus = *mMenus;
        ASSERT_TRUE(menus.LoadFont("FTSAMPLE"));
        menus.SetFont("FTSAMPLE");
        mFrame = new qorv::Options_Frame(&menus);
        mFrame->SetName("SET");
        mFrame->SetFont1("FTSAMPLE");
        mFrame->SetFont2("FTSAMPLE");
        mFrame->SetFont3("FTSAMPLE");
        mFrame->SetFont4("FTSAMPLE");
        menus.GetFrames().Append(mFrame);
    }
    void TearDown() override
    {
        qorv::gHWInput.mMouse.mNormalisedX = 0.0f;
        qorv::gHWInput.mMouse.mNormalisedY = 0.0f;
        qorv::gHWInput.mMouse.mButtons[0] = 0;
        qorv::gVidMan.SetRealFrameTime(0.0);
        mPage.mFirstGizmo = nullptr;
        MenuResources::TearDown();
    }
    // The manager's mouse at menu position (x, y), taken by one input step.
    void MouseAt(int32_t x, int32_t y)
    {
        qorv::gHWInput.mMouse.mNormalisedX = (static_cast<float>(x) - 0.5f) / 512.0f;
        qorv::gHWInput.mMouse.mNormalisedY = (static_cast<float>(y) - 0.5f) / 384.0f;
        mMenus->Update();
    }
    // One input step of seconds with the left button as given.
    void Frame(float seconds, bool leftDown)
    {
        qorv::gVidMan.SetRealFrameTime(seconds);
        qorv::gHWInput.mMouse.mButtons[0] = leftDown ? 1 : 0;
        mMenus->Update();
    }
    // The gizmo with the frame, on the test's page, at left..right, top..bottom.
    template <typename Gizmo>
    Gizmo& Place(Gizmo& gizmo, int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        gizmo.mParentOptionsScreens = mMenus.get();
        gizmo.mPage = &mPage;
        gizmo.SetRect(top, bottom, left, right);
        gizmo.AttachFrame(mFrame);
        return gizmo;
    }
    // Surface picture n of the frame (those before it made as needed), width x height.
    void AddElement(int32_t n, int32_t width, int32_t height)
    {
        while (mFrame->GetElementCount() <= n)
            mFrame->AddSurfaceFrame(0, height, 0, width, "Parts.tga", false, false, nullptr);
    }

    qorv::Options_Frame* mFrame = nullptr;
    qorv::Options_Page mPage;
};

} // namespace test
