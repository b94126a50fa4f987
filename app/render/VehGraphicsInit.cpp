// Loading a car's graphics from its generated scene file and emptying them again.
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/effects/SpecialFX.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/render/ArmSteering.h"
#include "app/render/InstanceBounds.h"
#include "app/render/VehGraphics.h"
#include "app/render/VehSceneGen.h"
#include "app/render/VidMan.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/CollisionObject.h"
#include "app/slots/DynMan.h"
#include "app/slots/MovingAverage.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkProjector.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/RandomTable.h"
#include "engine/util/Rotation.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qorv
{

namespace
{

// Scene flag of a ghost car's load.
constexpr uint32_t kGhostSceneFlag = 0x10000000;
// Tag selector of the slot ID on the body instance.
constexpr uint32_t kSlotTagSelector = 0x800;

// LoadScene calls this before LoadSceneFile, which takes the returned flags. A setting of 1 also
// switches the scene's shadows on; the other values act through ShadowLoadFlags alone, and nothing
// here switches shadows off again.
uint32_t VehShadowLoadFlags(zelkScene& scene)
{
    const int32_t shadows = gPlrFile.GRAPHIC_shadows.Get();
    if (shadows == 1)
        scene.SetShadowsEnabled(1);
    return ShadowLoadFlags(shadows);
}

// Both strings are folded the same way before the search, so case does not matter: a child named
// "AuxRfTire" contains "RFTIRE". The part may stand anywhere in the name.
bool VehNameHas(const char* name, const char* part)
{
    const std::string upper = platform::FoldedCase(name);
    return upper.find(platform::FoldedCase(part)) != std::string::npos;
}

bool MeshHasDiscGlow(const zelkMesh& mesh)
{
    // The material hangs on the triangle, not on the mesh, so the triangles are tried one by one
    // until the first match. A triangle without a material gets an empty name and cannot match.
    for (int32_t t = 0; t < mesh.GetTriangleCount(); ++t)
    {
        const zelkMaterial* material = mesh.GetTriangleMaterial(t);
        // The car's materials carry its number as a suffix ("DISCGLOW_12").
        const std::string name = material != nullptr ? platform::FoldedCase(material->GetName()) : "";
        // rfind from position 0 is a prefix test, and the underscore belongs to the prefix:
        // "discglow_12" matches, while "discglow2" or "old_discglow" does not.
        if (name == "discglow" || name.rfind("discglow_", 0) == 0)
            return true;
    }
    return false;
}

// The first two disc-glow meshes: the spindle's first, then the tyre's, each in reverse order.
void FindGlowMeshes(WheelGraphics& wheel)
{
    // The count runs on across both instances, so a spindle with two glowing meshes leaves no slot
    // for the tyre. The limit of 2 keeps writes inside glowMesh. Slots without a mesh are not
    // written, which is why Init nulls both before the call.
    int32_t found = 0;
    for (zelkInstance* instance : {wheel.spindle.ins, wheel.tire.ins})
    {
        if (instance == nullptr)
            continue;
        for (int32_t m = instance->GetMeshCount() - 1; m >= 0 && found < 2; --m)
        {
            zelkMesh* mesh = instance->GetMesh(m);
            DIALOG_ASSERT(mesh != 0);
            if (mesh != nullptr && MeshHasDiscGlow(*mesh))
                wheel.glowMesh[found++] = mesh;
        }
    }
}

void ExtendVehBounds(Vector3& low, Vector3& high, const zelkInstance* instance)
{
    // A missing instance leaves the box as it was, so Init can pass every wheel and wing without
    // checking it first.
    if (instance == nullptr)
        return;
    float l[3] = {low.x, low.y, low.z};
    float h[3] = {high.x, high.y, high.z};
    ExtendBoundsWithInstance(*instance, l, h);
    low = {l[0], l[1], l[2]};
    high = {h[0], h[1], h[2]};
}

// The slot's car in the vehicle list; null for a slot without one.
const VehData* VehRecordOf(const Slot* slot)
{
    // Valid indices run from 0 to NumVehicles() - 1. Callers must cope with null: Init and
    // LoadScene then go on with an empty file name or car number and skip what needs the record.
    if (slot == nullptr || slot->mVehicleIndex < 0 || slot->mVehicleIndex >= gVehMan.NumVehicles())
        return nullptr;
    return gVehMan.GetVehicle(slot->mVehicleIndex);
}

// One instance of the model as the vehicle's set-up reads it: its place below the body and
// its top-detail vertices.
void FillModelInstance(VehModelInstance& out, const zelkInstance* instance)
{
    // All three fields are written even for a null instance, so nothing from an earlier car stays
    // behind in the model.
    out.mExists = instance != nullptr;
    out.mPosition = instance != nullptr ? instance->GetPosition() : Vector3{};
    out.mVertices = instance != nullptr ? InstanceTopVertices(*instance) : std::vector<Vector3>{};
}

// What the vehicle's set-up reads of the loaded model: the body in its own frame, the wheels
// with their centres, the wings and parts, the bounds, and the reference height at the
// tyres' lowest point (the ground the model stands on).
void FillVehModel(VehGraphics& graphics)
{
    VehGraphicsModel& model = graphics.mModel;
    FillModelInstance(model.mBody, graphics.mBody.ins);
    // Replaces the scene position that FillModelInstance has just read: the body is the origin
    // here, and the wheels, wings and parts are placed relative to it.
    model.mBody.mPosition = {};
    float lowest = 0.0f;
    // Without this flag the starting 0 would win whenever every tyre ends above it. With tyre
    // bottoms at 0.05 and 0.08 the result must be 0.05, so the first tyre replaces the 0 instead
    // of being compared with it.
    bool anyTyre = false;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const WheelGraphics& wheel = graphics.mWheel[w];
        FillModelInstance(model.mWheel[w], wheel.tire.ins);
        if (wheel.tire.ins == nullptr)
            continue;
        model.mWheelCentre[w] = wheel.restPos;
        // The bounds are relative to the wheel's own position, so the rest height is added: a
        // centre at 0.30 with a lower bound of -0.33 puts the tyre's bottom at -0.03.
        const float bottom = wheel.restPos.y + wheel.boundsMin.y;
        lowest = anyTyre ? std::min(lowest, bottom) : bottom;
        anyTyre = true;
    }
    FillModelInstance(model.mFrontWing, graphics.mFrontWing.ins);
    FillModelInstance(model.mRearWing, graphics.mRearWing.ins);
    for (int32_t i = 0; i < VehGraphicsModel::kNumParts; ++i)
        FillModelInstance(model.mPart[i], graphics.mBodyPart[i].ins);
    model.mBoundsMin = graphics.mBoundsMin;
    model.mBoundsMax = graphics.mBoundsMax;
    model.mReferenceHeight = lowest;
}

} // namespace

