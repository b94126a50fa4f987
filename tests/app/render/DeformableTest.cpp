// Body crush on small meshes: how an impact dents the vertices within its reach, the limits
// and force fields that stop them, replaying and rewinding the history, repairs and resets,
// the colours and normals of dented vertices; the history's rules when it is full; the damage
// file's rules.
#include "app/render/DamageRules.h"
#include "app/render/Deformable.h"
#include "app/render/VehGraphics.h"
#include "app/vehicle/DamageFile.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace qorv
{
namespace
{

constexpr float kGap = 0.1f;
constexpr uint32_t kRestColour = 0x80FFFFFFu;

// A flat 5 x 5 grid at y = 1, 0.1 m apart, centred on x = z = 0, its faces up (away from the
// instance's origin); every vertex half transparent white.
std::unique_ptr<zelkMesh> GridMesh()
{
    auto mesh = std::make_unique<zelkMesh>();
    int32_t index[5][5];
    for (int32_t i = 0; i < 5; ++i)
        for (int32_t k = 0; k < 5; ++k)
            index[i][k] = mesh->AddVertex((i - 2) * kGap, 1.0f, (k - 2) * kGap);
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t k = 0; k < 4; ++k)
        {
            mesh->AddTriangle(index[i][k + 1], index[i][k], index[i + 1][k], nullptr);
            mesh->AddTriangle(index[i + 1][k], index[i + 1][k + 1], index[i][k + 1], nullptr);
        }
    mesh->SetVertexColor(kRestColour);
    return mesh;
}

Vector3 LiveAt(const zelkMesh& mesh, int32_t i)
{
    const zelkVertexPosition p = mesh.GetVertex(i);
    return {p.x, p.y, p.z};
}

Vector3 NormalAt(zelkMesh& mesh, int32_t i)
{
    float n[3];
    std::memcpy(n, mesh.GetVertexBytes(i) + 12, sizeof n);
    return {n[0], n[1], n[2]};
}

// Grid vertex (i, k), i along x and k along z, -2..2.
int32_t GridIndex(int32_t i, int32_t k)
{
    return (i + 2) * 5 + (k + 2);
}

DeformAction Impact(float time, const Vector3& point, const Vector3& velocity)
{
    DeformAction action;
    action.kind = DeformAction::kImpact;
    action.time = time;
    action.point = point;
    action.velocity = velocity;
    action.magnitude = velocity.Length();
    return action;
}

DeformAction Marker(int32_t kind, float time)
{
    DeformAction action;
    action.kind = kind;
    action.time = time;
    return action;
}

class DeformableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mInstance = std::make_unique<zelkInstance>("BODY", 0);
        mMesh = mInstance->AddMesh(GridMesh());
        mPart.ins = mInstance.get();
        mPart.attached = 1;
        mPart.visible = 1;
    }

    void Build(const DamageRules& rules) { mSection.Setup(rules, mPart); }
    Vector3 At(int32_t i, int32_t k) const { return LiveAt(*mMesh, GridIndex(i, k)); }
    static Vector3 Rest(int32_t i, int32_t k) { return {i * kGap, 1.0f, k * kGap}; }

    std::unique_ptr<zelkInstance> mInstance;
    zelkMesh* mMesh = nullptr;
    VehPart mPart;
    Deformable mSection;
};

