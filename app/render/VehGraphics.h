// The graphics of one car, embedded in its vehicle: the car's scene instances loaded from its
// generated scene file (body, tyres and spindles, wings, body parts, cockpit pieces), their
// rest poses, the shown pose, view mode, lamps and per-wheel state.
#pragma once

#include "app/render/Deformable.h"
#include "app/render/SteeringAnimation.h"
#include "app/effects/Windscreen.h"
#include "app/render/VehGraphicsModel.h"
#include "app/render/VehLights.h"
#include "app/slots/MovingAverage.h"
#include "app/vehicle/WheelIndex.h"
#include "engine/graphics/zelkKeyframe.h"
#include "engine/util/Matrix3.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class zelkInstance;
class zelkKeyframeAnimation;
class zelkMaterial;
class zelkMesh;
class zelkProjector;
class zelkScene;

namespace qorv
{

class HTreePoly;
class Slot;
struct BodyHit;
class VehData;

// A request for spark or rain particles at one of the car's effect points.
struct EffectPoint
{
    uint8_t count = 0;  // particles asked for; 0 none
    uint8_t spread = 0; // their scatter
    Vector3 position;   // body frame
    Vector3 vector;     // their velocity
};

// The levels of one wheel's surface effects (and of the spray under the car), with the
// emitter's memory of the special effects.
struct WheelEffectState
{
    float hardSkidAlpha = 0.0f; // hard skid; opacity of SKID marks
    float softSkidAlpha = 0.0f; // light slide; opacity of SOFTSKID marks
    float wetness = 0.0f;       // under the wheel; opacity of WETSKID marks; 0 off the ground
    float tireSmoke = 0.0f;
    float dust = 0.0f;
    float spray = 0.0f;
    int32_t particles = 0;
    // Half the width of the wheel's marks, m.
    float markHalfWidth = 0.1f;
    // The emitter's memory: the last emission and the last mark point.
    float lastEmitTime = 0.0f;
    Vector3 lastEmitPoint;
    Vector3 lastMarkPoint;
    Vector3 lastMarkSide;
    bool hasMarkPoint = false;
    // The colours the last skid, soft-skid and wet-skid segments ended with (white, alpha 0
    // at first).
    uint32_t lastSkidColour = 0xFFFFFFu;
    uint32_t lastSoftSkidColour = 0xFFFFFFu;
    uint32_t lastWetSkidColour = 0xFFFFFFu;
};

// The levels of the engine's three reactions.
struct EngineEffects
{
    float whiteSmoke = 0.0f;
    float blackSmoke = 0.0f;
    float flames = 0.0f;
    // The emitters' memory of white smoke, black smoke and flames: the last emission.
    float lastTime[3] = {};
    Vector3 lastPoint[3];
};

struct ExhaustEffects
{
    static constexpr int32_t kMaxExhausts = 4;

    float exhaust = 0.0f;
    float lastTime = 0.0f;
    float scale = 1.0f;
    int32_t numExhausts = 1;
    Vector3 lastPoint;
    // In car coordinates: each exhaust blows from its point towards its direction point.
    Vector3 points[kMaxExhausts];
    Vector3 directions[kMaxExhausts];
};

// One scene instance of the car held in its rest pose: the body, a tyre or spindle, a wing or
// a body part.
struct VehPart
{
    // Reads the rest pose from the instance; a detachable part asked to register becomes a
    // moveable collision object of kind (4 wings, 5 body parts) first. Without an instance
    // the pose, attached and visible are 0.
    void Set(bool isDetachable, bool registerCollision, int32_t kind);
    bool IsAttached() const { return ins != nullptr && attached != 0; }
    bool IsShown() const { return ins != nullptr && attached != 0 && visible != 0; }
    // An existing part that has come off the car.
    bool IsOff() const { return ins != nullptr && attached == 0; }
    // A record without an instance that counts as on the car.
    static VehPart OnCar()
    {
        VehPart part;
        part.attached = 1;
        return part;
    }

