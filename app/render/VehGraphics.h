// The graphics of one car, embedded in its vehicle: the car's scene instance, its shown pose,
// view mode, lamps and per-wheel state. Loading the model from the car's scene file and
// drawing it come with the vehicle rendering; until then the object keeps the state the
// vehicle and the slot hand it.
#pragma once

#include "app/vehicle/WheelIndex.h"
#include "engine/util/Matrix3.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <string>

namespace qorv
{

class Slot;

// Writes the car's generated scene file for the vehicle-list entry and slot; true when
// written. The scene text comes with the vehicle rendering; until then the file stays empty.
bool GenerateVehicleSceneFile(const std::string& path, int32_t vehicleIndex, int32_t slotID);

class VehGraphics
{
public:
    // View modes: 0 outside, 1 cockpit, 3 not drawn.
    static constexpr int32_t kViewHidden = 3;

    void SetOwner(Slot* slot) { mSlot = slot; }
    void Init(const std::string& sceneFile, int32_t flagA, int32_t flagB, bool timeTrial);
    void Restart(bool fullReset, bool flag);
    void Release();
    void SetViewMode(int32_t mode, bool flag);
    void SetTransform(const Vector3& position, const Vector3& angles, const Matrix3& orientation);
    // Refreshes the scene instance after a new pose.
    void Update() {}
    void RestartCockpitAnimation() { ++mCockpitRestarts; }
    // The 18-byte terrain state of the car, as its terrain events carry it.
    void SetTerrainState(const uint8_t* state);
    // Compound kind 1..7 shown on the tyres.
    void SetCompoundKind(int32_t kind) { mCompoundKind = kind; }

    Slot* mSlot = nullptr;
    bool mLoaded = false;
    int32_t mViewMode = 0;
    Vector3 mPosition;
    Vector3 mAngles;
    Matrix3 mOrientation;
    uint8_t mWheelAttached[W_MAX] = {1, 1, 1, 1};
    // The pit-limiter state recorded for a replayed or ghost car.
    uint8_t mRecordedPitLimiter = 0;
    // Local z of the car's reference point.
    float mReferenceOffsetZ = 0.0f;
    uint8_t mDriverPresent = 1;
    int32_t mCompoundKind = 1;
    int32_t mCockpitRestarts = 0;
    // The front wing, rear wing and eight body parts: whether the car's model has each, and
    // whether it is on the car.
    static constexpr int32_t kNumBodyPieces = 10;
    uint8_t mPieceExists[kNumBodyPieces] = {};
    uint8_t mPieceAttached[kNumBodyPieces] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Each wheel's vertical offset and the body's offset, m.
    float mWheelOffset[W_MAX] = {};
    float mBodyOffset = 0.0f;
    uint8_t mPitLimiterLamp = 0;
    uint8_t mHeadlights = 0;
    uint8_t mBrakeLamps = 0;
    uint8_t mReversingLamps = 0;
    // The flashing warning light of the safety car.
    uint8_t mWarningLight = 0;
    uint8_t mTerrainState[18] = {};
};

} // namespace qorv
