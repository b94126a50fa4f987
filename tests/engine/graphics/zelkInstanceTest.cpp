/*
 * Exercises scene instances through their public calls: the flags and list they are created into,
 * names and searches, parent and child links, placement, bounds, visibility, tags, lights and
 * destruction. Most tests build a small tree through the fixture's Create, change it, and compare
 * what the getters or the scene then answer; tables of cases carry input and expected result side
 * by side. Placement tests lean on one order: a setter marks an instance and its ancestors dirty,
 * UpdateWorldTransform clears the marks, and world values are read after that. Several comparisons
 * are made bit by bit because two routes to the same matrix must agree exactly.
 */
#include "engine/graphics/zelkInstance.h"
#include "engine/device/zelkDrawAccess.h"
#include "engine/graphics/zelkDrawServices.h"
#include "engine/graphics/zelkHVXFields.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"
#include "engine/util/Rotation.h"
#include "support/EngineOnDevice.h"

#include "SceneMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Adds nothing to the device fixture; it gives these tests their own suite name while mScene and
// Create come from the base. Create without flags makes a moveable instance, and an explicit 0
// makes a static one.
class zelkInstanceTest : public test::EngineOnDevice
{
};

using test::MeshOver;

TEST_F(zelkInstanceTest, CreationFlagsGiveTheInstanceFlagsAndList)
{
    // One row: the flags passed at creation, which of the tested bits must remain, and the one
    // list bit expected.
    struct Case
    {
        uint32_t creation;
        uint32_t kept;
        uint32_t listBit;
    };
    // 0x100 and 0x2000 each bring 0x10 with them, so 0x100 ends as 0x110 and lands in the moveable
    // list. 0x20 and 0x40000 are accepted at creation but do not stay in the flags.
    const Case cases[] = {
        {0x10, 0x10, ZELK_INSTANCE_IN_MOVEABLE_LIST},
        {0x100, 0x110, ZELK_INSTANCE_IN_MOVEABLE_LIST},
        {0x2000, 0x2010, ZELK_INSTANCE_IN_MOVEABLE_LIST},
        {0x4, ZELK_INSTANCE_NO_RENDER, ZELK_INSTANCE_IN_STATIC_LIST},
        {0x20 | 0x40000, 0, ZELK_INSTANCE_IN_STATIC_LIST},
    };
    // GetFlags also carries the list and constructed bits, so the comparison is limited to the
    // bits the table passes in.
    const uint32_t creationBits = 0x10 | 0x100 | 0x2000 | 0x4 | 0x20 | 0x40000;
    for (const Case& c : cases)
    {
        zelkInstance* instance = Create("name", c.creation);
        EXPECT_EQ(instance->GetFlags() & creationBits, c.kept) << c.creation;
        // Masking with both list bits and comparing with one proves that the other is clear: an
        // instance is never in both lists here.
        EXPECT_EQ(instance->GetFlags() & (ZELK_INSTANCE_IN_MOVEABLE_LIST | ZELK_INSTANCE_IN_STATIC_LIST),
                  c.listBit);
        EXPECT_NE(instance->GetFlags() & ZELK_INSTANCE_CONSTRUCTED, 0u);
        EXPECT_STREQ(instance->GetName(), "NAME");
    }
}

TEST_F(zelkInstanceTest, MoveableInstancesComeFirstInTheIndex)
{
    // The static instance is made first, so an index that merely followed creation order would put
    // it at 0 and fail.
    zelkInstance* still = Create("STILL", 0);
    zelkInstance* car = Create("CAR");
    EXPECT_EQ(mScene->GetInstanceCount(), 2);
    EXPECT_EQ(mScene->GetInstance(0), car);
    EXPECT_EQ(mScene->GetInstance(1), still);
    // With two instances the valid indices are 0 and 1; one past the end and a negative index both
    // answer null instead of reading outside the lists.
    EXPECT_EQ(mScene->GetInstance(2), nullptr);
    EXPECT_EQ(mScene->GetInstance(-1), nullptr);
}

TEST_F(zelkInstanceTest, FindSearchesChildrenFirstAndComparesExactly)
{
    zelkInstance* node = Create("NODE");
    // Parent and child share a name on purpose, so the result tells which of the two the search
    // reaches first.
    zelkInstance* inner = Create("NODE", 0);
    node->AttachChild(inner);
    zelkInstance* other = Create("OTHER", 0);
    EXPECT_EQ(mScene->FindInstance("NODE", nullptr), inner);
    // Stored names are upper-cased but the text searched for is not, so a lower-case query finds
    // nothing.
    EXPECT_EQ(mScene->FindInstance("node", nullptr), nullptr);
    EXPECT_EQ(mScene->FindInstance("OTHER", nullptr), other);
    // A second argument limits the search to that instance's tree; OTHER exists in the scene but
    // not below node.
    EXPECT_EQ(mScene->FindInstance("OTHER", node), nullptr);
    EXPECT_EQ(mScene->FindInstance("NODE", node), inner);
}