    zelkInstance* ins = nullptr;
    Vector3 pos;
    // The rest angles (a carrier's follow its steering); a wheel's tyre turns by rot alone.
    Vector3 ori;
    Matrix3 rot;
    uint8_t attached = 0;
    uint8_t visible = 0;
    uint8_t detachable = 0;
};

// One vertex of the suspension mesh bound to the wheel whose hub it follows.
struct SuspVert
{
    Vector3 rest;  // as loaded
    Vector3 local; // in the frame of the wheel's tyre at rest
    float weight = 0.0f; // 0 stays, 1 follows the hub fully; not clamped
    uint8_t* vertex = nullptr; // the position inside the suspension mesh
};

// One wheel's graphics: tyre and spindle, the tyre's bounds and scale, disc glow.
struct WheelGraphics
{
    Vector3 boundsMin;
    Vector3 boundsMax;
    float tireScale = 0.25f;
    // The tyre counts as on the car until it is taken off, also when no scene gave it an
    // instance: the simulation runs its wheels without graphics.
    VehPart tire = VehPart::OnCar();
    VehPart spindle;
    float steerBase = 0.0f;
    float spin = 0.0f;
    Vector3 restPos;
    // The meshes whose triangles use the material "DISCGLOW".
    zelkMesh* glowMesh[2] = {};
    float brakeGlowIntensity = 0.0f;
    // The glow's alpha last written into the glow meshes (-1: none yet).
    int32_t glowAlpha = -1;
    // The spin-blur frame last written (-1: none yet, so the next one is written).
    int32_t rimState = 0;
    std::vector<SuspVert> suspVert;
    // The hub's fixed z for the suspension.
    float suspRestZ = 0.0f;
};

// An extra wheel instance that follows wheel `wheel` at offset from its tyre.
struct AuxWheel
{
    int32_t wheel = 0;
    Vector3 offset;
    zelkInstance* ins = nullptr;
};

class VehGraphics
{
public:
    static constexpr int32_t kMaxAuxWheels = 8;

    // The thirteen collision points' records, then the twelve undertray points'.
    static constexpr int32_t kNumEffectPoints = W_MAX + 4 + 4 + 1 + 12;
    static constexpr int32_t kFirstUndertrayEffect = 13;

    // View modes: 0 outside, 1 cockpit, 2 TV cockpit, 3 not drawn.
    static constexpr int32_t kViewHidden = 3;
    // Car parts: wheels 0..3 (LF, RF, LR, RR), 4 front wing, 5 rear wing, 6..13 body parts.
    static constexpr int32_t kNumParts = 14;
    // Deformable sections: the body, the two wings, the eight body parts.
    static constexpr int32_t kMaxDeformables = 1 + 2 + 8;
    static constexpr int32_t kNumLights = 5;

    // A car's damage as saved game states and the in-race replay keep it: the 14 part states,
    // every section's history, the headlights. 8,021 bytes.
    struct DamageState
    {
        static constexpr size_t kSize = 4 * kNumParts + kMaxDeformables * DeformHistory::kSize + 1;

        template <class Visitor, class State> static void Fields(Visitor& visitor, State& state)
        {
            for (auto& part : state.partState)
                visitor.Int(part);
            for (auto& section : state.sections)
                DeformHistory::Fields(visitor, section);
            visitor.Byte(state.headlightsOn);
        }
        void Write(uint8_t* record) const;
        void Read(const uint8_t* record);

        int32_t partState[kNumParts] = {};
        DeformHistory sections[kMaxDeformables];
        uint8_t headlightsOn = 0;
    };

