// A car's damage: its deformable sections built from the damage file's rules, the impacts,
// repairs and resets they record, and the damage state that saved games and the in-race
// replay keep.
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/render/DamageRules.h"
#include "app/render/VehGraphics.h"
#include "app/core/SimClock.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/Slot.h"
#include "app/vehicle/VehLoadParser.h"
#include "app/vehicle/VehicleLoadData.h"
#include "engine/util/RecordFields.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"
#include "platform/FileStamp.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qorv
{

void VehGraphics::DamageState::Write(uint8_t* record) const
{
    RecordWriter writer(record, kSize);
    Fields(writer, *this);
}

void VehGraphics::DamageState::Read(const uint8_t* record)
{
    RecordReader reader(record, kSize);
    Fields(reader, *this);
}

void VehGraphics::GetDamageState(DamageState& out)
{
    StoreDetachedFlags();
    for (int32_t part = 0; part < kNumParts; ++part)
        out.partState[part] = mPartState[part];
    for (int32_t s = 0; s < kMaxDeformables; ++s)
        mDeformable[s].Store(out.sections[s]);
    out.headlightsOn = mHeadlightsOn;
}

void VehGraphics::SetDamageState(const DamageState& state)
{
    for (int32_t part = 0; part < kNumParts; ++part)
    {
        mPartState[part] = state.partState[part];
        SetPartState(part, mPartState[part]);
    }
    const float now = static_cast<float>(gSimClock.mTime);
    for (int32_t s = 0; s < kMaxDeformables; ++s)
        mDeformable[s].Restore(state.sections[s], now);
    mHeadlightsOn = state.headlightsOn;
}

void VehGraphics::ApplyDamageState()
{
    for (int32_t part = 0; part < kNumParts; ++part)
        SetPartState(part, mPartState[part]);
}

void VehGraphics::AddImpact(float time, const Vector3& point, const Vector3& velocity)
{
    if (mGhost != 0)
        return;
    const Vector3 local = point - mModelOffset;
    for (int32_t s = 0; s < mNumDeformables; ++s)
        mDeformable[s].AddImpact(time, local, velocity);
}

bool VehGraphics::ForwardCollision(const Vector3& point, const BodyHit& hit)
{
    if (mNumDeformables == 0 || mSlot == nullptr)
        return false;
    gCollisionMan.EmitContactEffect(mSlot->mVehicle, point, hit.mSecond, hit.mThird, hit.mOpaque, hit.mHit);
    return true;
}

void VehGraphics::AddRepair(float time)
{
    AddToDentedSections(DeformAction::kRepair, time);
}

void VehGraphics::AddReset(float time)
{
    AddToDentedSections(DeformAction::kReset, time);
}

void VehGraphics::AddToDentedSections(int32_t kind, float time)
{
    DeformAction action;
    action.kind = kind;
    action.time = time;
    for (int32_t s = 0; s < mNumDeformables; ++s)
        if (mDeformable[s].GetNumActions() > 0)
            mDeformable[s].AddAction(action);
}

void VehGraphics::RebuildDeformation(float time)
{
    for (int32_t s = 0; s < mNumDeformables; ++s)
        mDeformable[s].Rebuild(time, -1);
}

void VehGraphics::ResetDeformation()
{
    for (int32_t s = 0; s < mNumDeformables; ++s)
    {
        mDeformable[s].Rebuild(0.0f, -1);
        mDeformable[s].ClearActions();
    }
}

void VehGraphics::SetupDeformables(const DamageRules& rules)
{
    for (Deformable& section : mDeformable)
        section.Release();
    mNumDeformables = 0;
    if (mBody.ins == nullptr)
        return;
    mDeformable[mNumDeformables++].Setup(rules, mBody);
    const VehPart* pieces[2 + 8] = {&mFrontWing,   &mRearWing,    &mBodyPart[0], &mBodyPart[1], &mBodyPart[2],
                                    &mBodyPart[3], &mBodyPart[4], &mBodyPart[5], &mBodyPart[6], &mBodyPart[7]};
    for (const VehPart* piece : pieces)
        if (piece->IsShown())
            mDeformable[mNumDeformables++].Setup(rules, *piece);
    DIALOG_ASSERT(mNumDeformables <= (1 + (2) + (8)));
}

namespace
{

// The stamp of a data file named by path; false when there is none.
bool StampDamageFile(const char* path, platform::FileStamp& out)
{
    return path != nullptr && path[0] != '\0' && platform::StampOf(platform::ResolveDataPath(path), out);
}

// The rules a car definition's damage file gave, kept for the next car of that definition:
// locating its damage file reads the whole definition. Taken again only while neither file
// changed and the low-damage choice is the same.
struct DamageRulesMemo
{
    platform::FileStamp definition;
    bool lowDamage = false;
    std::string damageFile;
    platform::FileStamp damage;
    DamageRules rules;
};

std::vector<DamageRulesMemo> sDamageRulesMemos;

const DamageRules* RememberedDamageRules(const platform::FileStamp& definition, bool lowDamage)
{
    for (const DamageRulesMemo& memo : sDamageRulesMemos)
    {
        platform::FileStamp damage;
        if (memo.definition == definition && memo.lowDamage == lowDamage &&
            StampDamageFile(memo.damageFile.c_str(), damage) && damage == memo.damage)
            return &memo.rules;
    }
    return nullptr;
}

// One memo a definition and choice: a changed file's rules replace what it gave before.
void RememberDamageRules(DamageRulesMemo memo)
{
    for (DamageRulesMemo& known : sDamageRulesMemos)
    {
        if (known.definition == memo.definition && known.lowDamage == memo.lowDamage)
        {
            known = std::move(memo);
            return;
        }
    }
    sDamageRulesMemos.push_back(std::move(memo));
}

} // namespace

void VehGraphics::LoadDamageRules()
{
    const VehData* vd =
        mSlot != nullptr && mSlot->mVehicleIndex >= 0 && mSlot->mVehicleIndex < gVehMan.NumVehicles()
            ? gVehMan.GetVehicle(mSlot->mVehicleIndex)
            : nullptr;
    DIALOG_ASSERT(vd != 0);
    DamageRules rules;
    if (vd != nullptr)
    {
        const bool lowDamage = gPlrFile.GAMEOPT_low_damage_file.Get() != 0;
        platform::FileStamp definition;
        const bool stamped = StampDamageFile(vd->mPhysicsFile.c_str(), definition);
        if (const DamageRules* known = stamped ? RememberedDamageRules(definition, lowDamage) : nullptr)
        {
            SetupDeformables(*known);
            return;
        }
        // The definition names the damage file; locating it takes the low-damage variant
        // when the player asks for it.
        auto load = std::make_unique<VehicleLoadData>();
        auto setup = std::make_unique<VehicleSetup>();
        if (LoadVehicleFile(*load, vd->mPhysicsFile.c_str(), *setup, VEHFILE_LOCATE) == 0 &&
            load->damageFile.c_str()[0] != '\0')
        {
            // Stamped before it is read: a file changed while it is read is read again by the
            // next car, never kept under the stamp of what it became.
            platform::FileStamp damage;
            const bool damageStamped = StampDamageFile(load->damageFile.c_str(), damage);
            const bool read = ReadDamageRules(load->damageFile.c_str(), rules);
            if (stamped && read && damageStamped)
                RememberDamageRules({definition, lowDamage, load->damageFile.c_str(), damage, rules});
        }
    }
    SetupDeformables(rules);
}

} // namespace qorv
