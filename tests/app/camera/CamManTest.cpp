/*
 * Checks type selection on local CamMan objects that never had Init called, so types, onboard
 * modes and view modes are settled without loaded cameras.
 */
#include "app/camera/CamMan.h"

#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

TEST(CamManTest, TheStartingViewGivesTheViewedCarsViewMode)
{
    // The shadows setting is varied only for starting view 0, where it turns the view mode from 1
    // to 0.
    const struct
    {
        int32_t view;
        int32_t tvShadows;
        int32_t type;
        int32_t viewMode;
    } cases[] = {
        {0, 0, VCAM_TVCOCKPIT, 1}, {0, 1, VCAM_TVCOCKPIT, 0}, {1, 1, VCAM_COCKPIT, 1},
        {2, 1, VCAM_NOSECAM, 3},   {3, 1, VCAM_SWINGMAN, 0},  {4, 0, VCAM_TRACKING, 0},
    };
    for (const auto& c : cases)
    {
        CamMan cameras;
        gPlrFile.GRAPHIC_starting_view.Set(c.view);
        gPlrFile.GRAPHIC_shadows_in_tv_cockpit.Set(c.tvShadows);
        cameras.SelectPreferredCamera();
        EXPECT_EQ(c.type, cameras.GetActiveType()) << c.view;
        EXPECT_EQ(c.viewMode, cameras.GetViewedCarViewMode()) << c.view << " " << c.tvShadows;
    }
}

TEST(CamManTest, OnlyKnownTypesAreSelectedAndADedicatedServerKeepsItsType)
{
    CamMan cameras;
    EXPECT_EQ(1, cameras.SelectCamera(6, 0));
    EXPECT_EQ(1, cameras.SelectCamera(12, 0));
    EXPECT_EQ(VCAM_TVCOCKPIT, cameras.GetActiveType());
    EXPECT_EQ(0, cameras.SelectCamera(VCAM_3SEATER, 0));
    // This 6 is an onboard mode, unrelated to the type 6 refused above.
    EXPECT_EQ(6, cameras.GetOnboardMode());
    EXPECT_EQ(0, cameras.GetViewedCarViewMode());

    gNetComm.SetMode(NETCOMM_MODE_DEDICATED);
    // Starting view 1 would otherwise select the cockpit, so an unchanged type shows that the
    // dedicated mode stopped the selection.
    gPlrFile.GRAPHIC_starting_view.Set(1);
    cameras.SelectPreferredCamera();
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    EXPECT_EQ(VCAM_3SEATER, cameras.GetActiveType());
}

} // namespace
} // namespace qorv