    void SetOwner(Slot* slot) { mSlot = slot; }
    // Loads the car from its generated scene file into the track scene and binds its
    // instances; a ghost (time-trial car) loads translucent and without dirt screen. Without
    // a track scene (dedicated server, headless test) nothing is loaded.
    void Init(const std::string& sceneFile, int32_t flagA, int32_t flagB, bool ghost);
    void Restart(bool fullReset, bool flag);
    // Puts every part back, destroys the body instance with its children and empties the
    // object.
    void Release();
    // Shows and hides the car's instances for view mode (0 outside, 1 cockpit, 2 TV
    // cockpit, 3 not drawn; an inactive slot's car is never drawn) and moves its sounds
    // inside or outside; the same mode again changes nothing unless forced.
    void SetViewMode(int32_t mode, bool force);
    // 1 when part 0..13 is off the car; another number is reported and answers 0.
    int32_t GetPartState(int32_t part) const;
    // Keeps every part's state in mPartState.
    void StoreDetachedFlags();
    bool IsAnyPartDetached() const;
    // Among the body's direct children (names compared in any case): the one shown while
    // nothing is off the car and the one shown once something is.
    void FindDamageInstances(const char* deactivateName, const char* activateName);
    // Points mRadiatorCoverAttached at the attached flag of the body part named name.
    void FindRadiatorCover(const char* name);
    void SetTransform(const Vector3& position, const Vector3& angles, const Matrix3& orientation);
    // The body-frame position of effect record index, set once with the car.
    void SetEffectPointPosition(int32_t index, const Vector3& position);
    // Writes effect record index (0 .. kNumEffectPoints - 1) and marks the records changed.
    void SetEffectPoint(int32_t index, uint8_t count, uint8_t spread, const Vector3& vector);
    // Puts the body instance at the body pose of the last SetTransform.
    void PlaceBody();
    // Once a frame after the vehicle model copied its state in: instance poses, disc glow,
    // aux wheels, suspension, steering wheels, driver, arms, lights, warning light, backfire,
    // windscreen and a ghost's fade. On the null device (no window) the wheels' poses, the
    // disc glow and the steering wheels' turn, which nobody sees, are left until pictures are
    // drawn.
    void Update();
    // Moves the wheel's meshes so that the tyre's instance sits at its bounds' centre (the
    // spindle's likewise); the world placement stays.
    void CentreWheelMeshes(zelkInstance* tire, zelkInstance* spindle);
    // Binds every vertex of the suspension mesh to its nearest wheel with its weight.
    void BindSuspensionVertices();
    // Moves wheel's suspension vertices with its hub.
    void UpdateSuspensionVertices(int32_t wheel);
    // Steering for the driver animation and the steering wheel, clamped to -1..1; a computer
    // car's is the mean of its recent inputs over the program-wide window.
    void SetSteering(float value);
    void SetThrottle(float value)
    {
        mThrottle = value;
        if (mDriver != nullptr)
            mDriver->SetThrottle(value);
    }
    void SetBrake(float value)
    {
        mBrake = value;
        if (mDriver != nullptr)
            mDriver->SetBrake(value);
    }
    // The gear for the driver animation: a change starts the shift animation.
    void SetGear(int32_t gear);
    // Wheel i's rest pose at set-up: position in car axes, spin, steer base angle (about y)
    // and camber angle (about z).
    void InitWheelPose(int32_t i, const Vector3& position, float spin, float angleY, float angleZ);
    // Wheel i's shown pose from the simple model: centre height, turning angle, steer angle
    // (added to the wheel's steer base angle). On the null device (no window) the tyre's and
    // spindle's turns are left for the first frame drawn; the height and angles are kept.
    void SetWheelPose(int32_t i, float height, float spin, float steerChange);
    // Wheel i's shown pose from the detailed model: position in car axes, tyre and spindle
    // orientations.
    void SetWheelPoseFromMatrices(int32_t i, const Vector3& position, const Matrix3& tyre, const Matrix3& spindle);
    // The external driver's head roll, rad.
    void SetHeadRoll(float angle);
    // The point the cameras aim at, in the world, with the car's angles.
    void GetCameraTarget(Vector3* position, Vector3* angles) const;
    // The driver's eye in the world: the eyepoint, the seat adjustment and extra (car axes),
    // turned by the head's rotation.
    void GetEyeView(Vector3* position, Vector3* angles, const Vector3& extra) const;
    // The rear-view mirror's viewpoint and its fields of view (rad); the player's cockpit
    // mirror follows the head by "Moving Rearview".
    void GetMirrorView(Vector3* position, Vector3* angles, float* horizontal, float* vertical) const;
    // Places the virtual mirror for the head at offset head (car axes) from the eyepoint.
    void SetupMirror(const Vector3& head);
    // A backfire starts now, on the clock of the car's effect frames.
    void StartBackfire();
    // The clock the car's effect frames (the backfire's flame, the rain light's flashes) run on:
    // the replay's time while a replay plays back, else the simulation's.
    static float EffectFrameClock();
    // The tyre's blur frame for the spin rate: 0 below 16, 1 below 64, else 2; written only
    // when it changes, and not on the null device (no window).
    void SetWheelSpinBlur(int32_t i, float spinRate);
    // Tyre types 5, 6 and 7 show tread frames 1, 2 and 3, others 0; the next spin blur
    // rewrites the frames.
    void SetTreadType(int32_t type);
    void ApplyTreadFrame(zelkInstance* instance) const;
    // Every vertex of mesh white with alpha glow x 254.
    static void SetDiscGlow(zelkMesh* mesh, float glow);
    // The vertex alpha of a glow intensity (0 .. 1 gives 0 .. 254).
    static int32_t DiscGlowAlpha(float glow);
    // The headlight projectors follow the two lamp parts and the headlights.
    void UpdateHeadlights();
    // The dirt screen's animation runs, or holds while paused.
    void SetDirtScreenAnimMode(bool paused);
    // The dirt screen's animation starts again at its first frame.
    void RestartDirtScreenAnimation();
    // Part 0..13 (wheels 0..3, front wing, rear wing, body parts 0..7): detached 1 takes an
    // attached piece off, 0 puts a detached one back; anything else does nothing.
    void SetPartState(int32_t part, int32_t detached);
    void AttachAllParts();
    bool IsFrontWingDetached() const { return GetPartState(4) != 0; }
    bool IsRearWingDetached() const { return GetPartState(5) != 0; }
    bool IsBodyPartDetached(int32_t i) const { return GetPartState(6 + i) != 0; }
    // Every wheel's tyre on the car (the simulation's view: a tyre without an instance counts).
    bool AreAllWheelsOn() const
    {
        return mWheel[0].tire.attached != 0 && mWheel[1].tire.attached != 0 && mWheel[2].tire.attached != 0 &&
               mWheel[3].tire.attached != 0;
    }
    // The damage state: part states, every section's history, the headlights.
    void GetDamageState(DamageState& out);
    // Takes a damage state back: the parts, each section restored at the current clock.
    void SetDamageState(const DamageState& state);
    // The part states kept in mPartState applied again.
    void ApplyDamageState();
    // A hit at time: point in the vehicle frame, the impact's velocity. Nothing for a ghost.
    void AddImpact(float time, const Vector3& point, const Vector3& velocity);
    // A body hit's contact (point in the vehicle frame) after its dent: with at least one
    // deformable section the collision manager throws its shards; false when nothing was handed
    // on.
    bool ForwardCollision(const Vector3& point, const BodyHit& hit);
    // A repair or a reset at time, for the sections that have actions.
    void AddRepair(float time);
    void AddReset(float time);
    // Every section shows the state of its actions up to time.
    void RebuildDeformation(float time);
    // Every section back at rest, its history empty.
    void ResetDeformation();
    // Reads the car's damage rules and builds its deformable sections.
    void LoadDamageRules();
    // Builds the sections from rules: the body, then each wing and body part that exists,
    // is attached and was visible.
    void SetupDeformables(const DamageRules& rules);
    // The detailed model's body position and Euler angles.
    void SetBodyPose(const Vector3& position, const Vector3& angles);
    // The driver's sway, -0.3..0.3.
    void SetShake(float value) { mShake = value; }
    // On starts the wipers; off lets the sweep in progress end.
    void SetWipers(bool on);
    bool AreWipersRunning() const { return mWipersRunning; }
    // A stone chip's crack on the windscreen; false when none can be shown.
    bool AddWindscreenCrack();
    // The windscreen mesh's bounds; both left as they are without a windscreen.
    void GetWindscreenBounds(Vector3& minimum, Vector3& maximum) const;
    // The spray on the windscreen; nothing without one.
    void SetWindscreenSpray(float amount);
    // The animated driver from the car's definition, below the body.
    void InitDriver(const VehData& vehicle, zelkInstance* body, bool player);
    // Scales the body's level-of-detail distances by the new multiplier over the old; 0 is
    // refused.
    void SetLODMultiplier(float multiplier);
    // Opens the car's texture archives and the generation file's search paths and archives
    // once and closes them again, as the menus start over a session; the skin is then ready.
    void ProbeTextureArchives();
    // The paint job the archives are probed for: the player's "Player Livery" on the player's
    // own car, else none, and the car's own mSkinName over either; with the slot's suffix.
    struct TextureSkin
    {
        std::string name;
        std::string suffix;
    };
    TextureSkin GetTextureSkin() const;
    // A network client that joins a practice while the drive shows puts its cars' skins off
    // until the menus probe them ("Delay Skinning"), so that the others do not pause.
    static bool IsSkinDelayed();
    // The car's own terrain state, built afresh from the effect values at each call; the
    // record keeps the result until the next call.
    const uint8_t* PackEffectsState();
    // The pit-stop display flag (set during a stop); a change refreshes the view mode.
    void SetPitStopFlag(uint8_t flag)
    {
        if (flag == mPitStopFlag)
            return;
        mPitStopFlag = flag;
        SetViewMode(mViewMode, false);
    }
    uint8_t mPitStopFlag = 0;
    // The 18-byte terrain state of the car, as its terrain events carry it.
    void SetTerrainState(const uint8_t* state);
    // The body-frame position of effect record i (0 .. kNumEffectPoints - 1); an index
    // outside is reported and gives (0, 0, 0).
    Vector3 GetEffectPoint(int32_t i) const;
    // Sparks or rain at every effect record that holds a request, placed by the car's pose.
    void EmitSparks(const Matrix3& orientation, const Vector3& position, const HTreePoly* hint) const;

