// One tyre of the sample car against the test surfaces: in the air, a narrow tyre's shape,
// the hand-over between braking and traction, slip at standstill, the stick spring and its
// release, and the camber thrust at the optimum camber.
#include "DetailedCar.h"
#include "app/dynamics/TireCamber.h"
#include "app/dynamics/TireGround.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "app/vehicle/TireSlipCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

using qorv::gHDVehicle;
using qorv::HDWheel;

class TireModel : public test::DetailedCar
{
protected:
    void SetUp() override
    {
        DetailedCar::SetUp();
        test::TrackSurface::Flat().Build();
        ASSERT_EQ(0, Build(SampleModel("AW_34.SP")));
        mWheel = &gHDVehicle.mWheel[qorv::W_FL];
        mWheel->mTrackPoly = nullptr;
    }
    void TearDown() override
    {
        qorv::gHTree.Clear();
        DetailedCar::TearDown();
    }

    // The wheel upright over (1, 1), its centre at height y, moving at v with spin w about its
    // axle (x), force sums cleared.
    void Pose(double y, const Vector3d& v = {}, double w = 0.0)
    {
        RigidBody& body = *mWheel->mWheel;
        body.mPos = {1.0, y, 1.0};
        body.mVel = v;
        body.SetOrientationAndSpin(Matrix3d{}, {w, 0.0, 0.0});
        body.mForce = body.mTorque = {};
        mWheel->mSpin = w;
    }

    HDWheel* mWheel = nullptr;
};

TEST_F(TireModel, AWheelInTheAirHasNoLoadFrictionOrAnchor)
{
    Pose(mWheel->mRadius + 0.2);
    mWheel->UpdateTire(1.0);
    EXPECT_EQ(0.0, mWheel->mTireLoad);
    EXPECT_EQ(0.0, mWheel->mMaxFriction);
    EXPECT_EQ(0.0, mWheel->mPenetration);
    EXPECT_FALSE(mWheel->HasAnchor());
    EXPECT_EQ(Vector3d{}, mWheel->mWheel->mForce);
}

TEST_F(TireModel, ALoadedTyreCarriesItsDepthTimesItsStiffness)
{
    Pose(mWheel->mRadius - 0.01);
    mWheel->UpdateTire(1.0);
    EXPECT_NEAR(0.01, mWheel->mPenetration, 1e-9);
    EXPECT_NEAR(0.01 * mWheel->mVerticalStiffness, mWheel->mTireLoad, 1e-6);
    EXPECT_NEAR(mWheel->mTireLoad, mWheel->mWheel->mForce.y, 1e-6);
    EXPECT_TRUE(mWheel->HasAnchor());
    EXPECT_NE(nullptr, mWheel->mTrackPoly);
}

TEST_F(TireModel, ANarrowTyreBelowItsHalfWidthKeepsItsBottomWhereItIs)
{
    mWheel->mRadius = 0.1;
    mWheel->mRadiusGrowth = 0.0;
    mWheel->mContactHalfWidth = 0.15;
    Pose(0.1 - 0.005);
    mWheel->UpdateTire(1.0);
    EXPECT_NEAR(0.005, mWheel->mPenetration, 1e-9);
}

TEST_F(TireModel, BrakingAndTractionHandOverContinuouslyAtOneMetrePerSecond)
{
    for (const double w : {0.0, -20.0}) // a locked wheel brakes, a fast-turning one drives
    {
        SCOPED_TRACE(w);
        double force[2];
        int32_t k = 0;
        for (const double vz : {1.0 - 1e-9, 1.0 + 1e-9})
        {
            Pose(mWheel->mRadius - 0.01, {0.0, 0.0, -vz}, w);
            mWheel->mStickTime = HDWheel::kNoAnchor;
            mWheel->UpdateTire(1.0);
            force[k++] = mWheel->mWheel->mForce.z;
        }
        EXPECT_NE(0.0, force[0]);
        EXPECT_NEAR(force[0], force[1], 1e-4 * std::fabs(force[0]));
    }
}

