/*
 * Simulates the driver's head as a rigid body hung from the chassis by springs, and gives its
 * movement to the view. Load reads the springs, limits and mass; FindRestingPosition then settles
 * the head on a standing chassis and shifts the springs' car points so that it balances near the
 * reference pose. While driving, ApplyForces adds the spring forces to a head that already carries
 * its weight, and GetPose reads the resulting offset. An empty spring list means a head without
 * forces, which is also the state a failed resting search leaves.
 */
#include "app/dynamics/HeadModel.h"

#include "app/player/PlayerFile.h"
#include "engine/physics/Matrix3d.h"
#include "engine/physics/RigidBody.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"
#include "engine/util/PhysicalConstants.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace qorv
{

namespace
{
constexpr double kDegToRad = 0.017453292519943295;
// The resting search: rounds of one step of the head alone.
constexpr double kRestStep = 0.0025; // s
// Square of 1e-5, compared with squared speeds to avoid the root; it serves for both m/s and
// rad/s.
constexpr double kRestSpeedSq = 1e-10;
// Largest acceleration left at rest: multiplied by the mass it limits the force, by the smallest
// moment the torque.
constexpr double kRestTolerance = 1e-5;
// The masses (kg) and moments (kg m^2) a driver's head and helmet may have.
constexpr double kLightestHead = 0.5;
constexpr double kHeaviestHead = 100.0;
constexpr double kSmallestMoment = 1e-4;
constexpr double kLargestMoment = 10.0;

bool ReadVector(FileLine& line, const char* key, Vector3d& out)
{
    return line.ReadDoubles(key, &out.x, &out.y, &out.z);
}

// The spring type of a "Spring" word, quoted or not, in any case; -1 for any other word.
int32_t SpringType(std::string_view word)
{
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"')
        word = word.substr(1, word.size() - 2);
    // The position in this table is the returned type, so the order must follow the HST_ values.
    static const char* const kNames[HST_MAXIMUM] = {"SLIDING", "NORMAL", "FREEDAMPING"};
    for (int32_t type = 0; type < HST_MAXIMUM; ++type)
    {
        if (platform::EqualsNoCase(word, kNames[type]))
            return type;
    }
    return -1;
}

// Limits each axis on its own. The low bound is applied last and wins if the two are crossed;
// limits left at zero pin the axis to 0.
Vector3d Clamped(const Vector3d& v, const Vector3d& low, const Vector3d& high)
{
    auto one = [](double x, double lo, double hi) { return std::max(lo, std::min(x, hi)); };
    return {one(v.x, low.x, high.x), one(v.y, low.y, high.y), one(v.z, low.z, high.z)};
}

} // namespace

void HeadModel::Reset()
{
    mHead = nullptr;
    mRefPos = mMinPos = mMaxPos = mRefOri = mMinOri = mMaxOri = {};
    mSprings.clear();
    mRefusal.clear();
}

// Keeps only the first refusal, so later bad values do not hide it. The formatted part is cut at
// 255 characters.
template <typename... Values>
void HeadModel::Refuse(const char* fileName, const char* format, Values... values)
{
    if (!mRefusal.empty())
        return;
    char value[256];
    std::snprintf(value, sizeof(value), format, values...);
    mRefusal = std::string(fileName) + ": " + value;
}

// Returns false if there is no file to open, with the head and reference pose already set. A
// refused mass or inertia does not change the result: the rest of the file is still read and true
// returned. Without a head, the springs and limits are read all the same.
bool HeadModel::Load(RigidBody* head, const char* fileName, const Vector3d& refPos, const Vector3d& refOri)
{
    Reset();
    mHead = head;
    mRefPos = refPos;
    mRefOri = refOri;

    BlowFishFile file;
    if (fileName == nullptr || fileName[0] == '\0' || !file.ReadOpen(fileName, SFMODE_ASCII))
        return false;
    mFileName = fileName;
    // The body-frame car points are taken relative to the reference pose.
    const Matrix3d reference = Matrix3d::FromEuler(refOri);
    FileLine line;
    while (line.ReadFrom(file))
    {
        if (line.ProcessStr() != FILELINE_DATA)
            continue;
        // A mass or moment no head has (1e-12 kg would make every step explode) refuses the
        // file: the first such value is kept in mRefusal and the body keeps its own values. A
        // mass of 0 or moments of 0 leave the physical model's values, as if not given.
        double mass = 0.0;
        if (line.ReadDoubles("HeadMass", &mass) && head != nullptr && mass != 0.0)
        {
            // Asks whether the mass is inside the range, not outside it, so a NaN fails both
            // comparisons and is refused too.
            if (mass >= kLightestHead && mass <= kHeaviestHead)
                head->SetMass(mass);
            else
                Refuse(fileName, "HeadMass=%g is outside %g to %g", mass, kLightestHead, kHeaviestHead);
        }
        Vector3d inertia;
        if (ReadVector(line, "HeadInertia", inertia) && head != nullptr &&
            (inertia.x != 0.0 || inertia.y != 0.0 || inertia.z != 0.0))
        {
            const auto plausible = [](double moment)
            { return moment >= kSmallestMoment && moment <= kLargestMoment; };
            if (plausible(inertia.x) && plausible(inertia.y) && plausible(inertia.z))
            {
                // The inverse is derived from the moments and has to be refreshed whenever they
                // change.
                head->SetInertia({inertia.x, inertia.y, inertia.z});
                head->UpdateInverseInertia();
            }
            else
            {
                Refuse(fileName, "HeadInertia=(%g,%g,%g) is outside %g to %g", inertia.x, inertia.y, inertia.z,
                       kSmallestMoment, kLargestMoment);
            }
        }
        ReadVector(line, "MinPos", mMinPos);
        ReadVector(line, "MaxPos", mMaxPos);
        // The file gives degrees. The conversion happens only on the line that set the value; done
        // on each line, it would shrink the limit again and again.
        if (ReadVector(line, "MinOri", mMinOri))
            mMinOri *= kDegToRad;
        if (ReadVector(line, "MaxOri", mMaxOri))
            mMaxOri *= kDegToRad;

        if (line.FindKeyword("Spring") && line.mValue != nullptr)
        {
            const int32_t type = SpringType(line.mValue);
            if (type >= 0)
            {
                HeadSpring spring;
                spring.mType = type;
                mSprings.push_back(spring);
            }
        }
        // The keys below describe the spring opened last, so those ahead of the first spring have
        // nothing to fill and are passed over.
        if (mSprings.empty())
            continue;
        HeadSpring& spring = mSprings.back();
        ReadVector(line, "SpringDir", spring.mSlideDir);
        ReadVector(line, "SpringHead", spring.mHeadPoint);
        Vector3d body;
        // Read into a local so that the point is transformed once, on its own line. With no
        // reference rotation and refPos (0, 1, 0), a SpringBody of (0, 0.1, 0) becomes the car
        // point (0, 1.1, 0).
        if (ReadVector(line, "SpringBody", body))
            spring.mCarPoint = reference.Transform(body) + refPos;
        line.ReadDoubles("SpringCollLen", &spring.mCollLen);
        line.ReadDoubles("SpringParams", &spring.mRate, &spring.mDamping);
    }
    file.Close();
    return true;
}

// Returns the world-frame force on the head and, in offset, the arm from the head's centre to the
// point where it acts. The distance runs from head to car, so a positive rate pulls the head
// towards the car point; the spring's natural length is zero.
Vector3d HeadModel::SpringForce(const HeadSpring& spring, const RigidBody& head, const RigidBody& chassis,
                                Vector3d& offset)
{
    offset = head.ToWorld(spring.mHeadPoint);
    const Vector3d headPoint = head.mPos + offset;
    const Vector3d headVelocity = head.PointVelocity(offset);
    const Vector3d b = chassis.ToWorld(spring.mCarPoint);
    const Vector3d carPoint = chassis.mPos + b;
    const Vector3d carVelocity = chassis.PointVelocity(b);
    const Vector3d d = carPoint - headPoint;
    const Vector3d dv = carVelocity - headVelocity;

    // A sliding spring works along an axis fixed in the car, the others along the line between
    // their two points. If those points coincide, the direction stays zero and the rate gives no
    // force.
    Vector3d n = d;
    if (spring.mType == HST_SLIDING)
        n = chassis.ToWorld(spring.mSlideDir);
    else
        n.NormalizeIfNonZero();
    const double x = n.Dot(d);
    // Inside the free travel there is no force; a length of 0 turns this off. Past it the whole
    // distance counts, not the excess: with a length of 0.02 and a rate of 1000, x = 0.01 gives 0
    // but x = 0.03 gives 30.
    if (spring.mCollLen > 0.0 && std::fabs(x) < spring.mCollLen)
        return {};
    // Here damping resists the whole relative velocity, sideways motion included, not just the
    // part along the spring.
    if (spring.mType == HST_FREEDAMPING)
        return n * (spring.mRate * x) + dv * spring.mDamping;
    // Damping can outweigh the rate: x = 0.03, rate 1000, damping 100 and a closing speed of 0.5
    // give 30 - 50 = -20. With free travel, that sign opposite to x means no force.
    const double s = spring.mDamping * n.Dot(dv) + spring.mRate * x;
    // A spring with free travel pushes back towards it but never holds the head out.
    if (spring.mCollLen > 0.0 && s * x < 0.0)
        return {};
    return n * s;
}

// Flattened: the neck's springs, at every force stage, inline here.
[[gnu::flatten]] void HeadModel::ApplyForces(const RigidBody* chassis)
{
    DIALOG_ASSERT(chassis != 0);
    if (mHead == nullptr || chassis == nullptr)
        return;
    // The weight already in mForce is cleared as well, as nothing would hold the head against it.
    if (mSprings.empty())
    {
        mHead->mForce = {};
        mHead->mTorque = {};
        return;
    }
    // The caller must have set the force to the weight alone, along y, before the springs are
    // added.
    DIALOG_ASSERT((mHead->mForce.x == 0.0) && (mHead->mForce.y != 0.0) && (mHead->mForce.z == 0.0));
    for (const HeadSpring& spring : mSprings)
    {
        DIALOG_ASSERT((spring.mType >= 0) && (spring.mType < HST_MAXIMUM));
        if (spring.mType < 0 || spring.mType >= HST_MAXIMUM)
            continue;
        Vector3d offset;
        const Vector3d force = SpringForce(spring, *mHead, *chassis, offset);
        mHead->AddForceAtPoint(offset, force);
    }
}

// Starts from the bare weight each time, since the springs add to whatever force and torque the
// head holds.
void HeadModel::GatherForces(const RigidBody& chassis, const Vector3d& weight)
{
    mHead->mForce = weight;
    mHead->mTorque = {};
    ApplyForces(&chassis);
}

// Puts the head at the reference pose, moving and turning with the chassis. The position is set
// first because the velocity is taken at that point.
void HeadModel::PlaceAtReference(const RigidBody& chassis)
{
    Matrix3d::TransformPoint(chassis.mOri, chassis.mPos, mRefPos, mHead->mPos);
    mHead->mVel = chassis.PointVelocity(mHead->mPos - chassis.mPos);
    mHead->SetOrientationAndSpin(chassis.mOri * Matrix3d::FromEuler(mRefOri), chassis.mAngVel);
    mHead->mForce = mHead->mTorque = {};
}

// Returns true only if the head settled within the rounds, each at most 0.0025 s of simulated
// time. The chassis must stand still, as the rest test uses the head's own velocity rather than
// its speed relative to the car.
bool HeadModel::FindRestingPosition(const RigidBody* chassis, int32_t rounds)
{
    if (mHead == nullptr)
        return false;
    DIALOG_ASSERT(chassis != 0);
    if (chassis == nullptr || mSprings.empty())
        return false;
    DIALOG_ASSERT(chassis->mVel.Length() == 0.0);

    const Vector3d weight{0.0, mHead->mMass * -kGravity, 0.0};
    const double force = mHead->mMass * kRestTolerance;
    const PrincipalInertia& inertia = mHead->mInertia;
    // The smallest of the three moments gives the strictest limit, which is then used for the
    // whole torque.
    const double torque = std::min({inertia.p, inertia.q, inertia.r}) * kRestTolerance;
    bool settled = false;
    // A head flung out of the numbers never comes back: the search ends there.
    for (int32_t round = 0; round < rounds && !settled && mHead->IsStateFinite(); ++round)
    {
        GatherForces(*chassis, weight);
        // Half a step first, so that the forces for the full step are those at its middle.
        mHead->StoreAndIntegrate(kRestStep * 0.5);
        GatherForces(*chassis, weight);
        const double fraction = mHead->GetStepFraction(kRestStep);
        // A fraction below 1 repeats the round from the stored state with a shorter step: 0.4
        // makes it 0.001 s, with a half step of 0.0005 s.
        if (fraction < 1.0)
        {
            mHead->Restore();
            mHead->StoreAndIntegrate(fraction * kRestStep * 0.5);
            GatherForces(*chassis, weight);
            mHead->GetStepFraction(fraction * kRestStep);
        }
        // Speed and force must both be small: a swinging head is briefly still at its turning
        // point and briefly free of force as it passes through balance.
        settled =
            mHead->mVel.LengthSquared() < kRestSpeedSq && mHead->mAngVel.LengthSquared() < kRestSpeedSq &&
            mHead->mForce.LengthSquared() < force * force && mHead->mTorque.LengthSquared() < torque * torque;
    }
    if (!settled)
    {
        SayDataErrorOnce("\"" + mFileName + "\": the head's springs cannot hold it at rest; it stays at its reference "
                         "pose (\"Failed to determine resting head position\")");
        // Springs that cannot hold the head would let it fall or fly apart while the car
        // drives: the head stays at its reference pose without them.
        mSprings.clear();
        PlaceAtReference(*chassis);
        return false;
    }

    // The rest pose itself, not the view's share of it: the car points move so that the
    // head rests where the car puts the driver's eyes.
    Vector3d offset;
    Vector3d angles;
    RelativePose(*chassis, offset, angles);
    const Matrix3d rotation = Matrix3d::FromEuler(angles);
    // If the head settled 0.01 low without turning, the offset is -0.01 in y and each car point
    // rises by 0.01, keeping the spring's stretch while the head sits at the reference position.
    for (HeadSpring& spring : mSprings)
        spring.mCarPoint = rotation.TransformTransposed(spring.mCarPoint - mRefPos) + mRefPos - offset;
    // The search has moved the head, so it is put back to match the shifted springs.
    PlaceAtReference(*chassis);
    return true;
}

// Gives the position as an offset from mRefPos along the car's axes, and the angles as the head's
// orientation within the car's frame.
void HeadModel::RelativePose(const RigidBody& chassis, Vector3d& pos, Vector3d& angles) const
{
    Matrix3d::InverseTransformPoint(chassis.mOri, chassis.mPos, mHead->mPos, pos);
    pos -= mRefPos;
    (chassis.mOri.Transposed() * mHead->mOri).ToEuler(angles);
}

void HeadModel::GetPose(const RigidBody* chassis, Vector3d& pos, Vector3d& angles, bool clamp) const
{
    // Zeroed first, so that each early return reports no movement.
    pos = angles = {};
    if (!IsActive())
        return;
    DIALOG_ASSERT(chassis != 0);
    if (chassis == nullptr)
        return;
    RelativePose(*chassis, pos, angles);
    const double share = gPlrFile.GRAPHIC_head_physics.Get();
    pos *= share;
    // The angles take both settings: 0.5 and 0.5 leave a quarter of the turn, while the position
    // keeps half.
    angles *= share * gPlrFile.GRAPHIC_head_rotation.Get();
    // The limits apply after scaling, so they bound what the view shows: an offset of 0.1 at a
    // share of 0.5 passes a limit of 0.06.
    if (clamp)
    {
        pos = Clamped(pos, mMinPos, mMaxPos);
        angles = Clamped(angles, mMinOri, mMaxOri);
    }
}

} // namespace qorv
