// A car's view modes over a hand-built body with its parts: which instances show in each mode,
// the inactive slot's car never drawn, the sounds inside or outside; the part states; the
// damage instances and the radiator cover found by name.
#include "app/player/PlayerFile.h"
#include "app/render/VehGraphics.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkInstance.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qorv
{
namespace
{

// The same number appears in the body instance's name, "SLOT007".
constexpr int32_t kViewSlot = 7;

// Puts a hand-built body and its parts into the graphics of one global slot. The fixture owns the
// body, the body owns its children, and the slot's graphics hold only raw pointers to them. The
// slot outlives each test, so whatever SetUp changes there has to be undone in TearDown.
class VehGraphicsViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The flags are kept before the active bit is set, because the slot is global and TearDown
        // writes them back.
        mSavedFlags = Car().mSlotFlags;
        Car().mSlotFlags |= SLOTFLAG_ACTIVE;
        G().SetOwner(&Car());
        mBody = std::make_unique<zelkInstance>("SLOT007", 0x10);
        G().mBody.ins = mBody.get();
        G().mBody.attached = 1;
        G().mBody.visible = 1;
        const char* tyres[W_MAX] = {"LFTIRE", "RFTIRE", "LRTIRE", "RRTIRE"};
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            G().mWheel[w].tire.ins = Child(tyres[w]);
            G().mWheel[w].tire.attached = 1;
        }
        G().mFrontWing.ins = Child("FWING");
        G().mFrontWing.attached = 1;
        G().mRearWing.ins = Child("RWING");
        G().mRearWing.attached = 1;
        for (int32_t i = 0; i < 8; ++i)
        {
            G().mBodyPart[i].ins = Child(("DEBRIS" + std::to_string(i)).c_str());
            G().mBodyPart[i].attached = 1;
            G().mBodyPart[i].visible = 1;
        }
        G().mCockpit = Child("COCKPIT");
        G().mSteeringWheel = Child("WHEEL");
        G().mDirtScreen = Child("DIRTSCREEN");
        G().mWheelsShown = 1;
        G().mArmsEnabled = 1;
        // No test asks for mode -1, so the first SetViewMode call is a real change of mode.
        G().mViewMode = -1;
    }

    void TearDown() override
    {
        // Release comes while mBody still exists; the fixture's members are destroyed only after
        // TearDown, so the graphics are not left pointing at deleted instances.
        G().Release();
        Car().mSlotFlags = mSavedFlags;
        gPlrFile.GRAPHIC_self_in_cockpit_rearview.Set(0);
    }

    static Slot& Car() { return gSlots[kViewSlot]; }
    static VehGraphics& G() { return Car().mVehicle.mGraphics; }

    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. It stays
    // usable as long as mBody keeps the child.
    zelkInstance* Child(const char* name)
    {
        auto child = std::make_unique<zelkInstance>(name, 0x10);
        zelkInstance* raw = child.get();
        mBody->AttachChild(std::move(child));
        return raw;
    }

    // Both flags must be set. An instance that is visible but not rendered counts as not shown,
    // which is how a hidden body can still pass IsVisible in the mode test.
    static bool Shown(const zelkInstance* instance)
    {
        int32_t visible = 0;
        int32_t rendered = 0;
        instance->GetVisible(&visible, &rendered);
        return visible != 0 && rendered != 0;
    }

    std::unique_ptr<zelkInstance> mBody;
    uint32_t mSavedFlags = 0;
};