TEST_F(DeformableTest, AnImpactDentsWithinItsReachUpToTheLimits)
{
    const Vector3 centre{0.0f, 1.0f, 0.0f};
    const Vector3 down{0.0f, -0.05f, 0.0f}; // reach 0.05 + 0.12 = 0.17 m
    struct Case
    {
        const char* what;
        float defaultLimit;
        bool restricted;     // a sphere of 0.05 m about the centre limits to 0.01 m
        float fieldY;        // a force field of radius 0.08 m at (0, fieldY, 0); 0 none
        int32_t i;           // the grid vertex looked at
        int32_t k;
        float expectedDrop;  // how far it moves down
    };
    const float reach = 0.17f;
    const Case cases[] = {
        {"at the point: the whole velocity", 1.0f, false, 0.0f, 0, 0, 0.05f},
        {"0.1 m away: in proportion", 1.0f, false, 0.0f, 1, 0, 0.05f * (1.0f - 0.1f / reach)},
        {"0.2 m away, beyond the reach: nothing", 1.0f, false, 0.0f, 2, 0, 0.0f},
        {"the default limit pulls back", 0.03f, false, 0.0f, 0, 0, 0.03f},
        {"a restriction sphere lowers the limit", 1.0f, true, 0.0f, 0, 0, 0.01f},
        {"outside the sphere the default holds", 1.0f, true, 0.0f, 1, 0, 0.05f * (1.0f - 0.1f / reach)},
        // Rest 0.1 m from the field's centre, dented to 0.05: pushed out to its surface.
        {"a force field pushes out", 1.0f, false, 0.9f, 0, 0, 0.02f},
        // Rest 0.03 m inside the field: back no farther than its rest distance.
        {"a vertex inside a field keeps its rest distance", 1.0f, false, 0.97f, 0, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SetUp();
        DamageRules rules;
        rules.defaultLimitSq = c.defaultLimit * c.defaultLimit;
        if (c.restricted)
            rules.restrictions.push_back({centre, 0.05f * 0.05f, 0.01f * 0.01f});
        if (c.fieldY != 0.0f)
            rules.forceFields.push_back({{0.0f, c.fieldY, 0.0f}, 0.08f * 0.08f, {}});
        Build(rules);
        mSection.AddAction(Impact(1.0f, centre, down));
        const Vector3 v = At(c.i, c.k);
        EXPECT_NEAR(v.y, 1.0f - c.expectedDrop, 1e-5f) << c.what;
        EXPECT_FLOAT_EQ(v.x, Rest(c.i, c.k).x) << c.what;
        if (c.fieldY != 0.0f && c.expectedDrop > 0.0f)
        {
            EXPECT_NEAR((v - Vector3{0.0f, c.fieldY, 0.0f}).Length(), 0.08f, 1e-5f) << c.what;
        }
    }
}

TEST_F(DeformableTest, ImpactsBesideTheSectionDentAsIfEveryVertexWereLookedAt)
{
    // The reference section has one more vertex, far off and not a number in height, so its
    // bounds never let an impact pass over its tables.
    zelkInstance referenceInstance("REFERENCE", 0);
    zelkMesh* reference = referenceInstance.AddMesh(GridMesh());
    reference->AddVertex(100.0f, std::numeric_limits<float>::quiet_NaN(), 100.0f);
    VehPart referencePart = mPart;
    referencePart.ins = &referenceInstance;
    Deformable referenceSection;
    referenceSection.Setup(DamageRules{}, referencePart);
    Build(DamageRules{});

    // From every side of the grid (0.2 m from its centre to its edges, y = 1), at distances
    // just inside and just beyond an impact's reach (its speed and 0.12 m), and a dent first
    // so that the tables' shifts widen the reach.
    std::vector<DeformAction> impacts = {Impact(1.0f, {0.0f, 1.0f, 0.0f}, {0.0f, -0.06f, 0.0f})};
    const Vector3 sides[] = {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
                             {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}};
    float time = 2.0f;
    for (const Vector3& side : sides)
        for (const float beyond : {-0.01f, -0.001f, 0.001f, 0.01f, 0.07f, 0.5f, 30.0f})
        {
            const Vector3 velocity = side * -0.04f;
            const float edge = side.y != 0.0f ? 0.0f : 0.2f;
            impacts.push_back(Impact(time, Vector3{0.0f, 1.0f, 0.0f} + side * (edge + 0.16f + beyond), velocity));
            time += 1.0f;
        }
    for (const DeformAction& impact : impacts)
    {
        mSection.AddAction(impact);
        referenceSection.AddAction(impact);
        for (int32_t v = 0; v < 25; ++v)
        {
            const Vector3 got = LiveAt(*mMesh, v);
            const Vector3 want = LiveAt(*reference, v);
            ASSERT_EQ(0, std::memcmp(&got, &want, sizeof got)) << impact.time << " vertex " << v;
            const Vector3 gotNormal = NormalAt(*mMesh, v);
            const Vector3 wantNormal = NormalAt(*reference, v);
            ASSERT_EQ(0, std::memcmp(&gotNormal, &wantNormal, sizeof gotNormal)) << impact.time << " vertex " << v;
            ASSERT_EQ(mMesh->GetVertexColor(v), reference->GetVertexColor(v)) << impact.time << " vertex " << v;
        }
        ASSERT_EQ(mSection.GetMeshes()[0].maxShift, referenceSection.GetMeshes()[0].maxShift) << impact.time;
    }
    // The impacts just inside the reach dented the grid's edges.
    EXPECT_LT(At(2, 0).x, Rest(2, 0).x);
    EXPECT_GT(At(0, -2).z, Rest(0, -2).z);
}

TEST_F(DeformableTest, ReplayingRewindingRepairingAndResetting)
{
    const Vector3 left{-kGap * 2, 1.0f, 0.0f};
    const Vector3 right{kGap * 2, 1.0f, 0.0f};
    const Vector3 down{0.0f, -0.04f, 0.0f};
    DamageRules rules;
    Build(rules);
    mSection.AddAction(Impact(1.0f, left, down));
    mSection.Rebuild(5.0f, -1);
    EXPECT_FLOAT_EQ(At(-2, 0).y, 0.96f);

    // Back to 3 with nothing between 3 and 5: only the clock moves.
    mSection.Rebuild(3.0f, -1);
    EXPECT_EQ(mSection.GetTime(), 3.0f);
    EXPECT_FLOAT_EQ(At(-2, 0).y, 0.96f);

    // A second impact at 4, then back to 2: rebuilt from rest with the first one only.
    mSection.AddAction(Impact(4.0f, right, down));
    mSection.Rebuild(5.0f, -1);
    EXPECT_FLOAT_EQ(At(2, 0).y, 0.96f);
    mSection.Rebuild(2.0f, -1);
    EXPECT_FLOAT_EQ(At(2, 0).y, 1.0f);
    EXPECT_FLOAT_EQ(At(-2, 0).y, 0.96f);

    // Forwards again: the second impact is applied on top.
    mSection.Rebuild(4.0f, -1);
    EXPECT_FLOAT_EQ(At(2, 0).y, 0.96f);

    // A reset and an impact after it leave only that impact's dent.
    mSection.AddAction(Marker(DeformAction::kReset, 6.0f));
    mSection.AddAction(Impact(7.0f, {0.0f, 1.0f, 0.0f}, down));
    EXPECT_FLOAT_EQ(At(-2, 0).y, 1.0f);
    EXPECT_FLOAT_EQ(At(2, 0).y, 1.0f);
    EXPECT_FLOAT_EQ(At(0, 0).y, 0.96f);

    // A deep dent is repaired to 0.075 m.
    mSection.AddAction(Impact(8.0f, {0.0f, 1.0f, 0.0f}, {0.0f, -0.3f, 0.0f}));
    EXPECT_LT(At(0, 0).y, 1.0f - 0.3f);
    mSection.AddAction(Marker(DeformAction::kRepair, 9.0f));
    EXPECT_NEAR(At(0, 0).y, 1.0f - 0.075f, 1e-5f);
}

// Vertices far off or broken (a model's stray points) neither stop the section's walks nor
// move: the dent in the grid is the same.
TEST_F(DeformableTest, StrayVerticesDoNotDisturbADent)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vector3 strays[] = {{0.0f, 1.0f, 3.0e38f}, {0.0f, 1.0f, -3.0e38f}, {0.0f, 1.0f, nan},
                              {nan, 1.0f, 0.0f},     {inf, 1.0f, 0.0f},      {0.0f, 1.0f, -inf}};
    std::vector<int32_t> added;
    for (const Vector3& v : strays)
        added.push_back(mMesh->AddVertex(v.x, v.y, v.z));
    Build(DamageRules{});
    mSection.AddAction(Impact(1.0f, {0.0f, 1.0f, 0.0f}, {0.0f, -0.05f, 0.0f}));
    EXPECT_FLOAT_EQ(At(0, 0).y, 0.95f);
    EXPECT_NEAR(At(1, 0).y, 1.0f - 0.05f * (1.0f - 0.1f / 0.17f), 1e-6f);
    EXPECT_FLOAT_EQ(At(2, 2).y, 1.0f);
    for (size_t i = 0; i < added.size(); ++i)
    {
        const Vector3 v = LiveAt(*mMesh, added[i]);
        EXPECT_EQ(std::memcmp(&v, &strays[i], sizeof v), 0) << i;
    }
    mSection.Rebuild(0.0f, -1);
    EXPECT_FLOAT_EQ(At(0, 0).y, 1.0f);
}