// The numbered names found in one walk are, number by number, those the search by name
// finds: a child before its parent, the moveable list before the static one, the first of two
// alike, and only a number written as "%02d" writes it.
TEST_F(zelkInstanceTest, NumberedInstancesAreThoseFoundByName)
{
    zelkInstance* parent = Create("RREFLECT01");
    zelkInstance* child = Create("RREFLECT01", 0);
    parent->AttachChild(child);
    // This one hangs two levels below a moveable root, while the next RREFLECT07 is a root in the
    // static list. The moveable tree is walked to its full depth first, so the grandchild wins
    // number 7.
    zelkInstance* grandchild = Create("RREFLECT07", 0);
    child->AttachChild(grandchild);
    Create("RREFLECT07", 0);
    Create("RREFLECT00", 0);
    // Made after the static RREFLECT00 and still expected at found[0], since the list decides
    // before creation order does.
    zelkInstance* moveable = Create("RREFLECT00");
    // Near misses: one digit, a surplus leading zero, trailing text, a sign, no number, a longer
    // prefix, an overlong number and another prefix. RREFLECT99 and RREFLECT100 are well formed
    // but lie beyond a count of 12.
    for (const char* other : {"RREFLECT2", "RREFLECT003", "RREFLECT04X", "RREFLECT-5", "RREFLECT", "XRREFLECT06",
                              "RREFLECT99", "RREFLECT100", "RREFLECT0000000012", "TUNNEL08"})
        Create(other, 0);
    Create("RREFLECT10", 0);

    constexpr int32_t kCount = 12;
    // Left uninitialised, so the null checks on slots 2 and 3 hold only if the call writes a slot
    // even for a number nobody carries.
    zelkInstance* found[kCount];
    mScene->FindNumberedInstances("RREFLECT", kCount, found);
    for (int32_t i = 0; i < kCount; ++i)
    {
        char name[16];
        // The precision of 2 pads with a zero, so 7 gives RREFLECT07, and 100 would still be
        // written with its three digits.
        std::snprintf(name, sizeof name, "RREFLECT%2.2d", i);
        EXPECT_EQ(found[i], mScene->FindInstance(name, nullptr)) << name;
    }
    EXPECT_EQ(found[0], moveable);
    EXPECT_EQ(found[1], child);
    EXPECT_EQ(found[7], grandchild);
    EXPECT_NE(found[10], nullptr);
    EXPECT_EQ(found[2], nullptr);
    EXPECT_EQ(found[3], nullptr);

    // A longer list reaches the three-digit numbers as "%02d" writes them.
    zelkInstance* many[101];
    mScene->FindNumberedInstances("RREFLECT", 101, many);
    EXPECT_EQ(many[100], mScene->FindInstance("RREFLECT100", nullptr));
    EXPECT_NE(many[99], nullptr);
    // RREFLECT0000000012 has the value 12 but not its two-digit spelling, so slot 12 stays null.
    EXPECT_EQ(many[12], nullptr);
}

TEST_F(zelkInstanceTest, AttachAndDetachKeepTheListBits)
{
    zelkInstance* car = Create("CAR");
    zelkInstance* wing = Create("WING", 0);
    car->AttachChild(wing);
    // An attached child belongs to its parent and sits in neither scene list, which is why the
    // scene count drops to 1.
    EXPECT_EQ(wing->GetFlags() & (ZELK_INSTANCE_IN_MOVEABLE_LIST | ZELK_INSTANCE_IN_STATIC_LIST), 0u);
    EXPECT_EQ(mScene->GetInstanceCount(), 1);
    EXPECT_EQ(wing->GetParent(), car);
    // ZELK_INSTANCE_DIRTY is a mask of several bits; comparing with the whole mask requires all of
    // them, where a test for non-zero would accept one.
    EXPECT_EQ(car->GetFlags() & ZELK_INSTANCE_DIRTY, ZELK_INSTANCE_DIRTY);

    car->DetachChild(wing);
    EXPECT_EQ(wing->GetParent(), nullptr);
    EXPECT_EQ(car->GetChildCount(), 0);
    // Detaching hands the instance back to the list it was created for: static, hence index 1
    // behind the moveable car.
    EXPECT_EQ(wing->GetFlags() & (ZELK_INSTANCE_IN_MOVEABLE_LIST | ZELK_INSTANCE_IN_STATIC_LIST),
              uint32_t{ZELK_INSTANCE_IN_STATIC_LIST});
    EXPECT_EQ(mScene->GetInstance(1), wing);

    // Moving between parents keeps one owner.
    zelkInstance* other = Create("OTHER");
    car->AttachChild(wing);
    // Attached a second time without a detach in between: the new parent must take the child out
    // of the old one's children, or two parents would hold it.
    other->AttachChild(wing);
    EXPECT_EQ(car->GetChildCount(), 0);
    EXPECT_EQ(other->GetChild(0), wing);
    EXPECT_EQ(wing->GetFlags() & ZELK_INSTANCE_IN_MOVEABLE_LIST, 0u);
}

TEST_F(zelkInstanceTest, VisibilityCases)
{
    // The two arguments given to SetVisible and the two states expected afterwards.
    struct Case
    {
        int32_t visible;
        int32_t rendered;
        bool isVisible;
        bool isRendered;
    };
    // From a shown instance.
    const Case cases[] = {
        {0, 1, false, true},  {0, 0, false, false}, {1, 0, true, false},
        {0, 2, false, false}, {2, 2, true, true},   {1, 1, true, true},
    };
    zelkInstance* instance = Create("CONE");
    for (const Case& c : cases)
    {
        // Each row starts from both states on; without this the {2, 2} row would depend on what
        // the row before it left behind.
        instance->Show();
        instance->SetVisible(c.visible, c.rendered, 0);
        // Starting at -1 makes an output that was never written count as on, which fails the rows
        // expecting off.
        int32_t visible = -1, rendered = -1;
        instance->GetVisible(&visible, &rendered);
        EXPECT_EQ(visible != 0, c.isVisible) << c.visible << "," << c.rendered;
        EXPECT_EQ(rendered != 0, c.isRendered) << c.visible << "," << c.rendered;
    }
    zelkInstance* child = Create("CHILD");
    instance->AttachChild(child);
    // The third argument decides whether the change goes down to the children: with 0 the child
    // stays visible, with 1 it is hidden too.
    instance->SetVisible(0, 0, 0);
    EXPECT_TRUE(child->IsVisible());
    instance->SetVisible(0, 0, 1);
    EXPECT_FALSE(child->IsVisible());
    instance->Show();
    EXPECT_TRUE(instance->IsVisible() && instance->IsRendered());
}

TEST_F(zelkInstanceTest, PositionOfMoveableAndStaticInstances)
{
    zelkInstance* car = Create("CAR");
    // The mesh's centre is (0, 1, 0), so a moveable instance that answered with its mesh instead
    // of the position set would be noticed.
    car->AddMesh(MeshOver({{-1, 0, 0}, {1, 2, 0}}));
    car->SetPosition(5, 6, 7);
    const Vector3 moveable = car->GetPosition();
    EXPECT_EQ(moveable.x, 5.0f);
    EXPECT_EQ(moveable.z, 7.0f);

    zelkInstance* wall = Create("WALL", 0);
    wall->SetPosition(5, 6, 7);
    // A static instance ignores SetPosition, and without a mesh it answers zero.
    EXPECT_EQ(wall->GetPosition().x, 0.0f);
    wall->AddMesh(MeshOver({{10, 0, 0}, {20, 4, 2}}));
    // The far second mesh must not count: the answer is the middle of the first mesh's box, x =
    // (10 + 20) / 2 = 15, y = (0 + 4) / 2 = 2 and z = (0 + 2) / 2 = 1.
    wall->AddMesh(MeshOver({{100, 0, 0}}));
    const Vector3 reference = wall->GetPosition();
    EXPECT_EQ(reference.x, 15.0f);
    EXPECT_EQ(reference.y, 2.0f);
    EXPECT_EQ(reference.z, 1.0f);
}