TEST_F(VehGraphicsViewTest, EachModeShowsItsInstances)
{
    struct Case
    {
        // The mode passed to SetViewMode; the flags after it say what Shown must return for each
        // instance afterwards.
        int32_t mode;
        bool body, cockpit, wheel, dirtScreen, frontTyre, rearTyre, frontWing, rearWing, part5;
    };
    // "Self In Cockpit Rearview" and "Self In TV Rearview" 0: no rear wing or tyres inside.
    const Case cases[] = {
        {0, true, false, false, false, true, true, true, true, true},
        {1, false, true, true, true, false, false, true, false, true},
        {2, false, true, false, false, false, false, true, false, true},
        {3, false, false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        // Everything shown before, so that each mode's hiding is seen.
        mBody->SetVisible(1, 1, 1);
        // Force is passed so that the mode is applied whatever was set before.
        G().SetViewMode(c.mode, true);
        const std::string mode = "mode " + std::to_string(c.mode);
        EXPECT_EQ(Shown(mBody.get()), c.body) << mode;
        EXPECT_TRUE(mBody->IsVisible()) << mode << ": the body still meets other cars";
        // In the row for mode 3 only the body column is compared. The cockpit is checked directly
        // and the remaining columns are skipped.
        if (c.mode == 3)
        {
            // Mode 3 hides every child and shows nothing again.
            EXPECT_FALSE(Shown(G().mCockpit)) << mode;
            continue;
        }
        EXPECT_EQ(Shown(G().mCockpit), c.cockpit) << mode;
        EXPECT_EQ(Shown(G().mSteeringWheel), c.wheel) << mode;
        EXPECT_EQ(Shown(G().mDirtScreen), c.dirtScreen) << mode;
        EXPECT_EQ(Shown(G().mWheel[W_FL].tire.ins), c.frontTyre) << mode;
        EXPECT_EQ(Shown(G().mWheel[W_RR].tire.ins), c.rearTyre) << mode;
        EXPECT_EQ(Shown(G().mFrontWing.ins), c.frontWing) << mode;
        EXPECT_EQ(Shown(G().mRearWing.ins), c.rearWing) << mode;
        EXPECT_EQ(Shown(G().mBodyPart[5].ins), c.part5) << mode;
        EXPECT_EQ(G().mViewMode, c.mode);
    }
}

TEST_F(VehGraphicsViewTest, TheCockpitRearviewOptionShowsTheRearWingAndTyres)
{
    gPlrFile.GRAPHIC_self_in_cockpit_rearview.Set(1);
    G().SetViewMode(1, true);
    EXPECT_TRUE(Shown(G().mRearWing.ins));
    EXPECT_TRUE(Shown(G().mWheel[W_RL].tire.ins));
    EXPECT_FALSE(Shown(G().mWheel[W_FL].tire.ins));

    // A detached front wing stays hidden inside.
    G().mFrontWing.attached = 0;
    // Mode 1 is already set, so without force this call would change nothing and the cleared
    // attached flag would go unseen.
    G().SetViewMode(1, true);
    EXPECT_FALSE(Shown(G().mFrontWing.ins));
}

TEST_F(VehGraphicsViewTest, AnInactiveSlotsCarIsNeverDrawnAndTheSameModeChangesNothing)
{
    G().SetViewMode(0, true);
    ASSERT_TRUE(Shown(G().mWheel[W_FL].tire.ins));
    // The tyre is hidden behind the graphics' back, as a marker: it stays hidden if the repeated
    // mode is skipped and comes back if the mode is applied again.
    G().mWheel[W_FL].tire.ins->SetVisible(0, 0, 0);
    G().SetViewMode(0, false);
    EXPECT_FALSE(Shown(G().mWheel[W_FL].tire.ins)) << "the same mode without force is applied again";
    G().SetViewMode(0, true);
    EXPECT_TRUE(Shown(G().mWheel[W_FL].tire.ins));

    Car().mSlotFlags &= ~SLOTFLAG_ACTIVE;
    // Even a forced request for mode 0 ends as kViewHidden, so the stored mode can differ from the
    // one asked for.
    G().SetViewMode(0, true);
    EXPECT_EQ(G().mViewMode, VehGraphics::kViewHidden);
    EXPECT_FALSE(Shown(mBody.get()));
}

TEST_F(VehGraphicsViewTest, TheSoundsGoInsideWithTheCockpitAndOutsideForAnotherCar)
{
    VehSound& sound = Car().mVehicle.mSound;
    // Starting from 0 makes the 1 below the work of SetViewMode.
    sound.mInsideFlag = 0;
    G().SetViewMode(1, true);
    EXPECT_EQ(sound.mInsideFlag, 1);
    // Not the viewed car: outside.
    G().SetViewMode(0, true);
    EXPECT_EQ(sound.mInsideFlag, 0);
    G().SetViewMode(0, true);
    EXPECT_EQ(sound.mInsideFlag, 0);
}

TEST_F(VehGraphicsViewTest, PartStates)
{
    G().mWheel[W_FR].tire.attached = 0;
    // Only the instance is removed and the tyre stays flagged as attached, yet its expected state
    // is still 1.
    G().mWheel[W_RL].tire.ins = nullptr;
    G().mRearWing.attached = 0;
    G().mFrontWing.ins = nullptr;
    G().mFrontWing.attached = 0;
    G().mBodyPart[3].attached = 0;
    // Four tyres, two wings and eight body parts make the 14 entries. Body parts start at index 6,
    // so the detached part 3 gives the 1 at 6 + 3 = 9.
    const int32_t expected[VehGraphics::kNumParts] = {0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    for (int32_t part = 0; part < VehGraphics::kNumParts; ++part)
        EXPECT_EQ(G().GetPartState(part), expected[part]) << "part " << part;
    // Fills mPartState from the current states, so it has to run before the stored array is
    // compared.
    G().StoreDetachedFlags();
    for (int32_t part = 0; part < VehGraphics::kNumParts; ++part)
        EXPECT_EQ(G().mPartState[part], expected[part]) << "part " << part;
    EXPECT_TRUE(G().IsAnyPartDetached());

    // The probe is made only now, so its count covers just the call with a bad index. Index 14 is
    // one past the last part and gives 0 and one box.
    test::BoxProbe probe;
    EXPECT_EQ(G().GetPartState(14), 0);
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_NE(probe.LastText().find("Bad part"), std::string::npos);
}

TEST_F(VehGraphicsViewTest, DamageInstancesAndTheRadiatorCoverAreFoundByName)
{
    // The names differ in case from those searched for, one in each direction, so the search must
    // ignore case.
    zelkInstance* whole = Child("BUMPER_WHOLE");
    zelkInstance* broken = Child("Bumper_Broken");
    G().FindDamageInstances("bumper_whole", "BUMPER_BROKEN");
    EXPECT_EQ(G().mDeactivateInstance, whole);
    EXPECT_EQ(G().mActivateInstance, broken);

    // Nothing detached: the instance for a broken car is hidden outside.
    G().SetViewMode(0, true);
    EXPECT_TRUE(Shown(whole));
    EXPECT_FALSE(Shown(broken));

    G().FindRadiatorCover("debris4");
    ASSERT_NE(G().mRadiatorCoverAttached, nullptr);
    // The pointer leads to the part's own attached flag, not to a copy: clearing the flag of part
    // 4, found as "debris4", is seen through it at once.
    G().mBodyPart[4].attached = 0;
    EXPECT_EQ(*G().mRadiatorCoverAttached, 0);
    // A failed search must clear the pointer found before, or the cover would go on following
    // DEBRIS4.
    G().FindRadiatorCover("NOSUCHPART");
    EXPECT_EQ(G().mRadiatorCoverAttached, nullptr);

    // Without a body there is nothing to search, and both earlier results must be cleared rather
    // than kept.
    G().mBody.ins = nullptr;
    G().FindDamageInstances("bumper_whole", "BUMPER_BROKEN");
    EXPECT_EQ(G().mDeactivateInstance, nullptr);
    EXPECT_EQ(G().mActivateInstance, nullptr);
}

} // namespace
} // namespace qorv