TEST_F(DeformableTest, TwoActionsOfOneTimeBothApply)
{
    Build(DamageRules{});
    mSection.AddAction(Impact(2.0f, {-0.2f, 1.0f, 0.0f}, {0.0f, -0.02f, 0.0f}));
    mSection.AddAction(Impact(2.0f, {0.2f, 1.0f, 0.0f}, {0.0f, -0.02f, 0.0f}));
    mSection.Rebuild(0.0f, -1);
    EXPECT_FLOAT_EQ(At(-2, 0).y, 1.0f);
    mSection.Rebuild(2.0f, -1);
    EXPECT_FLOAT_EQ(At(-2, 0).y, 0.98f);
    EXPECT_FLOAT_EQ(At(2, 0).y, 0.98f);
}

TEST_F(DeformableTest, AnImpactInsertedBeforeTheClockStillShows)
{
    Build(DamageRules{});
    mSection.Rebuild(10.0f, -1);
    // Nothing lies between the impact's time and the section's: it is applied all the same.
    mSection.AddAction(Impact(9.5f, {0.0f, 1.0f, 0.0f}, {0.0f, -0.02f, 0.0f}));
    EXPECT_FLOAT_EQ(At(0, 0).y, 0.98f);
}

TEST_F(DeformableTest, DentedVerticesTurnGreyAndTakeTheirFacesNormals)
{
    mMesh->SetFlags(mMesh->GetFlags() | ZELK_MESH_COLOURS_CLEAN);
    Build(DamageRules{});
    mSection.AddAction(Impact(1.0f, {-0.2f, 1.0f, 0.0f}, {0.0f, -0.05f, 0.0f}));
    EXPECT_FALSE(mMesh->HasFlag(ZELK_MESH_COLOURS_CLEAN));
    EXPECT_EQ(mMesh->GetVertexColor(GridIndex(-2, 0)), 0x80A0A0A0u);
    EXPECT_EQ(mMesh->GetVertexColor(GridIndex(2, 0)), kRestColour);
    // A vertex at rest keeps its rest normal (the grid's were 0); a dented one the unit sum
    // of its faces, here tilted by the dent.
    EXPECT_TRUE(NormalAt(*mMesh, GridIndex(2, 0)).IsZero());
    const Vector3 n = NormalAt(*mMesh, GridIndex(-1, 0));
    EXPECT_NEAR(n.Length(), 1.0f, 1e-5f);
    EXPECT_GT(n.y, 0.9f);
    EXPECT_LT(n.y, 1.0f);
}

