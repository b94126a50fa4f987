// The driver's head: the "driver_head" body of the car's model, held to the chassis by the
// springs of the car's head file. It takes forces and gives none back; the cockpit view
// follows its offset from the resting pose.
//
// Head file: keyword lines. "HeadMass" (kg) and "HeadInertia" (three principal moments) set
// the body; "MinPos"/"MaxPos" (m) and "MinOri"/"MaxOri" (degrees) limit the pose reported to
// the view; "Spring" with SLIDING, NORMAL or FREEDAMPING appends a spring, and the keys after
// it ("SpringDir", "SpringHead", "SpringBody", "SpringCollLen", "SpringParams": rate and
// damping) set that spring. "SpringBody" is an offset from the resting head position.
#pragma once

#include "engine/physics/Vector3d.h"

#include <cstdint>
#include <string>
#include <vector>

class RigidBody;

namespace qorv
{

enum HeadSpringType : int32_t
{
    HST_SLIDING = 0,     // acts along a fixed direction of the car
    HST_NORMAL = 1,      // acts along the line between its two points
    HST_FREEDAMPING = 2, // as NORMAL, its damping along every direction
    HST_MAXIMUM = 3,
};

struct HeadSpring
{
    int32_t mType = HST_NORMAL;
    Vector3d mSlideDir;  // car frame
    Vector3d mHeadPoint; // head frame
    Vector3d mCarPoint;  // car frame
    // Free travel, m: above 0 the spring acts only once its extension reaches it, and then
    // only towards its car point (its damping never turns it round).
    double mCollLen = 0.0;
    double mRate = 0.0;    // N/m
    double mDamping = 0.0; // N s/m
};

class HeadModel
{
public:
    // No body, no springs, zero reference and limits.
    void Reset();
    // Reset, then takes the body and the reference pose (car frame) and reads the head file.
    // False when there is no file to read; the model then has no springs. A head mass or
    // moment no head has is not taken and names the file, key and value in mRefusal: a car
    // with such a head file is not set up.
    bool Load(RigidBody* head, const char* fileName, const Vector3d& refPos, const Vector3d& refOri);
    // Every spring's force on the head against the chassis. The head's force sum holds its
    // weight alone when this is called. A head without springs is held where it is: its
    // weight is taken off.
    void ApplyForces(const RigidBody* chassis);
    // The force of one spring on the head and its point of action, as an offset from the
    // head's centre (world axes).
    static Vector3d SpringForce(const HeadSpring& spring, const RigidBody& head, const RigidBody& chassis,
                                Vector3d& offset);
    // Lets the head alone settle on its springs while the chassis stands still, then moves
    // the springs' car points so that the head rests exactly in its reference pose, and puts
    // it there. False, with a report, when it has not settled within rounds steps of
    // 2.5 ms; nothing without springs.
    static constexpr int32_t kMaxRestRounds = 65536;
    bool FindRestingPosition(const RigidBody* chassis, int32_t rounds = kMaxRestRounds);
    // The head's offset from its reference position (car frame) and its Euler angles against
    // the chassis, both scaled by the player's "Head Physics" and the angles also by "Head
    // Rotation"; with clamp held to the file's limits. Zero without a head or springs.
    void GetPose(const RigidBody* chassis, Vector3d& pos, Vector3d& angles, bool clamp) const;

    bool IsActive() const { return mHead != nullptr && !mSprings.empty(); }

    RigidBody* mHead = nullptr;
    Vector3d mRefPos;
    Vector3d mMinPos;
    Vector3d mMaxPos;
    Vector3d mRefOri;
    Vector3d mMinOri; // rad
    Vector3d mMaxOri;
    std::vector<HeadSpring> mSprings;
    // "" or "<file>: <key>=<value> is outside <low> to <high>" for the first value refused.
    std::string mRefusal;
    // The head file loaded, for the report of a head its springs cannot hold.
    std::string mFileName;

private:
    // Keeps the first refusal: the file's name, then the formatted key and value.
    template <typename... Values>
    void Refuse(const char* fileName, const char* format, Values... values);
    // The unscaled pose against the chassis.
    void RelativePose(const RigidBody& chassis, Vector3d& pos, Vector3d& angles) const;
    // The head's forces of one moment: its weight, then its springs.
    void GatherForces(const RigidBody& chassis, const Vector3d& weight);
    void PlaceAtReference(const RigidBody& chassis);
};

} // namespace qorv