    // The world position of the car's eye point (the vehicle file's, with the seat adjustment)
    // and the car's angles turned by the head's rotation.
    void GetEyePose(Vector3* position, Vector3* orientation) const;
    // The driver's eye moved by the head's translation (car frame, m), in the world.
    void GetCockpitEyePose(Vector3* position, Vector3* orientation, const Vector3& head) const;

    // The detachable pieces: wheel i (0..3), wing k (0 front, 1 rear) and body part i (0..7).
    // Their scene instances are null while the model has none.
    zelkInstance* GetWheelInstance(int32_t i) const;
    zelkInstance* GetWingInstance(int32_t k) const;
    zelkInstance* GetPartInstance(int32_t i) const;
    // Whether the wing or body part exists and is on the car.
    bool IsWingAttached(int32_t k) const;
    bool IsBodyPartAttached(int32_t i) const;
    // Take a piece off the car's model (hide 0 from the damage code) or put it back; putting
    // a wing back takes its loose copy out of play.
    void DetachWheel(int32_t i, int32_t hide);
    void AttachWheel(int32_t i);
    void DetachPart(int32_t wing, int32_t hide);
    void AttachPart(int32_t wing);
    void DetachBodyPart(int32_t i, int32_t hide);
    void AttachBodyPart(int32_t i);
    // The front wing, rear wing and eight body parts as pieces 0..9 (part numbers 4..13). A
    // piece exists when the car's model has its instance.
    static constexpr int32_t kNumBodyPieces = 10;
    VehPart& Piece(int32_t k) { return k == 0 ? mFrontWing : (k == 1 ? mRearWing : mBodyPart[k - 2]); }
    const VehPart& Piece(int32_t k) const
    {
        return k == 0 ? mFrontWing : (k == 1 ? mRearWing : mBodyPart[k - 2]);
    }
    // Compound kind 1..7 shown on the tyres.
    void SetCompoundKind(int32_t kind) { mCompoundKind = kind; }