// Copies the pose and visibility of ins into the part, so ins must be assigned before the call. A
// part the model lacks ends up unattached and invisible with a zero pose, which lets later code
// read it without a special case.
void VehPart::Set(bool isDetachable, bool registerCollision, int32_t kind)
{
    detachable = isDetachable ? 1 : 0;
    if (ins != nullptr)
    {
        // Centring comes before the pose is read, so pos and ori hold the instance's place after
        // CentreMovableInstance has worked on it.
        if (registerCollision)
            CentreMovableInstance(*ins, kind);
        ins->GetPositionAndOrientation(&pos.x, &pos.y, &pos.z, &ori.x, &ori.y, &ori.z);
        attached = 1;
        int32_t shown = 0;
        int32_t rendered = 0;
        ins->GetVisible(&shown, &rendered);
        // Visible follows the rendered flag and not the shown one. An instance whose visibility is
        // to change must therefore be changed before Set is called, as Init does with the body.
        visible = rendered != 0 ? 1 : 0;
    }
    else
    {
        pos = {};
        ori = {};
        attached = 0;
        visible = 0;
    }
    // Derived after both branches, so rot agrees with ori for missing parts too; zero angles give
    // the identity matrix.
    rot = EulerToMatrix(ori);
}

// Loads the scene with the car's number worked into file and material names, so that cars sharing
// names stay apart. Prefix, suffix and ghost flag are state outside this object that holds just
// for the one load; a new exit between setting and clearing them would leak them into the next
// load.
bool VehGraphics::LoadScene(zelkScene& scene, const std::string& sceneFile, bool ghost)
{
    const VehData* vehicle = VehRecordOf(mSlot);
    const std::string number = vehicle != nullptr ? vehicle->mNumber : "";
    uint32_t flags = VehShadowLoadFlags(scene);
    if (ghost)
    {
        scene.SetFlags(scene.GetFlags() | kGhostSceneFlag);
        mGhost = 1;
    }
    // Car number "12" gives the file prefix "12_" and the material suffix "_12"; the suffix is
    // what MeshHasDiscGlow allows for. Without a vehicle record the number is empty and a bare
    // underscore remains.
    zelkFileLocator::SetNamePrefix((number + "_").c_str());
    gMaterialLibrary.SetNameSuffix(("_" + number).c_str());
    const bool loaded = scene.LoadSceneFile(VehSceneLoadName(sceneFile).c_str(), flags) == 0;
    // Cleared before the result is looked at, so a failed load also leaves the locator, the
    // material library and the scene's ghost flag reset.
    zelkFileLocator::SetNamePrefix("");
    gMaterialLibrary.SetNameSuffix(nullptr);
    scene.SetFlags(scene.GetFlags() & ~kGhostSceneFlag);
    if (!loaded)
    {
        TRACE_LINE(TRACE_ERROR, "Unable to read %s: %s", sceneFile.c_str(), EngineErrorText().c_str());
        DIALOG_ASSERT(!"Could not read vehicle scene file ... check log file");
    }
    return loaded;
}

