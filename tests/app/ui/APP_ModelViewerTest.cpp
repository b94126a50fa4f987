// The model viewer's spin step and drag states: the drag's speed and turn, the coasting turn
// that fades over three seconds to the base rate, a slow drag coasting at the base rate, a
// frame of no time keeping the speed, the cursor kinds and the camera values of the layout.
#include "app/ui/APP_ModelViewer.h"
#include "app/ui/Options_Layer.h"
#include "app/ui/Options_Page.h"
#include "engine/graphics/zelkInstance.h"
#include "support/MenuResources.h"
#include "support/MenusInCode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qorv
{
namespace
{

class AppModelViewerTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        Scan();
        mLayer = test::AddMenuLayer(*mMenus, "MAIN");
        mPage = test::AddMenuPage(*mLayer, "PAGE");
        mMenus->GoToPage(mPage, false, false);
        mViewer = new APP_ModelViewer;
        mViewer->SetRect(100, 400, 100, 500);
        mMenus->AddGizmoToPage(mViewer, mLayer, mPage);
        gViewerModel = &mModel;
        // The camera's height as the game starts: the showroom's pages move it.
        gViewerCameraHeight = -1.0f;
    }
    void TearDown() override
    {
        gViewerModel = nullptr;
        gViewerSpinAngle = 0.0f;
        gViewerSpinSpeed = 1.0f;
        gViewerReleaseTime = 0.0f;
        MenuResources::TearDown();
    }

    int32_t Cursor() const
    {
        OptionsInputState state;
        mMenus->GetInputState(&state);
        return state.cursor;
    }

    Options_Layer* mLayer = nullptr;
    Options_Page* mPage = nullptr;
    APP_ModelViewer* mViewer = nullptr;
    zelkInstance mModel{"CAR"};
};

TEST_F(AppModelViewerTest, DragAndCoastTurnTheModel)
{
    struct Case
    {
        const char* what;
        bool dragging;
        float speed;       // before the step
        float releaseTime; // before the step
        int32_t dx;
        float t;
        float speedAfter;
        float turn;
    };
    const Case cases[] = {
        {"a drag of 10 units in 1/60 s", true, 1.0f, 2.0f, 10, 1.0f / 60.0f, 300.0f, -0.09f},
        {"a drag to the left", true, 1.0f, 0.0f, -10, 1.0f / 60.0f, -300.0f, 0.09f},
        {"no time while dragging keeps the speed", true, 300.0f, 0.0f, 5, 0.0f, 300.0f, -0.09f},
        {"a held mouse turns nothing", true, 300.0f, 0.0f, 0, 0.1f, 0.0f, 0.0f},
        {"coasting one second after the release", false, 300.0f, 0.9f, 0, 0.1f, 300.0f,
         -(300.0f * 0.0002f * (1.0f - 1.0f / 3.0f) + 0.05f)},
        {"coasting from three seconds on", false, 300.0f, 2.95f, 0, 0.1f, 300.0f, -0.05f},
        {"coasting the other way", false, -300.0f, 3.0f, 0, 0.1f, -300.0f, 0.05f},
        {"a slow drag coasts at the base rate", false, 20.0f, 0.0f, 0, 0.1f, 20.0f, -0.05f},
        {"a slow drag to the left", false, -15.0f, 0.0f, 0, 0.1f, -15.0f, 0.05f},
        {"no speed stays", false, 0.0f, 0.0f, 0, 0.1f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        mViewer->mDragLeft = c.dragging ? 1 : 0;
        mViewer->mLastMouseX = 300;
        gViewerSpinSpeed = c.speed;
        gViewerReleaseTime = c.releaseTime;
        gViewerSpinAngle = 1.0f;
        mViewer->SpinModelBy(300 + c.dx, 250, c.t);
        EXPECT_FLOAT_EQ(gViewerSpinSpeed, c.speedAfter) << c.what;
        EXPECT_NEAR(gViewerSpinAngle - 1.0f, c.turn, 1e-6f) << c.what;
        float x, y, z, a, b, cc;
        mModel.GetPositionAndOrientation(&x, &y, &z, &a, &b, &cc);
        EXPECT_NEAR(b, gViewerSpinAngle, 1e-5f) << c.what << ": the model takes the angle";
        EXPECT_EQ(mViewer->mLastMouseX, 300 + c.dx) << c.what;
        EXPECT_EQ(mViewer->mLastMouseY, 250) << c.what;
        if (c.dragging)
            EXPECT_FLOAT_EQ(gViewerReleaseTime, 0.0f) << c.what;
        else
            EXPECT_LE(gViewerReleaseTime, 3.0f) << c.what;
    }
}

TEST_F(AppModelViewerTest, TheButtonsAndTheMouseDriveTheDragFlagsAndCursor)
{
    EXPECT_EQ(mViewer->OnFocus(), 0);
    EXPECT_EQ(Cursor(), VIEWER_CURSOR_OVER);
    EXPECT_EQ(mViewer->OnClick(), 0);
    EXPECT_EQ(mViewer->OnRightClick(), 0);
    EXPECT_EQ(Cursor(), VIEWER_CURSOR_DRAG);
    EXPECT_EQ(mViewer->mDragLeft, 1);
    EXPECT_EQ(mViewer->mDragRight, 1);
    // Leaving without a button ends both drags.
    EXPECT_EQ(mViewer->OnLostFocus(), 0);
    EXPECT_EQ(mViewer->mDragLeft, 0);
    EXPECT_EQ(mViewer->mDragRight, 0);
    EXPECT_EQ(Cursor(), VIEWER_CURSOR_ARROW);
    mViewer->OnClick();
    EXPECT_EQ(mViewer->OnRightRelease(), 0);
    EXPECT_EQ(mViewer->mDragLeft, 0);
    EXPECT_EQ(Cursor(), VIEWER_CURSOR_OVER);

    // Without a model nothing turns.
    gViewerModel = nullptr;
    gViewerSpinAngle = 0.5f;
    mViewer->OnClick();
    mViewer->SpinModelBy(400, 0, 0.1f);
    EXPECT_EQ(gViewerSpinAngle, 0.5f);
    EXPECT_EQ(mViewer->mLastMouseX, 0);

    // The release of the scene lets go of the model.
    gViewerModel = &mModel;
    EXPECT_TRUE(mViewer->OnReleaseScene());
    EXPECT_EQ(gViewerModel, nullptr);
}

TEST_F(AppModelViewerTest, TheLayoutDerivesTheCameraFromTheZoomAndHeight)
{
    mViewer->UpdateLayout();
    EXPECT_NEAR(gViewerCameraDistance, std::sqrt(24.0f), 1e-5f);
    EXPECT_NEAR(gViewerCameraElevation, std::asin(-0.2f), 1e-6f);
}

} // namespace
} // namespace qorv