// Two cars of a team read the same body file and share its vertices, as the mesh reader
// shares them; a dent on one shows on that car alone, and the other still holds the
// vertices as loaded.
TEST_F(DeformableTest, ADentOnOneCarLeavesTheVerticesItSharedWithAnotherAsLoaded)
{
    zelkInstance other("BODY", 0);
    zelkMesh* otherMesh = other.AddMesh(GridMesh());
    for (zelkMesh* mesh : {mMesh, otherMesh})
        mesh->GetSection(0)->vertices.ShareEqual();
    const auto& loaded = otherMesh->GetSection(0)->vertices;
    ASSERT_TRUE(mMesh->GetSection(0)->vertices.SameBlock(loaded));
    const std::vector<uint8_t> rest(loaded.begin(), loaded.end());

    Build(DamageRules{});
    mSection.AddAction(Impact(1.0f, {0.0f, 1.0f, 0.0f}, {0.0f, -0.05f, 0.0f}));
    EXPECT_LT(At(0, 0).y, 0.99f);
    EXPECT_NE(mMesh->GetVertexColor(GridIndex(0, 0)), kRestColour);
    EXPECT_FALSE(mMesh->GetSection(0)->vertices.SameBlock(otherMesh->GetSection(0)->vertices));
    const auto& kept = otherMesh->GetSection(0)->vertices;
    EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.end()), rest);
    EXPECT_FLOAT_EQ(LiveAt(*otherMesh, GridIndex(0, 0)).y, 1.0f);
}