// Works in a fixed order: defaults that hold without graphics, the scene load, the lookup of
// instances below the body, then the bounds and the model data taken from them. Each early return
// leaves the later stages undone, so whatever a car needs on a dedicated server has to be set
// before the scene check. Release undoes the whole.
void VehGraphics::Init(const std::string& sceneFile, int32_t loadSkin, int32_t, bool ghost)
{
    // A car without a slot is treated as slot 0, both in the instance name searched for and in the
    // collision binding.
    const int32_t slotID = mSlot != nullptr ? mSlot->mSlotID : 0;
    const VehData* vehicle = VehRecordOf(mSlot);
    // A network car joining a running session is loaded there, where no trace is written.
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "Entered VehGraphics::Init(%s)",
                   vehicle != nullptr ? vehicle->mGraphicsFile.c_str() : "");
    // Set ahead of every early return, so Release also unbinds the collision parts of a car whose
    // scene was not loaded.
    mLoaded = true;
    mDriverPresent = 1;
    mWheelsShown = 1;
    mArmsEnabled = 1;
    // Needs the player's option, a vehicle record and that record's own flag; if one is missing,
    // the wheels stay out of the cockpit view.
    mWheelsInCockpit = gPlrFile.GRAPHIC_wheels_visible_in_cockpit.Get() != 0 && vehicle != nullptr &&
                               vehicle->mFrontWheelsInCockpit
                           ? 1
                           : 0;
    // Counts the tyres as attached where no scene is loaded. With a scene, Set below replaces the
    // value by whether the tyre instance exists.
    for (WheelGraphics& wheel : mWheel)
        wheel.tire.attached = 1;
    mSteeringHistory.Add(0.0f, true);
    SetSteeringAverageWindow(6);
    if (vehicle != nullptr)
    {
        const auto copy = [](const float (&v)[3]) { return Vector3{v[0], v[1], v[2]}; };
        mCameraTarget = copy(vehicle->mCameraTarget);
        mEyepoint = copy(vehicle->mEyePoint);
        mMirrorPos = copy(vehicle->mMirrorPos);
    }
    mEyeOffset = {};
    mHeadRotation = {};
    // A dedicated server draws nothing and loads no scene; so does a session without one.
    zelkScene* scene = gVidMan.GetTrackScene();
    const bool dedicated = gNetComm.IsDedicated();
    // A server's cars never show a skin: theirs counts as ready.
    if (dedicated && loadSkin != 0)
        mSkinReady = 1;
    if (dedicated || scene == nullptr)
    {
        // With no scene there is no DATADISPLAY instance to search for, so the display is taken as
        // present.
        mHasDataDisplay = 1;
        return;
    }
    if (!LoadScene(*scene, sceneFile, ghost))
        return;
    if (loadSkin != 0)
    {
        // While skinning is delayed the skin is marked as not ready, and ProbeTextureArchives sets
        // the mark again. Otherwise the mark is left as it stands.
        if (IsSkinDelayed())
            mSkinReady = 0;
        gSpecialFX.BindEngineMaterials();
    }

    char name[32];
    // Slot 7 looks for "SLOT007". The body is the root for nearly all lookups below, so Init
    // cannot go on without it.
    std::snprintf(name, sizeof name, "SLOT%03d", slotID);
    mBody.ins = scene->FindInstance(name, nullptr);
    if (mBody.ins == nullptr)
    {
        TRACE_LINE(TRACE_ERROR, "Could not find instance \"%s\"", name);
        DIALOG_ASSERT(!"Could not find slot instance - see log file");
        return;
    }
    zelkInstance* body = mBody.ins;
    // Made visible before Set, which copies the instance's rendered flag into the part.
    body->SetVisible(1, 1, 0);
    mBody.Set(false, false, 0);
    body->SetTag(static_cast<uint32_t>(slotID), kSlotTagSelector);
    float low[3];
    float high[3];
    ComputeInstanceBounds(*body, low, high);
    mBodyBoundsMin = {low[0], low[1], low[2]};
    mBodyBoundsMax = {high[0], high[1], high[2]};

    // The row order fixes the wheel indices: 0 left front, 1 right front, 2 left rear, 3 right
    // rear. The extra wheels at the end of Init rely on the same numbers.
    static constexpr const char* kTyreNames[W_MAX][2] = {
        {"LFTIRE", "LFSPINDLE"}, {"RFTIRE", "RFSPINDLE"}, {"LRTIRE", "LRSPINDLE"}, {"RRTIRE", "RRSPINDLE"}};
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        WheelGraphics& wheel = mWheel[w];
        wheel.tire.ins = scene->FindInstance(kTyreNames[w][0], body);
        wheel.spindle.ins = scene->FindInstance(kTyreNames[w][1], body);
        // Centring comes before both Set calls, so the stored poses are those the instances have
        // afterwards. Either instance may be null here.
        CentreWheelMeshes(wheel.tire.ins, wheel.spindle.ins);
        wheel.tire.Set(true, false, 0);
        wheel.spindle.Set(true, false, 0);
        if (wheel.spindle.ins == nullptr)
        {
            // A wheel without a spindle turns its tyre alone: the spindle keeps the tyre's pose.
            wheel.spindle.pos = wheel.tire.pos;
            wheel.spindle.ori = wheel.tire.ori;
            wheel.spindle.rot = wheel.tire.rot;
        }
        wheel.glowMesh[0] = wheel.glowMesh[1] = nullptr;
        wheel.brakeGlowIntensity = 0.0f;
        wheel.glowAlpha = -1;
        FindGlowMeshes(wheel);
    }

    mFrontWing.ins = scene->FindInstance("FWING", body);
    mFrontWing.Set(true, mFrontWing.ins != nullptr, COT_WING);
    mRearWing.ins = scene->FindInstance("RWING", body);
    mRearWing.Set(true, mRearWing.ins != nullptr, COT_WING);
    for (int32_t i = 0; i < 8; ++i)
    {
        // DEBRIS0 and DEBRIS1 land in mBodyPart[0] and [1], which UpdateHeadlights treats as the
        // two lamps. Renumbering the parts would tie the beams to the wrong ones.
        std::snprintf(name, sizeof name, "DEBRIS%d", i);
        mBodyPart[i].ins = scene->FindInstance(name, body);
        mBodyPart[i].Set(true, mBodyPart[i].ins != nullptr, COT_PART);
    }

    // Searched without a parent, like the slot instance, whereas the other instance lookups stay
    // below this car's body.
    mHasDataDisplay = scene->FindInstance("DATADISPLAY", nullptr) != nullptr ? 1 : 0;
    mCockpit = scene->FindInstance("COCKPIT", body);
    mSuspension = scene->FindInstance("SUSPENSION", body);
    mDriverHead = scene->FindInstance("EXTDRIVERHEAD", body);
    mArms = scene->FindInstance("ARMS", body);
    mDriverBody = scene->FindInstance("EXTDRIVERBODY", body);
    // With the option off the pointer stays null, as if the model had no such wheel. The dirt
    // screen below is handled the same way, and its animation methods return on null.
    mSteeringWheel =
        gPlrFile.GRAPHIC_steering_wheel_visible_in_cockpit.Get() != 0 ? scene->FindInstance("WHEEL", body) : nullptr;
    mSteeringWheelExt = scene->FindInstance("WHEELEXT", body);
    mBackfire = scene->FindInstance("BACKFIRE", body);
    mWarningLightInstance = scene->FindInstance("WARNINGLIGHT", body);
    mScreenDirtMaterial = gMaterialLibrary.FindMaterial("SCREEN_DIRT", nullptr, false);
    mDirtScreen =
        gPlrFile.GRAPHIC_windscreen_dirt_buildup.Get() != 0 ? scene->FindInstance("DIRTSCREEN", body) : nullptr;
    if (mGhost != 0 && mDirtScreen != nullptr)
    {
        // The pointer must be cleared together with the instance, because the dirt screen methods
        // test it before use.
        ZelkDestroyInstance(mDirtScreen);
        mDirtScreen = nullptr;
    }

    // Headlight projectors: computer and other cars' beams unless "Headlight Effects" is 2;
    // the player's own only at 0, and the player's car is the scene's player instance.
    const bool player = mSlot != nullptr && mSlot->mVehicle.GetControl() == CONTROL_PLAYER;
    const int32_t headlights = gPlrFile.GRAPHIC_headlight_effects.Get();
    // Beam 0 is the one lit when both lamps work and beam 1 the one for a single lamp;
    // UpdateHeadlights depends on this order.
    const char* beams[2] = {player ? "HL_2_PLR" : "HL_2_AI", player ? "HL_1_PLR" : "HL_1_AI"};
    for (int32_t b = 0; b < 2; ++b)
    {
        mHeadlightBeam[b] = scene->FindProjector(beams[b], body, false);
        // A beam the player's options leave off stays off: the lamps do not switch it.
        if (mHeadlightBeam[b] != nullptr && (player ? headlights == 0 : headlights < 2))
            mHeadlightBeam[b]->Enable();
        else
            mHeadlightBeam[b] = nullptr;
    }
    if (player)
        scene->SetShadowFocus(body);
    // Both need the slot and its vehicle record. The driver has to exist before SetHeadRoll below,
    // which prefers his animated head to the EXTDRIVERHEAD instance.
    if (mSlot != nullptr && vehicle != nullptr)
    {
        mWindscreen = std::make_unique<Windscreen>(&mSlot->mVehicle);
        mWindscreen->Init(*vehicle, body, mSlot->IsPlayer());
        InitDriver(*vehicle, body, player);
    }

    // The rest position is recorded before SetHeadRoll, which places the head relative to it; the
    // other way round a stale value would shift the head sideways.
    mHeadRestX = mDriverHead != nullptr ? mDriverHead->GetPosition().x : 0.0f;
    SetHeadRoll(0.0f);

    // The car's box covers body, wheels and wings but not the detachable parts. Those count
    // towards mLowestPoint alone, and just while they are shown, so a hanging part can lower that
    // point without enlarging the box.
    mBoundsMin = mBodyBoundsMin;
    mBoundsMax = mBodyBoundsMax;
    for (const WheelGraphics& wheel : mWheel)
    {
        ExtendVehBounds(mBoundsMin, mBoundsMax, wheel.tire.ins);
        ExtendVehBounds(mBoundsMin, mBoundsMax, wheel.spindle.ins);
    }
    ExtendVehBounds(mBoundsMin, mBoundsMax, mFrontWing.ins);
    ExtendVehBounds(mBoundsMin, mBoundsMax, mRearWing.ins);
    Vector3 lowest = mBoundsMin;
    Vector3 highest = mBoundsMax;
    for (const VehPart& part : mBodyPart)
        if (part.IsShown())
            ExtendVehBounds(lowest, highest, part.ins);
    mLowestPoint = lowest.y;

    for (WheelGraphics& wheel : mWheel)
    {
        if (wheel.tire.ins == nullptr)
            continue;
        // Rest position and tyre bounds are taken here because FillVehModel computes the reference
        // height from them.
        wheel.restPos = wheel.tire.ins->GetPosition();
        ComputeInstanceBounds(*wheel.tire.ins, low, high);
        wheel.boundsMin = {low[0], low[1], low[2]};
        wheel.boundsMax = {high[0], high[1], high[2]};
        // Proportional to the tyre's extent along x: a tyre 0.3 wide gets 0.3 * 0.3675 = 0.11025.
        wheel.tireScale = 0.3675f * (high[0] - low[0]);
        wheel.rimState = 0;
        wheel.spin = 0.0f;
        // The frame is written along with rimState 0, because SetWheelSpinBlur skips the write
        // when the level equals rimState.
        wheel.tire.ins->SetTextureFrame(0);
    }

    // Has to follow the wheel loop and the bounds above, since it copies mBoundsMin, mBoundsMax
    // and each wheel's restPos and boundsMin.
    FillVehModel(*this);
    if (vehicle != nullptr)
        mSteeringWheelAxis = {vehicle->mSteeringWheelAxis[0], vehicle->mSteeringWheelAxis[1],
                              vehicle->mSteeringWheelAxis[2]};
    BindSuspensionVertices();
    LoadDamageRules();
    // Light i is tied to detachable part i, so kNumLights must not exceed the number of parts.
    for (int32_t i = 0; i < kNumLights; ++i)
        mLights[i].Init(mSlot, &mBodyPart[i], i);
    // Capped at 2, the size of the arm arrays that Release clears entry by entry; further meshes
    // of the ARMS instance are ignored.
    mNumArmParts = mArms != nullptr ? std::min(mArms->GetMeshCount(), 2) : 0;
    mNumSteerAnims = 0;
    if (mNumArmParts > 0 && vehicle != nullptr)
        mSteerData = LoadArmSteering(vehicle->GetFolder().c_str());
    for (int32_t a = 0; a < mNumArmParts; ++a)
    {
        mArmPart[a] = mArms->GetMesh(a);
        // The meshes get a raw pointer to the steering data while mSteerData keeps ownership, so
        // it has to outlive them. The pointer is null when no data was loaded.
        mSteerAnim[a] = mArmPart[a] != nullptr ? BindArmSteering(*mArmPart[a], mSteerData.get()) : nullptr;
        if (mSteerAnim[a] != nullptr)
            ++mNumSteerAnims;
    }
    static constexpr const char* kTreadNames[3] = {"TREAD", "TREADMED", "TREADLOW"};
    for (int32_t t = 0; t < 3; ++t)
        mTreadMaterial[t] = gMaterialLibrary.FindMaterial(kTreadNames[t], nullptr, false);
    mTreadFrame = 0;
    mRainLightFlash = 0;
    mBrakeLightOn = 0;
    // Brake and reverse lights start with a last state of 1 against a current 0, so the first
    // comparison of the pair finds a change. The headlights start with both equal.
    mBrakeLightLast = 1;
    mReverseLightOn = 0;
    mReverseLightLast = 1;
    mHeadlightsOn = mHeadlightsLast = 0;
    mWarningLightOn = 0;
    mWarningFrame = -1;
    mWarningFrameCount =
        mWarningLightInstance != nullptr ? mWarningLightInstance->GetTextureFrameCount(nullptr, 0) : 0;

    // Varies the period a little from car to car: a table value of 1 gives (1/32 + 1) * 0.67,
    // about 0.691, and a value of 0 gives 0.67.
    mRainLightPeriod = (gRandomTable.NextSigned() / 32.0f + 1.0f) * 0.67f;
    mLODMultiplier = 1.0f;
    gCollisionMan.BindVehicleParts(slotID, true);

    // Extra wheels: direct children of the body named with "AUX" and "TIRE", at most eight.
    DIALOG_ASSERT(mNumAuxWheels == 0);
    mNumAuxWheels = 0;
    // A null child ends the search, whereas a child whose name lacks either word is passed over.
    for (int32_t c = 0; c < body->GetChildCount() && mNumAuxWheels < kMaxAuxWheels; ++c)
    {
        zelkInstance* child = body->GetChild(c);
        if (child == nullptr)
            break;
        const char* childName = child->GetName();
        if (!VehNameHas(childName, "AUX") || !VehNameHas(childName, "TIRE"))
            continue;
        AuxWheel& aux = mAuxWheel[mNumAuxWheels++];
        // A name with none of the three patterns falls to wheel 0, the left front: "AUXLRTIRE"
        // gives 2, "AUXTIRE" gives 0.
        aux.wheel = VehNameHas(childName, "RFTIRE")   ? 1
                    : VehNameHas(childName, "LRTIRE") ? 2
                    : VehNameHas(childName, "RRTIRE") ? 3
                                                      : 0;
        // Stored relative to the main tyre's position, so the extra wheel can be placed from
        // wherever that tyre is.
        aux.offset = child->GetPosition() - mWheel[aux.wheel].tire.pos;
        aux.ins = child;
    }
    if (vehicle != nullptr)
        mBodyTint = vehicle->mBodyTint;
}