// Away from standstill a tyre's longitudinal force is its braking curve's when it brakes and
// its traction curve's when it drives, to the bit whatever the other curve holds; below 1 m/s
// the two are blended, so there either curve counts.
TEST_F(TireModel, OnlyNearStandstillDoBothLongitudinalCurvesCount)
{
    const struct
    {
        const char* name;
        double fastSpin;  // at 10 m/s
        double slowSpin;  // at 0.5 m/s
        bool replaceTractive; // the curve the case does not use at speed
    } cases[] = {{"braking", 0.0, 0.0, true}, {"driving", -60.0, -20.0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const qorv::TireSlipCurve*& unused =
            c.replaceTractive ? mWheel->mTireSlipCurveTractive : mWheel->mTireSlipCurveBraking;
        const qorv::TireSlipCurve* const original = unused;
        qorv::TireSlipCurve halved = *original;
        for (auto& segment : halved.mPoint)
            for (double& coefficient : segment)
                coefficient *= 0.5;
        const auto force = [&](double speed, double spin, const qorv::TireSlipCurve* curve)
        {
            unused = curve;
            Pose(mWheel->mRadius - 0.01, {0.0, 0.0, -speed}, spin);
            mWheel->mStickTime = HDWheel::kNoAnchor;
            mWheel->UpdateTire(1.0);
            unused = original;
            return mWheel->mWheel->mForce.z;
        };
        const double fast = force(10.0, c.fastSpin, original);
        EXPECT_NE(0.0, fast);
        const double fastOther = force(10.0, c.fastSpin, &halved);
        EXPECT_EQ(0, std::memcmp(&fast, &fastOther, sizeof fast)) << fast << " against " << fastOther;
        EXPECT_NE(force(0.5, c.slowSpin, original), force(0.5, c.slowSpin, &halved));
    }
}

TEST_F(TireModel, ASpinningWheelAtRestHasAFiniteSlip)
{
    Pose(mWheel->mRadius - 0.01, {}, -30.0);
    mWheel->mStickTime = HDWheel::kNoAnchor;
    mWheel->UpdateTire(1.0);
    // The middle of the overlap lies half the depth under the ground.
    EXPECT_NEAR(30.0 * (mWheel->mWheel->mPos.y + mWheel->mPenetration * 0.5), mWheel->mSlipSpeed, 1e-9);
    EXPECT_TRUE(std::isfinite(mWheel->mAdhesion));
    const double push = mWheel->mWheel->mForce.z;
    EXPECT_LT(push, 0.0); // driven forward
    EXPECT_LE(std::fabs(push), mWheel->mMaxFriction * 1.000001);
}

TEST_F(TireModel, TheStickSpringHoldsThePatchUntilItNeedsMoreThanTheGrip)
{
    Pose(mWheel->mRadius - 0.01);
    mWheel->UpdateTire(1.0);
    const Vector3d anchor = mWheel->mStickPoint;
    // Pulled 1 cm back: the spring pulls the patch toward its anchor.
    mWheel->mStickPoint = anchor + Vector3d{0.0, 0.0, 0.01};
    Pose(mWheel->mRadius - 0.01);
    mWheel->UpdateTire(1.001);
    EXPECT_GT(mWheel->mWheel->mForce.z, 0.0);
    EXPECT_NEAR(0.01, mWheel->mStickPoint.z - anchor.z, 1e-9);
    // Past what the grip carries the anchor lets go and is placed again under the tyre.
    mWheel->mGripFactor = 0.001;
    Pose(mWheel->mRadius - 0.01);
    mWheel->UpdateTire(1.002);
    EXPECT_NEAR(0.0, (mWheel->mStickPoint - anchor).Length(), 1e-6);
    EXPECT_NEAR(0.0, mWheel->mWheel->mForce.z, 1e-9);
    EXPECT_EQ(1.002, mWheel->mStickTime);
}

// The tyre keeps its ground lattice between stages: a wheel rolling over the bump, across the
// crest's edge, diagonally across cells and up onto the kerb's other surface must get from its
// kept points what a wheel asking afresh gets, and a height tree built again must never answer
// from the triangles of the old one.
TEST_F(TireModel, AKeptGroundLatticeAnswersAsAFreshOne)
{
    struct Result
    {
        double penetration;
        double load;
        Vector3d force;
    };
    const auto update = [&](double x, double y, double z, bool fresh)
    {
        if (fresh)
            mWheel->mGround.Forget();
        RigidBody& body = *mWheel->mWheel;
        body.mPos = {x, y, z};
        body.mVel = {5.0, 0.0, 0.0};
        body.SetOrientationAndSpin(Matrix3d{}, {0.0, 0.0, 0.0});
        body.mForce = body.mTorque = {};
        mWheel->mStickTime = HDWheel::kNoAnchor;
        mWheel->UpdateTire(1.0);
        return Result{mWheel->mPenetration, mWheel->mTireLoad, body.mForce};
    };
    const struct
    {
        const char* name;
        test::TrackSurface (*surface)();
        double (*height)(double x); // the ground's height along the path
        double x;                   // where the path starts, and its steps along x and z
        double dx;
        double dz;
    } cases[] = {
        {"bump", test::TrackSurface::Bump, [](double x) { return 0.08 * std::exp(-x * x); }, -1.5, 0.03, 0.0},
        {"bump backwards", test::TrackSurface::Bump, [](double x) { return 0.08 * std::exp(-x * x); }, 1.5, -0.03,
         -0.01},
        {"crest diagonally", test::TrackSurface::Crest, [](double x) { return -0.05 * std::fabs(x); }, -1.5, 0.03,
         0.03},
        {"onto the kerb", test::TrackSurface::Kerb, [](double x) { return 0.3 * std::clamp(x, 0.0, 1.0); }, -1.5,
         0.03, -0.01},
    };
    for (const auto& c : cases)
    {
        c.surface().Build();
        mWheel->mTrackPoly = nullptr;
        mWheel->mGround.Forget();
        // Steps of 3 cm, a few to a lattice spacing, rising and sinking with the ground.
        for (int32_t step = 0; step < 100; ++step)
        {
            const double x = c.x + c.dx * step;
            const double y = mWheel->mRadius - 0.01 + c.height(x) + 0.02 * std::sin(step * 0.7);
            const double z = 1.0 + c.dz * step;
            const Result kept = update(x, y, z, false);
            const Result fresh = update(x, y, z, true);
            ASSERT_NEAR(fresh.penetration, kept.penetration, 1e-12) << c.name << " " << step;
            ASSERT_NEAR(fresh.load, kept.load, 1e-6) << c.name << " " << step;
            ASSERT_NEAR(0.0, (fresh.force - kept.force).Length(), 1e-6) << c.name << " " << step;
        }
    }

    test::TrackSurface::Flat(0.5f).Build();
    mWheel->mTrackPoly = nullptr;
    const double y = mWheel->mRadius + 0.5 - 0.01;
    EXPECT_NEAR(0.01, update(1.0, y, 1.0, false).penetration, 1e-9);
    update(1.01, y, 1.0, false);
    test::TrackSurface::Flat(0.49f).Build();
    mWheel->mTrackPoly = nullptr;
    EXPECT_NEAR(0.0, update(1.01, y, 1.0, false).penetration, 1e-6);
}

// The lattice's deepest triangle, found with triangles passed over by bounds and the second
// ball tested only where it can matter, is what testing every triangle in reach in full finds,
// to the bit: balls over a cell's middle, its diagonal, its edges and corners, missing, grazing
// and pressed in, upright and leaning, on flat ground, a bump, a crest and a kerb.
TEST(TireGroundTest, TheDeepestTriangleIsEveryTriangleTestedInFull)
{
    using qorv::Sphere;
    using qorv::TireGround;
    const struct
    {
        const char* name;
        test::TrackSurface (*surface)();
        double x; // the first cell's corner
        double z;
    } surfaces[] = {
        {"flat", [] { return test::TrackSurface::Flat(); }, 3.0, 1.0},
        {"bump", test::TrackSurface::Bump, -0.5, 1.0},
        {"crest", test::TrackSurface::Crest, -0.2, 2.0},
        {"kerb", test::TrackSurface::Kerb, -0.1, 0.5},
    };
    // Where the ground point lies in its cell, as fractions of the spacing.
    const double offsets[][2] = {{0.5, 0.5}, {0.3, 0.7}, {0.0, 0.4}, {0.6, 0.0}, {0.0, 0.0}, {0.98, 0.97}, {0.1, 0.2}};
    const double depths[] = {-0.002, 0.0005, 0.01, 0.06};
    const double radii[] = {0.31, 0.12};
    const double leans[] = {0.0, 0.35, -0.6};
    const double w = 0.1;
    const double g = TireGround::Spacing(w);
    int32_t touching = 0;
    for (const auto& surface : surfaces)
    {
        surface.surface().Build();
        for (const auto& offset : offsets)
        {
            const double xc = (std::floor(surface.x / g) + offset[0]) * g;
            const double zc = (std::floor(surface.z / g) + offset[1]) * g;
            double ground = 0.0;
            ASSERT_NE(nullptr, qorv::QueryTireGround(xc, 5.0, zc, nullptr, false, &ground)) << surface.name;
            TireGround lattice;
            lattice.Sample(xc, zc, ground + 0.5, g, nullptr);
            for (double depth : depths)
                for (double r : radii)
                    for (double lean : leans)
                    {
                        // A tyre of radius r leaning by lean: the tread ball and the larger ball
                        // beside it along the axle, as the tyre model builds them.
                        const Vector3d axle{std::cos(lean), std::sin(lean), 0.0};
                        const Vector3d centre{xc, ground + r - depth, zc};
                        const double q = r > w ? std::sqrt(r * r - w * w) : 0.0;
                        const double wide = 2.0 * w + 1.0;
                        const Sphere shape[2] = {{centre, std::max(r, w)},
                                                 {centre + axle * (w + 1.0), std::sqrt(wide * wide + q * q)}};
                        double want = 0.0;
                        Vector3d wantContact;
                        for (int32_t t = 0; t < TireGround::kTriangles; ++t)
                        {
                            if (lattice.OutOfReach(t, xc, zc))
                                continue;
                            const auto& corner = TireGround::Corners(t);
                            Vector3d point;
                            const double d = qorv::TrianglePenetration(shape, lattice.Point(corner[0]),
                                                                       lattice.Point(corner[1]),
                                                                       lattice.Point(corner[2]), point);
                            if (d > want)
                            {
                                want = d;
                                wantContact = point;
                            }
                        }
                        Vector3d contact;
                        const double got = lattice.Deepest(shape, xc, zc, contact);
                        ASSERT_EQ(want, got) << surface.name << " " << offset[0] << "," << offset[1] << " depth "
                                             << depth << " r " << r << " lean " << lean;
                        if (want > 0.0)
                        {
                            ++touching;
                            ASSERT_EQ(wantContact.x, contact.x) << surface.name;
                            ASSERT_EQ(wantContact.y, contact.y) << surface.name;
                            ASSERT_EQ(wantContact.z, contact.z) << surface.name;
                        }
                    }
        }
    }
    qorv::gHTree.Clear();
    // Most of the balls press in: the comparison is not one of misses.
    EXPECT_GT(touching, 4 * 7 * 4 * 2 * 3 / 2);
}

TEST(TireCamberThrust, FullAtTheOptimumFromEitherSide)
{
    const double optimum = 0.05;
    const double rise = 1.5707963267948966 / optimum;
    const double fade = 3.141592653589793 / (1.5707963267948966 - optimum);
    EXPECT_NEAR(100.0, qorv::CamberThrust(optimum, 100.0, optimum, rise, fade), 1e-9);
    EXPECT_NEAR(100.0, qorv::CamberThrust(std::nextafter(optimum, 0.0), 100.0, optimum, rise, fade), 1e-9);
    EXPECT_NEAR(-100.0, qorv::CamberThrust(-optimum, 100.0, optimum, rise, fade), 1e-9);
    EXPECT_NEAR(
        50.0, qorv::CamberThrust(optimum + (1.5707963267948966 - optimum) / 2.0, 100.0, optimum, rise, fade),
        1e-9);
    EXPECT_EQ(0.0, qorv::CamberThrust(1.6, 100.0, optimum, rise, fade));
    EXPECT_NEAR(0.0, qorv::CamberThrust(0.0, 100.0, optimum, rise, fade), 1e-12);
}

} // namespace
