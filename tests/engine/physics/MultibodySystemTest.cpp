#include "engine/physics/MultibodySystem.h"
#include "framework/RepeatedFailure.h"
#include "ModelFiles.h"
#include "support/BoxProbe.h"
#include "support/ExpectNear.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using test::ExpectNear;

std::string Bodies(std::initializer_list<const char*> names)
{
    std::string text;
    double x = 0.0;
    for (const char* name : names)
    {
        text += "[BODY]\nname=" + std::string(name) + " pos=(" + std::to_string(x) + ",0,0)\n\n";
        x += 1.0;
    }
    return text;
}

} // namespace

TEST(ConstraintOrder, RowsFollowTheOrderOfTheConstraints)
{
    struct Case
    {
        const char* what;
        std::string constraints;
        // First rows of the joints, hinges and bars, in file order.
        std::vector<int32_t> rows;
    };
    const Case cases[] = {
        // No two constraints share a body: the file order stays, joints, hinges, bars.
        {"unlinked",
         "[BAR]\nposbody=a negbody=b pos=(0,1,0) neg=(0,2,0)\n\n[JOINT]\nposbody=c negbody=d\n\n"
         "[HINGE]\nposbody=e negbody=f axis=(0,1,0)\n\n[BAR]\nposbody=g negbody=h pos=(0,1,0) neg=(0,2,0)\n\n"
         "[JOINT]\nposbody=i negbody=j\n\n[BAR]\nposbody=k negbody=l pos=(0,1,0) neg=(0,2,0)\n",
         {0, 3, 6, 8, 9, 10}},
        // The bar shares its bodies with the first joint and moves next to it.
        {"bar beside its joint",
         "[JOINT]\nposbody=a negbody=b\n\n[JOINT]\nposbody=c negbody=d\n\n"
         "[BAR]\nposbody=b negbody=a pos=(0,1,0) neg=(0,2,0)\n",
         {4, 0, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        MultibodySystem system;
        ASSERT_EQ(0,
                  test::LoadModelText(system, dir,
                                      Bodies({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}) +
                                          c.constraints));
        std::vector<int32_t> rows;
        for (int32_t i = 0; i < system.mNumJoints; ++i)
            rows.push_back(system.mJoint[i].mPosHalf->mRow);
        for (int32_t i = 0; i < system.mNumHinges; ++i)
            rows.push_back(system.mHinge[i].mPosHalf->mRow);
        for (int32_t i = 0; i < system.mNumBars; ++i)
            rows.push_back(system.mBar[i].mPosHalf->mRow);
        EXPECT_EQ(c.rows, rows);
    }
}

TEST(ConstraintOrder, TwoJointsAHingeAndThreeBarsTakeElevenRows)
{
    test::TempDir dir;
    MultibodySystem system;
    const std::string text =
        Bodies({"a", "b", "c", "d"}) +
        "[JOINT]\nposbody=a negbody=b\n\n[BAR]\nposbody=c negbody=a pos=(0,1,0) neg=(0,2,0)\n\n"
        "[HINGE]\nposbody=c negbody=d axis=(1,0,0)\n\n[JOINT]\nposbody=b negbody=c\n\n"
        "[BAR]\nposbody=d negbody=b pos=(0,1,0) neg=(0,2,0)\n\n"
        "[BAR]\nposbody=a negbody=d pos=(0,1,0) neg=(0,2,0)\n";
    ASSERT_EQ(0, test::LoadModelText(system, dir, text));
    EXPECT_EQ(11, system.mNumUnknowns);
    // Each constraint's rows are its own, and together they cover 0..10 once.
    std::vector<int32_t> owner(11, -1);
    auto claim = [&](int32_t first, int32_t size, int32_t who)
    {
        for (int32_t r = first; r < first + size; ++r)
        {
            ASSERT_LT(r, 11);
            EXPECT_EQ(-1, owner[static_cast<size_t>(r)]) << "row " << r;
            owner[static_cast<size_t>(r)] = who;
        }
    };
    claim(system.mJoint[0].mPosHalf->mRow, 3, 0);
    claim(system.mJoint[1].mPosHalf->mRow, 3, 1);
    claim(system.mHinge[0].mPosHalf->mRow, 2, 2);
    for (int32_t i = 0; i < 3; ++i)
        claim(system.mBar[i].mPosHalf->mRow, 1, 3 + i);
    EXPECT_EQ(owner.end(), std::find(owner.begin(), owner.end(), -1));
}

TEST(ConstraintOrder, ConstraintsOnACommonBodyCoupleInThePattern)
{
    test::TempDir dir;
    MultibodySystem system;
    ASSERT_EQ(0, test::LoadModelText(system, dir,
                                     Bodies({"a", "b", "c", "d"}) +
                                         "[JOINT]\nposbody=a negbody=b\n\n"
                                         "[BAR]\nposbody=b negbody=a pos=(0,1,0) neg=(0,2,0)\n\n"
                                         "[BAR]\nposbody=c negbody=d pos=(0,1,0) neg=(0,2,0)\n"));
    system.BuildPattern();
    const int32_t joint = system.mJoint[0].mPosHalf->mRow;
    const int32_t sameBodies = system.mBar[0].mPosHalf->mRow;
    const int32_t otherBodies = system.mBar[1].mPosHalf->mRow;
    EXPECT_EQ(1.0, system.mRows[joint + 2][sameBodies]);
    EXPECT_EQ(1.0, system.mRows[sameBodies][joint]);
    EXPECT_EQ(0.0, system.mRows[joint][otherBodies]);
    EXPECT_EQ(0.0, system.mRows[otherBodies][sameBodies]);
    EXPECT_EQ(1.0, system.mRows[otherBodies][otherBodies]);
}

TEST(MultibodySystem, LookupsIgnoreLetterCase)
{
    test::TempDir dir;
    MultibodySystem system;
    ASSERT_EQ(0, test::LoadModelText(system, dir,
                                     Bodies({"Body", "fl_wheel"}) +
                                         "[BAR]\nposbody=body negbody=fl_wheel pos=(0,1,0) neg=(1,1,0)\n\n"
                                         "[BAR]\nname=Track_Bar posbody=body negbody=fl_wheel pos=(0,2,0) "
                                         "neg=(1,2,0)\n"));
    EXPECT_EQ(&system.mBody[1], system.FindBody("FL_WHEEL"));
    EXPECT_EQ(&system.mBody[0], system.FindBody("body"));
    EXPECT_EQ(nullptr, system.FindBody("rear_axle"));
    EXPECT_EQ(&system.mBar[1], system.FindBar("track_bar"));
    EXPECT_EQ(nullptr, system.FindBar(""));
}

TEST(MultibodySystem, PlaceRigidlyMovesTheLinkedBodiesAsOne)
{
    test::TempDir dir;
    MultibodySystem system;
    const std::string text = "[BODY]\nname=body pos=(0,0.5,0) ori=(0.1,0.2,0.3) vel=(1,0,0) rot=(0,1,0)\n\n"
                             "[BODY]\nname=arm pos=(1,0,0)\n\n"
                             "[BODY]\nname=wheel pos=(2,0,0) ori=(0,0,1)\n\n"
                             "[BODY]\nname=loose pos=(5,0,0)\n\n"
                             "[JOINT]\nposbody=arm negbody=body pos=(0.5,0,0)\n\n"
                             "[JOINT&HINGE]\nposbody=wheel negbody=arm pos=(1.5,0,0) axis=(1,0,0)\n\n"
                             "[JOINT]\nposbody=loose negbody=wheel pos=(3,0,0)\n";
    ASSERT_EQ(0, test::LoadModelText(system, dir, text));
    RigidBody& body = system.mBody[0];
    RigidBody& arm = system.mBody[1];
    RigidBody& wheel = system.mBody[2];
    RigidBody& loose = system.mBody[3];

    // To where it is already: nothing moves.
    const Vector3d armBefore = arm.mPos;
    Vector3d angles;
    body.mOri.ToEuler(angles);
    EXPECT_EQ(4, system.PlaceRigidly(&body, body.mPos, angles, false));
    ExpectNear(armBefore, arm.mPos);

    // The joint to the loose body is disabled: it stays, the others turn and move with the body.
    system.mJoint[2].mFlags = CONSTRAINT_DISABLED;
    const Vector3d loosePos = loose.mPos;
    const double armToWheel = (wheel.mPos - arm.mPos).Length();
    const Matrix3d relative = body.mOri.Transposed() * wheel.mOri;
    const Vector3d momentum = wheel.mAngMom;
    const Vector3d velocity = body.mVel;
    system.PlaceRigidly(&body, {10.0, 0.0, -3.0}, {0.0, 1.5, 0.0}, true);
    ExpectNear({10.0, 0.0, -3.0}, body.mPos);
    EXPECT_EQ(loosePos, loose.mPos);
    EXPECT_NEAR(armToWheel, (wheel.mPos - arm.mPos).Length(), 1e-12);
    const Matrix3d after = body.mOri.Transposed() * wheel.mOri;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(relative.m[i], after.m[i], 1e-12);
    EXPECT_EQ(momentum, wheel.mAngMom);
    EXPECT_EQ(velocity, body.mVel);

    // A body whose only link is disabled moves alone.
    system.PlaceRigidly(&loose, {0.0, 7.0, 0.0}, {}, true);
    ExpectNear({0.0, 7.0, 0.0}, loose.mPos);
    ExpectNear({10.0, 0.0, -3.0}, body.mPos);
}

TEST(MultibodySystem, PlaceRigidlyRefusesABodyOfAnotherSystem)
{
    test::BoxProbe probe;
    test::TempDir dir;
    MultibodySystem system;
    ASSERT_EQ(0, test::LoadModelText(system, dir, Bodies({"a"})));
    RigidBody stranger;
    EXPECT_EQ(1, system.PlaceRigidly(&stranger, {1.0, 1.0, 1.0}, {}, true));
    EXPECT_EQ(test::AssertBoxText("i < mNumBodies"), probe.LastText());
    EXPECT_EQ(Vector3d(), system.mBody[0].mPos);
}

// One half of a hinge leads with its body's directions across the axis and the other follows
// them, staying perpendicular to its own axis: the positive half, unless its body is spun by
// its owner. Either way here the hub leads and the wheel that turns about the axis follows.
TEST(MultibodySystem, AHingesFollowingHalfStaysPerpendicularToItsAxis)
{
    struct Case
    {
        const char* hinge;
        bool wheelPositive;
        bool spunByOwner;
    };
    const Case cases[] = {
        {"[HINGE]\nposbody=hub negbody=wheel axis=(1,0.2,0)\n", false, false},
        {"[HINGE]\nposbody=wheel negbody=hub axis=(1,0.2,0)\n", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hinge);
        test::TempDir dir;
        MultibodySystem system;
        ASSERT_EQ(0, test::LoadModelText(system, dir, Bodies({"hub", "wheel"}) + c.hinge));
        RigidBody& wheel = system.mBody[1];
        wheel.mSpunByOwner = c.spunByOwner;
        system.UpdateConstraints();
        const HalfHinge& hub = c.wheelPositive ? *system.mHinge[0].mNegHalf : *system.mHinge[0].mPosHalf;
        const HalfHinge& turning = c.wheelPositive ? *system.mHinge[0].mPosHalf : *system.mHinge[0].mNegHalf;
        const Vector3d worldU = hub.mWorldU;
        const Vector3d worldV = hub.mWorldV;
        // The wheel turns about the hinge axis; the directions stay the hub's.
        Vector3d axis{1.0, 0.2, 0.0};
        axis.Normalize();
        wheel.mOri.RotateByWorldVector(axis * 2.3);
        system.UpdateConstraints();
        EXPECT_EQ(worldU, hub.mWorldU);
        EXPECT_EQ(worldV, hub.mWorldV);
        EXPECT_NEAR(0.0, turning.mU.Dot(turning.mAxis), 1e-15);
        EXPECT_NEAR(0.0, turning.mV.Dot(turning.mAxis), 1e-15);
        EXPECT_NEAR(0.0, turning.mU.Dot(turning.mV), 1e-15);
        ExpectNear(hub.mWorldU, turning.mWorldU, 1e-15);
        ExpectNear(hub.mWorldV, turning.mWorldV, 1e-15);
    }
}

// A bar's direction runs from its negative end to its positive end at unit length, to the bit
// the ends' difference scaled by NormalizeIfNonZero, on both halves; a bar whose ends have met
// keeps the zero difference as its direction and shows its check's box.
TEST(MultibodySystem, ABarsDirectionRunsFromItsNegativeEndToItsPositiveEnd)
{
    struct Case
    {
        const char* name;
        Vector3d turnA; // world rotation vectors of the two bodies
        Vector3d moveB; // added to b's position after the load
        bool placeA;    // a moved so that its end lies at gap from b's
        Vector3d gap;
    };
    const Case cases[] = {
        {"at rest", {}, {}, false, {}},
        {"both turned, one moved", {0.3, -1.1, 0.7}, {-0.25, 0.5, 2.0}, false, {}},
        {"a tiny bar", {0.3, -1.1, 0.7}, {}, true, {1e-9, -2e-9, 0.0}},
        {"ends met", {}, {}, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::BoxProbe probe;
        qorv::RepeatedFailure::EndSession({});
        test::TempDir dir;
        MultibodySystem system;
        // a at x = 0 and b at x = 1; both ends off their body's centre.
        ASSERT_EQ(0, test::LoadModelText(system, dir,
                                         Bodies({"a", "b"}) +
                                             "[BAR]\nposbody=a negbody=b pos=(-1,0.5,0) neg=(1.5,0,0.25)\n"));
        RigidBody& a = system.mBody[0];
        RigidBody& b = system.mBody[1];
        a.mOri.RotateByWorldVector(c.turnA);
        b.mOri.RotateByWorldVector(c.turnA * -0.5);
        b.mPos += c.moveB;
        const bool endsMeet = c.placeA && c.gap.IsZero();
        if (c.placeA)
            a.mPos = (b.mPos + b.ToWorld(system.mBar[0].mNegHalf->mOffset)) -
                     a.ToWorld(system.mBar[0].mPosHalf->mOffset) + c.gap;
        system.UpdateConstraints();

        const Bar& bar = system.mBar[0];
        Vector3d expected = (a.mPos + a.ToWorld(bar.mPosHalf->mOffset)) - (b.mPos + b.ToWorld(bar.mNegHalf->mOffset));
        expected.NormalizeIfNonZero();
        EXPECT_EQ(expected, bar.mPosHalf->mWorldDir);
        EXPECT_EQ(expected, bar.mNegHalf->mWorldDir);
        EXPECT_EQ(a.ToWorld(bar.mPosHalf->mOffset), bar.mPosHalf->mWorldOffset);
        EXPECT_EQ(b.ToWorld(bar.mNegHalf->mOffset), bar.mNegHalf->mWorldOffset);
        if (endsMeet)
        {
            EXPECT_EQ(Vector3d(), bar.mPosHalf->mWorldDir);
            EXPECT_EQ(test::AssertBoxText("d.LengthSquared() > 0.0 && \"zero-length bar\""), probe.LastText());
        }
        else
        {
            EXPECT_NEAR(1.0, bar.mPosHalf->mWorldDir.Length(), 1e-15);
            EXPECT_EQ("", probe.LastText());
        }
    }
    qorv::RepeatedFailure::EndSession({});
}