// Init comes first, then the positions from the vehicle record, which override the model's own.
// The view mode goes in last, because mViewMode may have been chosen before this driver existed.
void VehGraphics::InitDriver(const VehData& vehicle, zelkInstance* body, bool player)
{
    const auto copy = [](const float (&v)[3]) { return Vector3{v[0], v[1], v[2]}; };
    DriverSetup setup;
    setup.steeringWheelType = vehicle.mSteeringWheelType;
    setup.leftSideSteering = vehicle.mLeftSideSteering != 0;
    setup.shiftStick = copy(vehicle.mShiftStickPos);
    setup.clutch = copy(vehicle.mClutchPedalPos);
    setup.brake = copy(vehicle.mBrakePedalPos);
    setup.accelerator = copy(vehicle.mAcceleratorPedalPos);
    setup.leftLegBend = vehicle.mLeftLegBendAngle;
    setup.rightLegBend = vehicle.mRightLegBendAngle;
    mDriver = std::make_unique<SteeringAnimation>();
    mDriver->Init(body, setup, mSlot, player);
    // A place of (0, 0, 0) leaves the driver where the car's model put him.
    if (!copy(vehicle.mFirstPersonDriverPos).IsZero())
        mDriver->SetFirstPersonPosition(copy(vehicle.mFirstPersonDriverPos));
    if (!copy(vehicle.mExternalDriverPos).IsZero())
        mDriver->SetExternalPosition(copy(vehicle.mExternalDriverPos));
    mDriver->SetMode(mViewMode);
}