TEST_F(zelkInstanceTest, AnglesAreReducedKeepingTheirSign)
{
    zelkInstance* car = Create("CAR");
    // One full turn is taken off towards zero and the sign stays: 7 becomes about 0.717 and -7
    // about -0.717, not 5.566. An angle already below a turn is kept exactly.
    car->SetOrientation(7.0f, -7.0f, 1.0f);
    float a = 0, b = 0, c = 0;
    car->GetOrientation(&a, &b, &c);
    EXPECT_NEAR(a, 7.0f - 6.2831853f, 1e-5f);
    EXPECT_NEAR(b, -7.0f + 6.2831853f, 1e-5f);
    EXPECT_EQ(c, 1.0f);
    // Rotate adds to the stored, already reduced angle: 0.717 + 0.5 gives about 1.217, the same as
    // 7.5 less one turn.
    car->Rotate(0.5f, 0.0f, 0.0f);
    car->Move(1, 2, 3);
    float x = 0, y = 0, z = 0;
    // Null may be passed for the angles the caller does not want.
    car->GetPositionAndOrientation(&x, &y, &z, &a, nullptr, nullptr);
    EXPECT_NEAR(a, 7.5f - 6.2831853f, 1e-5f);
    EXPECT_EQ(y, 2.0f);
}