    Slot* mSlot = nullptr;
    bool mLoaded = false;
    // Set once the car's texture archives were probed, or on a dedicated server.
    // The car's own skin name; empty: the livery the player or the model gives.
    std::string mSkinName;
    uint8_t mSkinReady = 0;
    // The car's slot instance "SLOT%03d" (not owned), placed by SetTransform; null until the
    // model loads. Its first mesh is what other cars' collision segments meet, and its
    // collision points are the car's own segments against cars, walls and loose objects.
    VehPart mBody;
    // The body instance's origin in the car's frame, and the body's bounds in its own frame.
    Vector3 mModelOffset;
    Vector3 mBodyBoundsMin;
    Vector3 mBodyBoundsMax;
    // Bounds of body, wheels and wings, and the lowest y of the body and its shown parts.
    Vector3 mBoundsMin;
    Vector3 mBoundsMax;
    float mLowestPoint = 0.0f;
    WheelGraphics mWheel[W_MAX];
    VehPart mFrontWing;
    VehPart mRearWing;
    VehPart mBodyPart[8];
    // Instances below the body, null when the model has none.
    zelkInstance* mCockpit = nullptr;
    zelkInstance* mSuspension = nullptr;
    zelkInstance* mDriverHead = nullptr;
    zelkInstance* mArms = nullptr;
    zelkInstance* mDriverBody = nullptr;
    zelkInstance* mSteeringWheel = nullptr;
    zelkInstance* mSteeringWheelExt = nullptr;
    zelkInstance* mBackfire = nullptr;
    zelkInstance* mWarningLightInstance = nullptr;
    zelkInstance* mDirtScreen = nullptr;
    zelkProjector* mHeadlightBeam[2] = {};
    // 1 when the scene holds an in-car data display "DATADISPLAY" (or there is no scene).
    int32_t mHasDataDisplay = 0;
    int32_t mNumAuxWheels = 0;
    AuxWheel mAuxWheel[kMaxAuxWheels];
    uint32_t mBodyTint = 0;
    uint8_t mGhost = 0;
    float mRainLightPeriod = 0.0f;
    EffectPoint mEffect[kNumEffectPoints];
    bool mEffectsChanged = false;
    int32_t mViewMode = 0;
    // "Wheels Visible In Cockpit" and the car's "FrontWheelsInCockpit" both on.
    uint8_t mWheelsInCockpit = 0;
    uint8_t mWheelsShown = 0;
    uint8_t mArmsEnabled = 0;
    uint8_t mDrawEnabled = 1;
    // Body children named by the damage file, and the radiator cover's attached flag.
    zelkInstance* mDeactivateInstance = nullptr;
    zelkInstance* mActivateInstance = nullptr;
    const uint8_t* mRadiatorCoverAttached = nullptr;
    int32_t mPartState[kNumParts] = {};
    Vector3 mPosition;
    Vector3 mAngles;
    Matrix3 mOrientation;
    int32_t mNumDeformables = 0;
    Deformable mDeformable[kMaxDeformables];
    VehLights mLights[kNumLights];
    zelkMaterial* mScreenDirtMaterial = nullptr;
    zelkMaterial* mTreadMaterial[3] = {};
    int32_t mTreadFrame = 0;
    zelkMesh* mSuspensionMesh = nullptr;
    // The first two meshes of "ARMS" and their "CATSTEER" animations, the number found, and
    // the keyframe data of the car's steering motion file that they play.
    int32_t mNumArmParts = 0;
    zelkMesh* mArmPart[2] = {};
    zelkKeyframeAnimation* mSteerAnim[2] = {};
    int32_t mNumSteerAnims = 0;
    std::unique_ptr<zelkKeyframeData> mSteerData;
    Vector3 mSteeringWheelAxis;
    // The pit-limiter state recorded for a replayed or ghost car.
    uint8_t mRecordedPitLimiter = 0;
    // Local z of the car's reference point.
    float mReferenceOffsetZ = 0.0f;
    uint8_t mDriverPresent = 1;
    int32_t mCompoundKind = 1;
    // A fixed body part that the model reports as present; 0 when the model has none.
    uint8_t mFixedPartPresent = 0;
    // Each wheel's vertical offset and the body's offset, m.
    float mWheelOffset[W_MAX] = {};
    float mBodyOffset = 0.0f;
    uint8_t mPitLimiterLamp = 0;
    // The light flags the vehicle model sets, each with the value last applied.
    uint8_t mHeadlightsOn = 0;
    uint8_t mHeadlightsLast = 0;
    uint8_t mBrakeLightOn = 0;
    uint8_t mBrakeLightLast = 1;
    uint8_t mReverseLightOn = 0;
    uint8_t mReverseLightLast = 1;
    uint8_t mRainLightOn = 0;
    // The rain lights flash with their period, else they follow the track's wetness over
    // the threshold.
    uint8_t mRainLightFlash = 0;
    float mRainLightThreshold = 0.01f;
    int32_t mWarningFrame = -1;
    int32_t mWarningFrameCount = 0;
    int32_t mBackfireFrame = -1;
    uint8_t mGhostFaded = 0;
    // The flashing warning light of the safety car.
    uint8_t mWarningLightOn = 0;
    uint8_t mTerrainState[18] = {};
    // The terrain state last built from the effect levels.
    uint8_t mOwnTerrain[18] = {};
    // Simulation time of the last terrain event sent; 0 after a restart.
    float mLastTerrainTime = 0.0f;
    float mSteering = 0.0f;
    float mThrottle = 0.0f;
    float mBrake = 0.0f;
    int32_t mGear = 0;
    // Recent steering inputs of a computer car, averaged for the driver animation.
    MovingAverage mSteeringHistory;
    // The driver's view from the car's record (car axes): camera target, eyepoint, mirror;
    // the eye's offset (where the player's head is thrown, from the detailed model) and the
    // head's rotation (axis times angle) of the cockpit view; the
    // virtual mirror's centre, normal and corners placed for the head.
    Vector3 mCameraTarget;
    Vector3 mEyepoint;
    Vector3 mEyeOffset;
    Vector3 mMirrorPos;
    Vector3 mMirrorCentre;
    Vector3 mMirrorNormal;
    Vector3 mMirrorCorner[4];
    float mHeadRestX = 0.0f;
    float mHeadRoll = 0.0f;
    // The current backfire's start (-3.4028235e38 none) and length, s.
    float mBackfireStart = -3.4028235e38f;
    float mBackfireDuration = 1.0f;
    int32_t mShiftAnimations = 0;
    // Each wheel's turning angle, steer angle and spin rate as shown.
    float mWheelAngle[W_MAX] = {};
    float mWheelSteer[W_MAX] = {};
    Vector3 mWheelPosition[W_MAX];
    Matrix3 mWheelSpin[W_MAX];
    Matrix3 mWheelSteerMatrix[W_MAX];
    // The largest steering angle of the front wheels, rad.
    float mMaxSteerAngle = 0.0f;
    Vector3 mBodyPosition;
    Vector3 mBodyAngles;
    float mShake = 0.0f;
    // The head's turn (angles about the car's axes, rad), from the detailed model of the
    // player's car; its offset is mEyeOffset.
    Vector3 mHeadRotation;
    bool mWipersRunning = false;
    // The cockpit's windscreen and wipers; null until the car loads in a scene.
    std::unique_ptr<Windscreen> mWindscreen;
    // The driver at the wheel, animated; null until the car loads in a scene.
    std::unique_ptr<SteeringAnimation> mDriver;
    float mLODMultiplier = 1.0f;
    // The light level below which a computer car turns its headlights on: 0.01 .. 0.15.
    float mHeadlightBias = 0.08f;
    // > 0 while the car burns.
    float mFireLevel = 0.0f;
    int32_t mFrameUpdates = 0;
    // Simulation time the engine started; -1 while it has not.
    float mEngineStartTime = -1.0f;
    // Surface-effect levels of each wheel, of the spray under the car, of the engine and of
    // the exhaust.
    WheelEffectState mWheelEffect[W_MAX];
    WheelEffectState mSprayEffect;
    EngineEffects mEngine;
    ExhaustEffects mExhaust;
    VehGraphicsModel mModel;

private:
    void SetSoundInside(bool inside);
    void ShowOutside();
    void ShowInside(int32_t mode);
    bool LoadScene(zelkScene& scene, const std::string& sceneFile, bool ghost);
    // Takes a part's instance from below the body (it falls out of sight until the collisions
    // place it) and puts it back at its rest pose.
    void DetachPartRecord(VehPart& part, int32_t hide);
    void AttachPartRecord(VehPart& part);
    // Body part i's light sets switched off, or back to the current flags.
    void SwitchBodyPartLights(int32_t i, bool restore);
    // A repair or reset action at time for every section that has actions.
    void AddToDentedSections(int32_t kind, float time);
    // The steps of the per-frame update.
    void UpdateAuxWheels();
    void UpdateSuspension();
    void UpdateSteering();
    void UpdateLights();
    void UpdateEffectFrames();
    void UpdateGhostFade();
};

// Every mesh of instance and its children takes alpha (0..1) as its materials' colour scale;
// their projectors go off with projectorsOff, else on.
void SetInstanceAlpha(zelkInstance* instance, float alpha, bool projectorsOff);
// A ghost's alpha at distance d from the player's car, by the ghost options.
float GhostAlpha(float d);

} // namespace qorv