// An explicit mSkinName wins over the livery from the player's options, and the livery applies to
// the player's slot alone. Other cars without a skin name return an empty one. The suffix is the
// slot ID in three digits, "_007" for slot 7.
VehGraphics::TextureSkin VehGraphics::GetTextureSkin() const
{
    TextureSkin skin;
    if (mSlot != nullptr && mSlot == gDynMan.PPlayerOrNull())
        skin.name = gPlrFile.GRAPHIC_player_livery.Get().c_str();
    if (!mSkinName.empty())
        skin.name = mSkinName;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%03d", mSlot != nullptr ? mSlot->mSlotID : 0);
    skin.suffix = suffix;
    return skin;
}

// Every condition must hold: a network game, outside the menus, with the option on, in the
// GSTATE_DYN state and not in a race session.
bool VehGraphics::IsSkinDelayed()
{
    return gNetComm.IsActive() && !gGameState.IsMenuMode() && gPlrFile.MULTI_delay_skinning.Get() != 0 &&
           gGameState.GetState() == GSTATE_DYN && !gGameState.IsRaceSession();
}

// An empty skin name is handed on as null. The skin counts as ready afterwards even for a slot
// without a vehicle record, where nothing is probed.
void VehGraphics::ProbeTextureArchives()
{
    const TextureSkin skin = GetTextureSkin();
    if (const VehData* vehicle = VehRecordOf(mSlot))
        ProbeVehicleArchives(*vehicle, skin.name.empty() ? nullptr : skin.name.c_str(), mSkinName,
                             skin.suffix.c_str());
    mSkinReady = 1;
}