TEST_F(zelkInstanceTest, AReducedAngleHasTheBitsOfTheLibrarysRemainder)
{
    zelkInstance* car = Create("CAR");
    const float turn = 6.28318530717958647692f;
    // The values next to one turn on either side check the boundary: just below stays unchanged,
    // exactly one turn gives zero, and just above leaves a tiny remainder. The negative values
    // check the sign, also that of a zero result.
    const float cases[] = {0.0f,
                           -0.0f,
                           1.0f,
                           -3.0f,
                           std::nextafter(turn, 0.0f),
                           -std::nextafter(turn, 0.0f),
                           turn,
                           -turn,
                           std::nextafter(turn, 10.0f),
                           100.0f,
                           -1e6f,
                           std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (const float angle : cases)
    {
        car->SetOrientation(angle, 0.0f, 0.0f);
        float a = 0.0f;
        car->GetOrientation(&a, nullptr, nullptr);
        const float expected = std::fmod(angle, turn);
        uint32_t got = 0;
        uint32_t want = 0;
        // Comparing the bits tells -0.0 from 0.0, which == would call equal.
        std::memcpy(&got, &a, sizeof got);
        std::memcpy(&want, &expected, sizeof want);
        // Infinity has no remainder and gives NaN just as NaN does; a NaN's bits are not fixed, so
        // only its being one is checked.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(a)) << angle;
        else
            EXPECT_EQ(got, want) << angle;
    }
}

TEST_F(zelkInstanceTest, AnOrientationTakenFromAnotherPlacementMatchesOneComputed)
{
    // A loader computes the rotation of a set of angles once and hands it to every instance
    // placed alike: instances and views must end bit for bit as SetOrientation leaves them.
    const float cases[][3] = {{0.0f, 1.5708f, 0.0f}, {-0.0f, -3.0f, 7.0f}, {100.0f, -1e6f, 0.25f}};
    for (const auto& angles : cases)
    {
        for (const int32_t mode : {ZELK_TRANSFORM_OBJECT, ZELK_TRANSFORM_VIEW})
        {
            // The source may be in a mode other than the target's, so the copy cannot simply take
            // over the source's matrix rows; the result has to fit the target's mode.
            for (const int32_t sourceMode : {ZELK_TRANSFORM_OBJECT, ZELK_TRANSFORM_VIEW})
            {
                zelkTransform source;
                source.mMode = sourceMode;
                source.SetOrientation(angles[0], angles[1], angles[2]);
                zelkTransform computed;
                zelkTransform copied;
                // The mode is set before position and orientation so that both setters already
                // work in the mode under test.
                computed.mMode = copied.mMode = mode;
                computed.SetPosition(1.0f, -2.0f, 3.5f);
                copied.SetPosition(1.0f, -2.0f, 3.5f);
                computed.SetOrientation(angles[0], angles[1], angles[2]);
                copied.CopyOrientation(source);
                // The whole matrix is compared, not just the rotation, so copying an orientation
                // must also leave the target's own position correctly placed in it.
                EXPECT_EQ(std::memcmp(&computed.mMatrix, &copied.mMatrix, sizeof(zelkMatrix)), 0)
                    << angles[0] << " " << angles[1] << " " << angles[2] << " mode " << mode << " from " << sourceMode;
                // The stored angles must match as well, in reduced form: the 7.0 of the second
                // case is kept as about 0.717 on both sides.
                EXPECT_EQ(std::memcmp(computed.mAngles, copied.mAngles, sizeof(computed.mAngles)), 0);
            }
        }
        zelkInstance* computed = Create("COMPUTED");
        zelkInstance* copied = Create("COPIED");
        zelkTransform source;
        source.SetOrientation(angles[0], angles[1], angles[2]);
        computed->SetPosition(4.0f, 5.0f, 6.0f);
        copied->SetPosition(4.0f, 5.0f, 6.0f);
        computed->SetOrientation(angles[0], angles[1], angles[2]);
        copied->SetOrientationAs(source);
        EXPECT_EQ(std::memcmp(&computed->GetLocal().mMatrix, &copied->GetLocal().mMatrix, sizeof(zelkMatrix)), 0);
        // Taking over an orientation has to leave the same marks as setting one, otherwise the
        // world matrix or the bounds above would stay stale.
        EXPECT_EQ(computed->GetFlags(), copied->GetFlags());
    }
}

// The rows a placement's rotation waits to build are SetOrientation's, whichever reader asks
// first, also when the pose was set again before anything read it.
TEST_F(zelkInstanceTest, ARotationBuiltWhenFirstReadIsTheOneBuiltAtOnce)
{
    const Vector3 position{3.0f, -2.0f, 40.0f};
    // Angles of a first pose that is replaced before anything reads it; none of it may show in the
    // result.
    const Vector3 unread{2.0f, 1.0f, -0.5f};
    const float cases[][3] = {{0.3f, -1.2f, 0.7f}, {-0.0f, 7.0f, -3.0f}, {100.0f, -1e6f, 0.25f}};
    // Compares the bytes, so a difference in the last bit or in the sign of a zero counts.
    const auto same = [](const zelkMatrix& a, const zelkMatrix& b)
    { return std::memcmp(&a, &b, sizeof a) == 0; };
    // One way of reaching the rotation: read makes the first access to the waiting rows and writes
    // what it saw to out, so all readers can be compared alike.
    struct Reader
    {
        const char* name;
        void (*read)(zelkInstance& instance, zelkMatrix& out);
    };
    const Reader readers[] = {
        {"GetLocal", [](zelkInstance& i, zelkMatrix& out) { out = i.GetLocal().mMatrix; }},
        {"ToWorld",
         [](zelkInstance& i, zelkMatrix& out)
         {
             out = zelkMatrix::Identity();
             // Sends the three unit axes through ToWorld; each row receives one transformed point,
             // position included. The last row and column stay those of the identity.
             for (int r = 0; r < 3; ++r)
             {
                 const Vector3 p =
                     i.ToWorld({r == 0 ? 1.0f : 0.0f, r == 1 ? 1.0f : 0.0f, r == 2 ? 1.0f : 0.0f});
                 out.m[r][0] = p.x;
                 out.m[r][1] = p.y;
                 out.m[r][2] = p.z;
             }
         }},
        {"UpdateWorldTransform",
         [](zelkInstance& i, zelkMatrix& out)
         {
             i.UpdateWorldTransform();
             out = i.GetWorld().matrix;
         }},
        {"SetScale",
         [](zelkInstance& i, zelkMatrix& out)
         {
             // SetScale, and Rotate below, change a placement whose rows may still be waiting; the
             // change must end the same as on rows already built.
             i.SetScale(2.0f, 0.5f, 3.0f);
             out = i.GetLocal().mMatrix;
         }},
        {"Rotate",
         [](zelkInstance& i, zelkMatrix& out)
         {
             i.Rotate(0.1f, -0.2f, 0.3f);
             out = i.GetLocal().mMatrix;
         }},
        {"same angles again",
         [](zelkInstance& i, zelkMatrix& out)
         {
             // Setting the angles an instance already has must not lose the build that is still
             // waiting for them.
             float a = 0.0f, b = 0.0f, c = 0.0f;
             i.GetOrientation(&a, &b, &c);
             i.SetOrientation(a, b, c);
             out = i.GetLocal().mMatrix;
         }},
    };
    for (const auto& angles : cases)
    {
        for (const Reader& reader : readers)
        {
            zelkInstance* now = Create("NOW");
            zelkInstance* later = Create("LATER");
            now->SetPosition(position.x, position.y, position.z);
            now->SetOrientation(angles[0], angles[1], angles[2]);
            later->SetPositionAndOrientation(1.0f, 1.0f, 1.0f, unread.x, unread.y, unread.z);
            // Overwrites the first pose while its rows are still unbuilt, so only the second
            // pose's angles may be used.
            later->SetPositionAndOrientation(position.x, position.y, position.z, angles[0], angles[1],
                                             angles[2]);
            zelkMatrix expected;
            zelkMatrix got;
            reader.read(*now, expected);
            // The same reader runs on both instances, so its own effect, such as the scale, is
            // equal on both sides and only the moment of building differs.
            reader.read(*later, got);
            EXPECT_TRUE(same(expected, got)) << reader.name << " " << angles[0] << " " << angles[1];
        }
    }

    // A transform copied, inverted or written while its rows wait; a view never waits.
    for (const auto& angles : cases)
    {
        zelkTransform now;
        now.SetOrientation(angles[0], angles[1], angles[2]);
        zelkTransform later;
        later.ReorientLater(angles[0], angles[1], angles[2]);
        // Checks that the rows really are waiting; if they had been built at once, the comparisons
        // below would prove nothing.
        ASSERT_NE(later.mFlags & ZELK_TRANSFORM_ROTATION_PENDING, 0u);
        zelkTransform copied;
        copied.CopyOrientation(later);
        // mMatrix is read directly next, without a reader that would build the rows, so a copy
        // that is itself still waiting has to be settled first.
        copied.SettleRotation();
        EXPECT_TRUE(same(copied.mMatrix, now.mMatrix)) << angles[0];
        zelkTransform inverseNow;
        zelkTransform inverseLater;
        inverseNow.SetInverseOf(now);
        inverseLater.SetInverseOf(later);
        EXPECT_TRUE(same(inverseNow.mMatrix, inverseLater.mMatrix)) << angles[0];
        // The visitor takes its transform by reference and clears the waiting mark, so it is given
        // a copy.
        zelkTransform written = later;
        std::vector<float> floats;
        // A visitor that keeps the floats in the order they are handed over and ignores words and
        // integers.
        struct Recorder
        {
            std::vector<float>& floats;
            void Word(uint32_t&) {}
            void Int(int32_t&) {}
            void Float(float& f) { floats.push_back(f); }
        } recorder{floats};
        ZelkVisitHVXPlacement(written, recorder);
        // The comparison below reads sixteen floats, one whole matrix, from the start of the
        // vector, so fewer must stop the test here. Those first sixteen show that the rows were
        // built before they were handed out.
        ASSERT_GE(floats.size(), 16u);
        EXPECT_EQ(std::memcmp(floats.data(), &now.mMatrix, sizeof(zelkMatrix)), 0) << angles[0];
        EXPECT_EQ(written.mFlags & ZELK_TRANSFORM_ROTATION_PENDING, 0u);

        zelkTransform view;
        view.mMode = ZELK_TRANSFORM_VIEW;
        view.ReorientLater(angles[0], angles[1], angles[2]);
        zelkTransform viewNow;
        viewNow.mMode = ZELK_TRANSFORM_VIEW;
        viewNow.SetOrientation(angles[0], angles[1], angles[2]);
        EXPECT_EQ(view.mFlags & ZELK_TRANSFORM_ROTATION_PENDING, 0u);
        EXPECT_TRUE(same(view.mMatrix, viewNow.mMatrix)) << angles[0];
    }
}

TEST_F(zelkInstanceTest, TagsBySelector)
{
    zelkInstance* car = Create("CAR");
    // 99 is a marker: reading a tag that was never set must leave the caller's variable untouched.
    uint32_t out = 99;
    car->GetTag(&out, 0x800);
    EXPECT_EQ(out, 99u);
    // A combined selector sets both tags to 7; the next call changes only 0x1000 to 8.
    car->SetTag(7, 0x800 | 0x1000);
    car->SetTag(8, 0x1000);
    struct Case
    {
        uint32_t selector;
        uint32_t expected;
    };
    // Asked for both at once, 0x1800 answers with the 0x800 tag, 7. The selector 0x4 names neither
    // tag and leaves 99 in place.
    for (const Case& c : {Case{0x800, 7}, Case{0x1000, 8}, Case{0x1800, 7}, Case{0x4, 99}})
    {
        out = 99;
        car->GetTag(&out, c.selector);
        EXPECT_EQ(out, c.expected) << c.selector;
    }
}

// The points the instance placed before its pose became a transform: R(angles) p + position.
TEST_F(zelkInstanceTest, ToWorldKeepsThePlacementOfEulerAngles)
{
    zelkInstance* car = Create("CAR");
    zelkInstance* wall = Create("WALL", 0);
    const Vector3 position{3.0f, -2.0f, 40.0f};
    const Vector3 angles{0.3f, -1.2f, 0.7f};
    car->SetPositionAndOrientation(position.x, position.y, position.z, angles.x, angles.y, angles.z);
    wall->SetPosition(9, 9, 9);
    // The expected points are worked out with the separate rotation helper, so the check does not
    // rest on the instance's own matrix.
    const Matrix3 rotation = EulerToMatrix(angles);
    for (const Vector3& local : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0.5f, -2.0f, 3.0f}})
    {
        const Vector3 expected = Matrix3Transform(rotation, local) + position;
        const Vector3 world = car->ToWorld(local);
        EXPECT_NEAR(world.x, expected.x, 1e-4f);
        EXPECT_NEAR(world.y, expected.y, 1e-4f);
        EXPECT_NEAR(world.z, expected.z, 1e-4f);
        // A static instance has no placement of its own, so the point comes back unchanged despite
        // the (9, 9, 9) set above.
        EXPECT_EQ(wall->ToWorld(local).x, local.x);
    }
}