TEST(DeformableFanTest, AVertexTakesAtMostSevenFaces)
{
    // A cone of ten faces about an apex at (0, 1, 0), each facing up and out.
    auto owned = std::make_unique<zelkMesh>();
    zelkMesh& mesh = *owned;
    const int32_t apex = mesh.AddVertex(0.0f, 1.0f, 0.0f);
    int32_t ring[10];
    for (int32_t i = 0; i < 10; ++i)
    {
        const float a = static_cast<float>(i) * 0.6283185f;
        ring[i] = mesh.AddVertex(0.1f * std::cos(a), 0.95f, 0.1f * std::sin(a));
    }
    for (int32_t i = 0; i < 10; ++i)
        mesh.AddTriangle(ring[(i + 1) % 10], apex, ring[i], nullptr);
    zelkInstance instance("CONE", 0);
    instance.AddMesh(std::move(owned));
    VehPart part;
    part.ins = &instance;
    Deformable section;
    section.Setup(DamageRules{}, part);
    const DeformVertex* top = nullptr;
    for (const DeformVertex& v : section.GetMeshes()[0].vertices)
        if (v.rest.y == 1.0f)
            top = &v;
    ASSERT_NE(top, nullptr);
    int32_t listed = 0;
    for (const int32_t face : top->adjacent)
        listed += face >= 0 ? 1 : 0;
    EXPECT_EQ(listed, 7);
}

TEST(DeformHistoryTest, TheHistoryKeepsItsOrderAndDropsTheLeastItNeeds)
{
    const Vector3 p{0.0f, 1.0f, 0.0f};
    const auto full = [&](Deformable& s) {
        for (int32_t i = 0; i < Deformable::MAX_ACTIONS; ++i)
            s.AddAction(Impact(static_cast<float>(i + 1), p, {0.0f, -0.01f * static_cast<float>(i + 2), 0.0f}));
    };
    {
        // The 21st impact drops the weakest.
        Deformable s;
        full(s);
        s.AddAction(Impact(30.0f, p, {0.0f, -0.5f, 0.0f}));
        EXPECT_EQ(s.GetNumActions(), 20);
        EXPECT_FLOAT_EQ(s.GetAction(0).magnitude, 0.03f);
        EXPECT_FLOAT_EQ(s.GetAction(19).magnitude, 0.5f);
    }
    {
        // A redundant reset or repair goes before any impact: here the reset in first place
        // (key -1, the first of equal keys), leaving the repair after it.
        Deformable r;
        r.AddAction(Marker(DeformAction::kReset, 0.5f));
        r.AddAction(Marker(DeformAction::kRepair, 0.6f));
        for (int32_t i = 0; i < 18; ++i)
            r.AddAction(Impact(static_cast<float>(i + 1), p, {0.0f, -0.01f, 0.0f}));
        r.AddAction(Impact(30.0f, p, {0.0f, -0.5f, 0.0f}));
        EXPECT_EQ(r.GetNumActions(), 20);
        EXPECT_EQ(r.GetAction(0).kind, DeformAction::kRepair);
        EXPECT_FLOAT_EQ(r.GetAction(1).magnitude, 0.01f);
    }
    {
        // An identical impact is stored once; an earlier one goes before and rebuilds from it;
        // a zero velocity adds nothing.
        Deformable s;
        s.AddAction(Impact(1.0f, p, {0.0f, -0.1f, 0.0f}));
        s.AddAction(Impact(3.0f, p, {0.0f, -0.1f, 0.0f}));
        s.AddAction(Impact(3.0f, p, {0.0f, -0.1f, 0.0f}));
        EXPECT_EQ(s.GetNumActions(), 2);
        s.AddAction(Impact(2.0f, p, {0.0f, -0.2f, 0.0f}));
        ASSERT_EQ(s.GetNumActions(), 3);
        EXPECT_EQ(s.GetAction(1).time, 2.0f);
        EXPECT_EQ(s.GetTime(), 2.0f);
        s.AddImpact(4.0f, p, {});
        EXPECT_EQ(s.GetNumActions(), 3);
    }
}