// Unbinds and destroys first and clears the fields after that, because the first steps still need
// mLoaded, the slot and the instance pointers. Every pointer below the body is dangling once the
// body is destroyed, hence the long reset. On an object that is already empty it finds nothing to
// destroy.
void VehGraphics::Release()
{
    if (mLoaded && mSlot != nullptr)
        gCollisionMan.BindVehicleParts(mSlot->mSlotID, false);
    // The screen's particles and the driver go before the body.
    mWindscreen.reset();
    mDriver.reset();
    // Without a track scene the instance is not destroyed here; its pointer is just dropped with
    // the others below.
    if (mBody.ins != nullptr && gVidMan.GetTrackScene() != nullptr)
    {
        // Every part goes back below the body before the body goes with its children.
        AttachAllParts();
        ZelkDestroyInstance(mBody.ins);
    }
    for (Deformable& section : mDeformable)
        section.Release();
    mNumDeformables = 0;
    for (VehLights& lights : mLights)
        lights.Release();
    mScreenDirtMaterial = nullptr;
    for (zelkMaterial*& material : mTreadMaterial)
        material = nullptr;
    mTreadFrame = 0;
    mSuspensionMesh = nullptr;
    mNumArmParts = 0;
    mArmPart[0] = mArmPart[1] = nullptr;
    mSteerAnim[0] = mSteerAnim[1] = nullptr;
    mNumSteerAnims = 0;
    // The arm meshes that played the data went with the body.
    mSteerData.reset();
    mHeadlightsOn = mHeadlightsLast = mBrakeLightOn = mReverseLightOn = mRainLightOn = 0;
    mWarningLightOn = mRainLightFlash = mGhostFaded = 0;
    mWarningFrameCount = 0;
    mWarningFrame = mBackfireFrame = -1;
    mRainLightThreshold = 0.0f;
    mLoaded = false;
    mSkinReady = 0;
    mSkinName.clear();
    mBody = {};
    mModelOffset = {};
    mBodyBoundsMin = mBodyBoundsMax = mBoundsMin = mBoundsMax = {};
    mLowestPoint = 0.0f;
    for (WheelGraphics& wheel : mWheel)
        wheel = {};
    mFrontWing = {};
    mRearWing = {};
    for (VehPart& part : mBodyPart)
        part = {};
    mCockpit = mSuspension = mDriverHead = mArms = mDriverBody = nullptr;
    mSteeringWheel = mSteeringWheelExt = mBackfire = mDirtScreen = mWarningLightInstance = nullptr;
    mHeadlightBeam[0] = mHeadlightBeam[1] = nullptr;
    mHasDataDisplay = 0;
    mNumAuxWheels = 0;
    for (AuxWheel& aux : mAuxWheel)
        aux = {};
    mGhost = 0;
    mRainLightPeriod = 0.0f;
    mViewMode = 0;
    mWheelsShown = mArmsEnabled = 0;
    mDeactivateInstance = mActivateInstance = nullptr;
    mRadiatorCoverAttached = nullptr;
    for (int32_t& state : mPartState)
        state = 0;
    mEyepoint = mEyeOffset = mHeadRotation = {};
    mSteering = mThrottle = mBrake = 0.0f;
    mHeadRoll = mHeadRestX = 0.0f;
    // The lowest float puts the start so far back that the time elapsed exceeds the duration, so a
    // freshly emptied car shows no backfire under way until StartBackfire sets a real time.
    mBackfireStart = -3.4028235e38f;
    mBackfireDuration = 1.0f;
}

} // namespace qorv