TEST_F(zelkInstanceTest, DirtyMarksClimbTheChainAndWorldIsLocalTimesParent)
{
    zelkInstance* root = Create("ROOT");
    zelkInstance* middle = Create("MIDDLE");
    zelkInstance* leaf = Create("LEAF");
    root->AttachChild(middle);
    middle->AttachChild(leaf);
    // A quarter turn about y sends the x axis to -z. The leaf's origin is (1, 0, 0), then (1, 5,
    // 0) under middle, then (10, 5, -1) once root has turned and moved it.
    root->SetPositionAndOrientation(10, 0, 0, 0, 1.5707963f, 0);
    middle->SetPosition(0, 5, 0);
    leaf->SetPosition(1, 0, 0);
    // Parents go first, because a child's world matrix is made from its parent's. The call returns
    // true when it had work to do and false when nothing was marked, as the next loop checks.
    for (zelkInstance* i : {root, middle, leaf})
        EXPECT_TRUE(i->UpdateWorldTransform());
    for (zelkInstance* i : {root, middle, leaf})
    {
        EXPECT_EQ(i->GetFlags() & ZELK_INSTANCE_DIRTY, 0u);
        EXPECT_FALSE(i->UpdateWorldTransform());
    }
    zelkMatrix expected;
    // Points are row vectors: local stands on the left, the parent's world on the right, and the
    // translation is in row 3.
    zelkMath::Multiply(leaf->GetLocal().mMatrix, middle->GetWorld().matrix, expected);
    Vector3 world;
    leaf->GetWorldPosition(world);
    EXPECT_NEAR(world.x, expected.m[3][0], 1e-5f);
    EXPECT_NEAR(world.x, 10.0f, 1e-4f);
    EXPECT_NEAR(world.y, 5.0f, 1e-4f);
    EXPECT_NEAR(world.z, -1.0f, 1e-4f);
    const Vector3 viaToWorld = leaf->ToWorld({0, 0, 0});
    EXPECT_NEAR(viaToWorld.z, -1.0f, 1e-4f);

    leaf->SetPosition(2, 0, 0);
    // The moved instance itself gets only the transform mark, while its ancestors get the whole
    // dirty mask.
    EXPECT_EQ(leaf->GetFlags() & ZELK_INSTANCE_DIRTY, uint32_t{ZELK_INSTANCE_TRANSFORM_CHANGED});
    EXPECT_EQ(middle->GetFlags() & ZELK_INSTANCE_DIRTY, ZELK_INSTANCE_DIRTY);
    EXPECT_EQ(root->GetFlags() & ZELK_INSTANCE_DIRTY, ZELK_INSTANCE_DIRTY);

    // The climb above the parent stops at the first instance whose bounds are already marked,
    // leaving that one as it was.
    for (zelkInstance* i : {root, middle, leaf})
        i->UpdateWorldTransform();
    ASSERT_EQ(root->GetFlags() & ZELK_INSTANCE_DIRTY, 0u);
    // Marks only the bounds by hand. If the climb did not stop here, root would end with the full
    // mask, as middle does.
    root->SetFlagBits(ZELK_INSTANCE_BOUNDS_DIRTY, true);
    leaf->SetPosition(3, 0, 0);
    EXPECT_EQ(middle->GetFlags() & ZELK_INSTANCE_DIRTY, ZELK_INSTANCE_DIRTY);
    EXPECT_EQ(root->GetFlags() & ZELK_INSTANCE_DIRTY, uint32_t{ZELK_INSTANCE_BOUNDS_DIRTY});
}