TEST(DeformHistoryTest, ARestoredHistoryIsStampedAndCleaned)
{
    DeformHistory saved;
    saved.count = 25; // clamped to 20
    for (int32_t i = 0; i < DeformHistory::kMaxActions; ++i)
        saved.actions[i] = Impact(static_cast<float>(i), {0.0f, 1.0f, 0.0f}, {0.0f, -0.01f, 0.0f});
    saved.actions[3].kind = 7;
    saved.actions[4].magnitude = std::numeric_limits<float>::quiet_NaN();
    saved.actions[5].point.x = std::numeric_limits<float>::infinity();
    Deformable s;
    s.Restore(saved, 42.0f);
    EXPECT_EQ(s.GetNumActions(), 17);
    for (int32_t i = 0; i < s.GetNumActions(); ++i)
    {
        EXPECT_EQ(s.GetAction(i).time, 42.0f);
    }
    EXPECT_EQ(s.GetTime(), 42.0f);
    saved.count = -3;
    s.Restore(saved, 1.0f);
    EXPECT_EQ(s.GetNumActions(), 0);
}

TEST(DeformHistoryTest, AStoredHistoryKeepsWhatAnEmptiedOneLeft)
{
    // A section never dented stores no action and default entries; one emptied stores its
    // count of 0 with the entries it had, as a saved state always carried them.
    Deformable s;
    DeformHistory out;
    out.actions[0].kind = DeformAction::kReset;
    s.Store(out);
    EXPECT_EQ(out.count, 0);
    EXPECT_TRUE(out.actions[0].SameAs(DeformAction{}));
    EXPECT_TRUE(out.actions[DeformHistory::kMaxActions - 1].SameAs(DeformAction{}));
    const DeformAction first = Impact(1.0f, {0.0f, 1.0f, 0.0f}, {0.0f, -0.1f, 0.0f});
    s.AddAction(first);
    s.AddAction(Marker(DeformAction::kRepair, 2.0f));
    s.ClearActions();
    s.Store(out);
    EXPECT_EQ(out.count, 0);
    EXPECT_TRUE(out.actions[0].SameAs(first));
    EXPECT_EQ(out.actions[1].kind, DeformAction::kRepair);
    EXPECT_TRUE(out.actions[2].SameAs(DeformAction{}));
}

TEST(DamageRulesTest, TheDamageFileGivesLimitsAndSpheres)
{
    test::TempDir dir;
    const std::string path = dir.Write("CAR.DMG", "DefaultLimit=0.2\n"
                                                  "RestrictionSphere=(0.0,0.5,1.0,0.3)\n"
                                                  "RestrictionLimit=0.05\n"
                                                  "RestrictionSphere=(0.1,0.5,1.0,0.2)\n"
                                                  "ForceFieldSphere=(0.0,0.4,0.0,0.25)\n"
                                                  "ForceFieldSphere=(0.0,0.4,0.0)\n");
    DamageRules rules;
    ASSERT_TRUE(ReadDamageRules(path.c_str(), rules));
    EXPECT_FLOAT_EQ(rules.defaultLimitSq, 0.04f);
    ASSERT_EQ(rules.restrictions.size(), 2u);
    EXPECT_FLOAT_EQ(rules.restrictions[0].limitSq, 1.0f);
    EXPECT_FLOAT_EQ(rules.restrictions[1].limitSq, 0.0025f);
    EXPECT_FLOAT_EQ(rules.restrictions[1].radiusSq, 0.04f);
    EXPECT_FLOAT_EQ(rules.restrictions[1].centre.x, 0.1f);
    // Only the line of four numbers is a force field.
    ASSERT_EQ(rules.forceFields.size(), 1u);
    EXPECT_FLOAT_EQ(rules.forceFields[0].radiusSq, 0.0625f);

    EXPECT_FALSE(ReadDamageRules((dir / "MISSING.DMG").c_str(), rules));
    EXPECT_TRUE(rules.restrictions.empty());
    EXPECT_TRUE(rules.forceFields.empty());
    EXPECT_FLOAT_EQ(rules.defaultLimitSq, 1.0f);
}

TEST(DamageRulesTest, TheLowDamageFileName)
{
    EXPECT_EQ(DamageFileName("X.DMG", true), "X_LOW.DMG");
    EXPECT_EQ(DamageFileName("X", true), "X_LOW.DMG");
    EXPECT_EQ(DamageFileName("X", false), "X.DMG");
    EXPECT_EQ(DamageFileName("A.B.DMG", true), "A.B_LOW.DMG");
}

} // namespace
} // namespace qorv