TEST_F(zelkInstanceTest, BoundsOfMeshesAndChildren)
{
    zelkInstance* car = Create("CAR");
    car->AddMesh(MeshOver({{-1, 0, 0}, {1, 0, 0}}));
    car->AddMesh(MeshOver({{3, 0, 0}, {5, 0, 0}}));
    car->UpdateWorldTransform();
    // The centre is that of the first mesh, not x = 2, the middle of both. The radius reaches to
    // the far end of the second mesh: its centre at 4 plus its half length of 1 gives 5.
    EXPECT_EQ(car->GetBoundCentre().x, 0.0f);
    EXPECT_FLOAT_EQ(car->GetBoundRadius(), 5.0f);

    zelkInstance* child = Create("CHILD");
    child->AddMesh(MeshOver({{0, 7, 0}, {0, 9, 0}}));
    car->AttachChild(child);
    car->SetPosition(100, 0, 0);
    car->UpdateWorldTransform();
    // The child's centre (0, 8, 0) is placed by the child's own matrix; where the car stands
    // does not grow the sphere.
    EXPECT_FLOAT_EQ(car->GetBoundRadius(), 9.0f);
    // Moving the child also marks the car, so the next update works out the sphere again: centre
    // now at y = 10, plus 1, gives 11.
    child->SetPosition(0, 2, 0);
    car->UpdateWorldTransform();
    EXPECT_FLOAT_EQ(car->GetBoundRadius(), 11.0f);
    EXPECT_EQ(car->GetWorldCentre().x, 100.0f);
}

// Mirrors only the translation's y, in row 3 column 1, and leaves the rotation rows alone. It
// fills the caller's buffer and returns it, so the instance's own local transform is never
// written.
class MirrorInY : public zelkTransformOverride
{
public:
    const zelkTransform* Override(zelkTransform& buffer, const zelkTransform& local) override
    {
        buffer = local;
        for (int c = 0; c < 4; ++c)
            buffer.mMatrix.m[3][c] = local.mMatrix.m[3][c] * (c == 1 ? -1.0f : 1.0f);
        return &buffer;
    }
};

TEST_F(zelkInstanceTest, TransformOverrideReplacesTheLocalMatrix)
{
    MirrorInY mirror;
    zelkInstance* car = Create("CAR");
    car->SetPosition(1, 2, 3);
    car->SetTransformOverride(&mirror);
    car->UpdateWorldTransform();
    Vector3 world;
    car->GetWorldPosition(world);
    EXPECT_EQ(world.y, -2.0f);
    // The override affects the world matrix only; the position that was set still reads as 2.
    EXPECT_EQ(car->GetLocal().mPosition[1], 2.0f);
}

TEST_F(zelkInstanceTest, GroupTestOverTheViewAndRenderMasks)
{
    zelkView* view = nullptr;
    mScene->CreateView(&view, "MAIN", 0);
    zelkInstance* car = Create("CAR");
    struct Case
    {
        uint32_t groups;
        uint32_t viewMask;
        uint32_t renderMask;
        uint8_t hideUngrouped;
        bool passes;
    };
    // An instance without groups passes unless ungrouped ones are hidden. With groups, every bit
    // must be in both masks: 0x3 passes a view mask of 0x7 but fails 0x1, and it fails a render
    // mask of 0x2.
    const Case cases[] = {
        {0, 0, 0, 0, true},
        {0, 0xFFFFFFFF, 0xFFFFFFFF, 1, false},
        {0x3, 0x7, 0xFFFFFFFF, 0, true},
        {0x3, 0x1, 0xFFFFFFFF, 0, false},
        {0x3, 0xFFFFFFFF, 0x2, 0, false},
        {0x4, 0x4, 0x4, 1, true},
    };
    for (const Case& c : cases)
    {
        car->SetVisGroups(c.groups);
        // The second argument chooses between clearing and setting bits. All are cleared first, so
        // the masks hold exactly this row's bits and nothing from the row before.
        view->SetGroups(0xFFFFFFFF, 0);
        view->SetGroups(c.viewMask, 1);
        ZelkSetRenderFlags(0xFFFFFFFF, 0);
        ZelkSetRenderFlags(c.renderMask, 1);
        gZELK->mHideUngrouped = c.hideUngrouped;
        EXPECT_EQ(car->IsInGroups(*view), c.passes) << c.groups << " " << c.viewMask << " " << c.renderMask;
    }
}

TEST_F(zelkInstanceTest, RenderFlagsWordAnswers)
{
    // The answer is the mask after the change. From all bits set, turning off 0x6 gives ~0x6, and
    // turning 0x2 back on leaves only 0x4 off.
    EXPECT_EQ(ZelkSetRenderFlags(0x6, 0), ~uint32_t{0x6});
    EXPECT_EQ(gZELK->mRenderVisibilityMask, ~uint32_t{0x6});
    EXPECT_EQ(ZelkSetRenderFlags(0x2, 1), ~uint32_t{0x4});
    ZelkSetRenderOptions(0x30, 1);
    ZelkSetRenderOptions(0x10, 0);
    EXPECT_EQ(gZELK->mRenderOptions, 0x20u);
}

// An attached child destroyed before its parent leaves the parent's children first, so each
// is freed once.
TEST_F(zelkInstanceTest, DestroyingAChildThenItsParentFreesEachOnce)
{
    zelkInstance* car = Create("CAR");
    zelkInstance* wing = Create("WING");
    zelkInstance* mirror = Create("MIRROR");
    car->AttachChild(wing);
    car->AttachChild(mirror);
    ZelkDestroyInstance(wing);
    EXPECT_EQ(car->GetChildCount(), 1);
    EXPECT_EQ(mScene->FindInstance("WING", nullptr), nullptr);
    // The mirror is still attached and goes with its parent; the wing has already left the
    // children, so it is not freed a second time.
    ZelkDestroyInstance(car);
    EXPECT_EQ(mScene->GetInstanceCount(), 0);
    // Destroying null is allowed and does nothing.
    ZelkDestroyInstance(nullptr);
}

TEST_F(zelkInstanceTest, DestroyingAnInstanceFreesTheLightsOnIt)
{
    zelkInstance* car = Create("CAR");
    zelkLight* lamp = nullptr;
    mScene->CreateLight(&lamp, "LAMP", ZELK_LIGHT_OMNI, ZELK_LIGHT_ACTIVE);
    lamp->Attach(car);
    // The car is also entered as a shadow receiver and in a material list, so it is destroyed
    // while the scene knows it from several places.
    mScene->JoinShadowReceivers(car, true);
    mScene->JoinMaterialList(ZELK_MATERIAL_LIST_A, car);
    ZelkDestroyInstance(car);
    EXPECT_EQ(mScene->GetLights(ZELK_LIGHT_OMNI)->Count(), 0);
    // The active count is kept apart from the list of lights, so a freed light has to leave both.
    EXPECT_EQ(mScene->GetActiveLightCount(ZELK_LIGHT_OMNI), 0);
}

TEST_F(zelkInstanceTest, InViewAndMeshBuffersOfTheTree)
{
    zelkView* view = nullptr;
    mScene->CreateView(&view, "MAIN", 0);
    view->SetViewport(0, 0, 800, 600, 0);
    view->Apply(ZELK_APPLY_CAMERA);
    zelkInstance* car = Create("CAR");
    // The counter is set to a non-zero value so that the clearing at the end can be seen.
    car->AddMesh(MeshOver({{-1, 0, 0}, {1, 0, 0}}))->AddSection(nullptr)->counter = 5;
    zelkInstance* wing = Create("WING");
    wing->AddMesh(MeshOver({{0, 0, 0}}));
    car->AttachChild(wing);
    struct Case
    {
        Vector3 position;
        bool inView;
    };
    // At 0.5 the car's centre is in front of the camera, and its sphere of radius 1 reaches from z
    // = -0.5 to 1.5; lying partly behind the camera does not hide it.
    for (const Case& c : {Case{{0, 0, 10}, true}, Case{{0, 0, -10}, false}, Case{{0, 0, 0.5f}, true}})
    {
        car->SetPosition(c.position.x, c.position.y, c.position.z);
        car->UpdateWorldTransform();
        EXPECT_EQ(car->IsInView(*view), c.inView) << c.position.z;
    }
    // Earlier device calls are dropped so that only those made by the release are counted: two,
    // for a tree with the car's mesh and the wing's.
    test::RecordingDevice::Calls().clear();
    car->ReleaseMeshBuffers();
    EXPECT_EQ(test::RecordingDevice::Calls().size(), 2u);
    car->ClearMeshCounters();
    // The mesh's vertices fill its section 0; the counted section is the one added after.
    EXPECT_EQ(car->GetMesh(0)->GetSection(1)->counter, 0);
}

// Names are kept upper-cased whatever their length (in place up to fifteen characters, on the
// heap beyond), through every change between the two, and a name set again from its own text
// stays whole.
TEST_F(zelkInstanceTest, NamesOfEveryLengthAreKeptUpperCased)
{
    struct Case
    {
        const char* name;
        const char* kept;
    };
    // The order matters, since one instance takes all the names in turn: fifteen characters, then
    // sixteen, a longer one, and back to a short one. A null name is kept as an empty one.
    const Case cases[] = {
        {"", ""},
        {"cone", "CONE"},
        {"fifteen_chars_x", "FIFTEEN_CHARS_X"},
        {"sixteen_chars_xy", "SIXTEEN_CHARS_XY"},
        {"a much longer name of a kerb_01", "A MUCH LONGER NAME OF A KERB_01"},
        {"Cone12", "CONE12"},
        {nullptr, ""},
    };
    zelkInstance* instance = Create("START");
    for (const Case& c : cases)
    {
        instance->SetName(c.name, 0);
        EXPECT_STREQ(instance->GetName(), c.kept);
        instance->SetName(instance->GetName(), 0);
        EXPECT_STREQ(instance->GetName(), c.kept);
        EXPECT_EQ(mScene->FindInstance(c.kept, nullptr), instance) << c.kept;
    }
    // An instance constructed on its own, outside any scene, follows the same rule.
    zelkInstance alone(std::string("wheel_front_left_hub"), 0);
    EXPECT_STREQ(alone.GetName(), "WHEEL_FRONT_LEFT_HUB");
}

// A scene makes its instances in blocks it shares among them: more instances than one block
// holds, destroyed in any order, and one taken out of the scene that outlives it are each
// freed once (the sanitizer's build treats a block's records as it treats any allocation).
TEST_F(zelkInstanceTest, InstancesMadeInTheScenesBlocksMayOutliveIt)
{
    zelkScene* scene = nullptr;
    ASSERT_EQ(ZelkCreateScene(&scene), 0);
    constexpr int32_t kCount = 500;
    for (int32_t i = 0; i < kCount; ++i)
    {
        zelkInstance* instance = nullptr;
        // Alternates moveable and static so that both lists hold instances from the shared blocks.
        const uint32_t flags = i % 2 == 0 ? uint32_t{ZELK_INSTANCE_MOVEABLE} : 0u;
        scene->CreateInstance(&instance, ("I" + std::to_string(i)).c_str(), flags);
        // The tag repeats the number in the name, so a record can still be recognised once the
        // scene is gone.
        instance->SetTag(static_cast<uint32_t>(i), ZELK_INSTANCE_HAS_TAG_A);
    }
    // Destroys 0, 3, 6 up to 498, which is 167 instances. 250 is not a multiple of 3 and survives
    // for the release below.
    for (int32_t i = 0; i < kCount; i += 3)
        ZelkDestroyInstance(scene->FindInstance(("I" + std::to_string(i)).c_str(), nullptr));
    // Ownership moves to the caller; the scene no longer counts this instance or frees it.
    std::unique_ptr<zelkInstance> kept = scene->ReleaseInstance(scene->FindInstance("I250", nullptr));
    ASSERT_NE(kept, nullptr);
    kept->SetDebugFlags(ZELK_DEBUG_AXES);
    std::unique_ptr<zelkInstance> unused = scene->MakeInstance("spare_part_never_added", 0);
    // 500 less 167 destroyed and 1 released leaves 332. The instance from MakeInstance was never
    // added and does not count.
    EXPECT_EQ(scene->GetInstanceCount(), kCount - (kCount + 2) / 3 - 1);
    // Two instances are still held here, so the memory behind them must last beyond the scene; the
    // reads below check that their contents are intact.
    ZelkDestroyScene(scene);
    uint32_t tag = 0;
    kept->GetTag(&tag, ZELK_INSTANCE_HAS_TAG_A);
    EXPECT_EQ(tag, 250u);
    EXPECT_STREQ(kept->GetName(), "I250");
    EXPECT_EQ(kept->GetDebugFlags(), uint32_t{ZELK_DEBUG_AXES});
    EXPECT_STREQ(unused->GetName(), "SPARE_PART_NEVER_ADDED");
    kept.reset();
    unused.reset();
}

// What few instances use reads as unset until set, and setting it to nothing on an instance
// that never had it leaves it so.
TEST_F(zelkInstanceTest, RarelyUsedSettingsReadUnsetUntilSet)
{
    zelkInstance* cone = Create("CONE");
    cone->SetLights(nullptr, 0);
    cone->SetDebugFlags(0);
    cone->SetTransformOverride(nullptr);
    cone->SetBufferHandle(0, 0);
    cone->AddDrawCounts(0, 0);
    EXPECT_EQ(cone->GetLightCount(), 0);
    EXPECT_EQ(cone->GetLight(0), nullptr);
    EXPECT_EQ(cone->GetActor(), nullptr);
    EXPECT_TRUE(cone->GetResponseLinks().empty());
    EXPECT_EQ(cone->GetDebugFlags(), 0u);
    EXPECT_EQ(cone->GetVertexTotal(), 0);
    EXPECT_EQ(cone->GetTextureFrame(), 0);
    EXPECT_EQ(cone->GetCollisionObject(), nullptr);
    EXPECT_EQ(cone->GetCollisionPointCount(), 0);
    EXPECT_EQ(cone->GetBufferHandle(0x1000), 0u);
    zelkLight* lamp = nullptr;
    mScene->CreateLight(&lamp, "LAMP", ZELK_LIGHT_OMNI, 0);
    cone->SetLights(&lamp, 1);
    EXPECT_EQ(cone->GetLightCount(), 1);
    EXPECT_EQ(cone->GetLight(0), lamp);
    // The count decides, not the pointer: a valid array with a count of 0 removes the lights.
    cone->SetLights(&lamp, 0);
    EXPECT_EQ(cone->GetLightCount(), 0);
    EXPECT_EQ(cone->GetLight(0), nullptr);
}

TEST_F(zelkInstanceTest, BufferHandlesBySelector)
{
    zelkInstance* car = Create("CAR");
    car->SetBufferHandle(0, 11);
    car->SetBufferHandle(1, 22);
    car->SetBufferHandle(2, 33);
    // Handles are set by index but read by selector: 0x1000, 0x8000 and 0x10000 reach indices 0, 1
    // and 2, and a selector without a handle gives 0.
    EXPECT_EQ(car->GetBufferHandle(0x1000), 11u);
    EXPECT_EQ(car->GetBufferHandle(0x8000), 22u);
    EXPECT_EQ(car->GetBufferHandle(0x10000), 33u);
    EXPECT_EQ(car->GetBufferHandle(0x2000), 0u);
}

TEST_F(zelkInstanceTest, TheDebugOverlaysReadTheDebugBitsPlacementAndAFreshWorldBox)
{
    // The installed access is one pointer shared by the whole process, so it is kept here and put
    // back at the end for the tests that follow.
    zelkDrawAccess* saved = zelkDrawAccess::sInstalled;
    ZelkInstallDrawServices();
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    zelkInstance instance("CAR", ZELK_INSTANCE_MOVEABLE);
    zelkMesh* mesh = instance.AddMesh(std::make_unique<zelkMesh>());
    // The three low bits of i choose the signs of x, y and z: i = 5 gives (1, -1, 1). Together
    // they are the corners of a cube whose sphere has the radius sqrt(3) expected below.
    for (int32_t i = 0; i < 8; ++i)
        mesh->AddVertex((i & 1) != 0 ? 1.0f : -1.0f, (i & 2) != 0 ? 1.0f : -1.0f,
                        (i & 4) != 0 ? 1.0f : -1.0f);
    // Comes after the vertices, since the box and its local corners are worked out from them.
    mesh->ComputeOrientedBox(true);
    instance.SetDebugFlags(ZELK_DEBUG_BOUNDS | ZELK_DEBUG_AXES);
    instance.SetPosition(10.0f, 0.0f, 0.0f);
    instance.UpdateWorldTransform();

    zelkDrawInstance placed;
    access->Instance(&instance, &placed);
    EXPECT_EQ(placed.debugFlags, uint32_t{ZELK_DEBUG_BOUNDS | ZELK_DEBUG_AXES});
    EXPECT_TRUE(placed.moveable);
    // The matrix is laid out row by row, so element 12 is row 3, column 0: the x of the
    // translation.
    EXPECT_FLOAT_EQ(placed.world[12], 10.0f);
    EXPECT_NEAR(placed.radius, std::sqrt(3.0f), 1e-5f);

    // World corners marked as up to date this frame are worked out again all the same.
    mesh->SetFlags(mesh->GetFlags() | ZELK_MESH_FRAME_MARK_B);
    // Eight corners of three floats each; corner i starts at 3 * i.
    float corners[24];
    access->BoundsBox(&instance, mesh, corners);
    for (int32_t i = 0; i < 8; ++i)
    {
        // The instance is moved along x but not turned, so each corner is its local one plus 10 in
        // x, with z unchanged.
        EXPECT_NEAR(corners[3 * i], 10.0f + mesh->mLocalCorners[i].x, 1e-5f) << i;
        EXPECT_NEAR(corners[3 * i + 2], mesh->mLocalCorners[i].z, 1e-5f) << i;
    }
    zelkDrawAccess::sInstalled = saved;
}

} // namespace
