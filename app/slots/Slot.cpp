/*
 * Ties together the driver, vehicle and score of one entry in the slot table and keeps its names,
 * vehicle choice and state flags. A slot's index in gSlots is its ID, which the constructor hands
 * to its parts before anything else. Vehicle data is copied in from the vehicle manager, with
 * nationality and abbreviation looked up in the game database. The functions that work across the
 * table go through IfBuilt and pass over slots that are not built yet.
 */
#include "app/slots/Slot.h"

#include "app/camera/CamMan.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehMan.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qorv
{

// Constant initialisation lets the table be used before any dynamic initialiser has run.
constinit SlotTable gSlots;
GAME_GLOBAL_RANKED(gSlots, GLOBAL_RANK_EARLY);
// The highest slot ID GiveStartPlacesByID has reached since the start, -1 before any: a slot
// built later within it takes its start place from it. Never lowered, as a built slot keeps
// its place from one session to the next.
constinit int32_t gStartPlacesByIDUpTo = -1;
GAME_GLOBAL_RANKED(gStartPlacesByIDUpTo, GLOBAL_RANK_EARLY);

namespace
{

// The child value of the game database's node named after the driver, or null.
const char* DriverValue(const char* driver, const char* key)
{
    const DataNode* node = gGameDatabase.Find(driver);
    const DataNode* child = node != nullptr ? node->FindChild(key) : nullptr;
    return child != nullptr ? child->GetValue() : nullptr;
}

} // namespace

// Works only for a slot inside gSlots, since the ID is the slot's index there. The ID has to be
// set first, because the start place at the end depends on it.
Slot::Slot()
{
    // The slots live in gSlots: each takes its index as its ID from the start.
    SetSlotID(gSlots.IndexOf(this));
    // Clear does not touch the net-ready and stored-condition members, so they are set here once
    // and survive later calls of Clear.
    Clear();
    mDriver.SetOwner(this);
    mVehicle.SetOwner(this);
    mScore.mSlot = this;
    mNetReady = false;
    mConditionCaptured = false;
    mRestoreStoredCondition = false;
    mRepairTimeBonus = 0.0f;
    mStoredConditionSession = 10;
    // The mark is -1 until GiveStartPlacesByID runs, so no slot passes the test before that.
    if (mSlotID < kMaxRaceVehicles && mSlotID <= gStartPlacesByIDUpTo)
        mScore.SetQualifyingPlace(mSlotID + 1);
}

void Slot::TakeCarOut(int32_t id)
{
    if (Slot* slot = gSlots.IfBuilt(id))
        slot->mVehicle.SetControl(CONTROL_NONE, false);
}

// Raises the mark before handing out places, so slots still to be built are covered too. With
// lastID 5 and slots 0 to 3 built, those take places 1 to 4 now, and slots 4 and 5 take 5 and 6 in
// their constructor. A negative lastID changes nothing.
void Slot::GiveStartPlacesByID(int32_t lastID)
{
    lastID = std::min(lastID, kMaxRaceVehicles - 1);
    gStartPlacesByIDUpTo = std::max(gStartPlacesByIDUpTo, lastID);
    for (int32_t id = 0; id <= lastID; ++id)
    {
        if (Slot* slot = gSlots.IfBuilt(id))
            slot->mScore.SetQualifyingPlace(id + 1);
    }
}

// Empties the entry for another car and driver but keeps its slot ID.
void Slot::Clear()
{
    for (DriverInfo& info : mDriverInfo)
        info = DriverInfo{};
    mCurrentDriver = 0;
    mAIDrivingTime = 0.0f;
    mPlayerDrivingTime = 0.0f;
    mAuxiliary = 0;
    mNetJoined = false;
    mNetArrivalShown = false;
    mVehicleName[0] = '\0';
    mTeamName[0] = '\0';
    mPitGroup[0] = '\0';
    mNumberText[0] = '\0';
    mVehicleFile[0] = '\0';
    mSetupFile[0] = '\0';
    mLobbyName[0] = '\0';
    mNumber = -1;
    mVehicleIndex = -1;
    UnsetGarage();
    // Lies before any game time, so no refresh counts as recent.
    mLastLocRefreshTime = -FLT_MAX;
    mLastLocTime = 0.0f;
    mNetTimeStamp = 0.0f;
    mLocSendTimer = 0.0f;
    // A plain assignment, so flags other than these three are dropped.
    mSlotFlags = SLOTFLAG_COLLISIONS | SLOTFLAG_ACTIVE | SLOTFLAG_MOVING;
}

// The ID is held in four places that have to agree; change it only through here.
void Slot::SetSlotID(int32_t id)
{
    mSlotID = id;
    mDriver.SetSlotId(id);
    mVehicle.mSlotIndex = id;
    mScore.mSlotID = id;
}

// An index other than 1 falls back to driver 0, so the reference is always valid.
DriverInfo& Slot::GetDriverInfo(int32_t index)
{
    DIALOG_ASSERT((index >= 0) && (index <= 1));
    return mDriverInfo[(index == 1) ? 1 : 0];
}

// Points into mVehicleFile, so the result changes with it. Only backslashes separate folders:
// "A\B\C.VEH" gives "C.VEH", and a name without one is returned whole.
const char* Slot::GetUnpathedVehicleFile() const
{
    const char* slash = std::strrchr(mVehicleFile, '\\');
    return slash != nullptr ? slash + 1 : mVehicleFile;
}

// Fills the slot from one entry of the vehicle manager. An index out of range leaves the slot as
// it was and returns the class it already had.
int32_t Slot::SetVehicleData(int32_t managerIndex)
{
    DIALOG_ASSERT((managerIndex >= 0) && "Slot::SetVehicleData(): managerIndex below 0");
    DIALOG_ASSERT((managerIndex < gVehMan.NumVehicles()) &&
                  "Slot::SetVehicleData(): managerIndex greater than number of vehicles");
    const VehData* vd = (managerIndex >= 0 && managerIndex < gVehMan.NumVehicles())
                            ? gVehMan.GetVehicle(managerIndex)
                            : nullptr;
    if (vd == nullptr)
        return mVehicleClass;

    DIALOG_ASSERT((strlen(vd->mDrivers[0]) < sizeof(mDriverInfo[0].mName)) && "driver name too large");
    SetDriverName(0, vd->mDrivers[0], true);
    SetDriverName(1, vd->mDrivers[1], true);
    DIALOG_ASSERT((strlen(vd->mDescription) < sizeof(mVehicleName)) && "vehicle name too large");
    CopyOut(mVehicleName, sizeof mVehicleName, vd->mDescription);
    DIALOG_ASSERT((strlen(vd->mTeam) < sizeof(mTeamName)) && "team name too large");
    CopyOut(mTeamName, sizeof mTeamName, vd->mTeam);
    DIALOG_ASSERT((strlen(vd->mPitGroup) < sizeof(mPitGroup)) && "pit group too large");
    CopyOut(mPitGroup, sizeof mPitGroup, vd->mPitGroup);
    CopyOut(mNumberText, sizeof mNumberText, vd->mNumber);
    // The text is kept beside the number because the conversion loses part of it: "07A" gives 7,
    // and text that does not start with a number gives 0.
    mNumber = static_cast<int32_t>(std::strtol(mNumberText, nullptr, 10));

    const char* file = vd->mFilePath.c_str();
    DIALOG_ASSERT((strlen(file) < sizeof(mVehicleFile)) && "vehicle file name too large");
    // A cut name could name another file: a name that does not fit leaves the slot without one.
    if (std::strlen(file) < sizeof mVehicleFile)
        CopyOut(mVehicleFile, sizeof mVehicleFile, file);
    else
        mVehicleFile[0] = '\0';
    mVehicleIndex = managerIndex;

    // Compares the file name just stored, so this has to come after mVehicleFile is filled. Both
    // the profile's car and championship settings are needed.
    const bool profileCar =
        std::strcmp(mVehicleFile, gPlrFile.DRIVER_profile_vehicle_file.Get().c_str()) == 0 &&
        gPlrFile.GAMEOPT_settings_type.Get() == SETTING_CHAMPIONSHIP;
    mVehicleClass = gVehMan.GetCategoryText(vd, mCategoryText, sizeof mCategoryText, mClassText,
                                            sizeof mClassText, profileCar);
    return mVehicleClass;
}

// Goes through the manager's current vehicle, so that selection is shared state this call can
// change.
int32_t Slot::SetVehicleFile(const char* fileName)
{
    SetCurrentVehicleByFile(fileName);
    return SetVehicleData(gVehMan.GetCurrentIndex());
}

void Slot::SetDriverName(int32_t driverIndex, const char* name, bool lookUpNationality)
{
    DriverInfo& info = GetDriverInfo(driverIndex);
    CopyOut(info.mName, sizeof info.mName, name);
    if (lookUpNationality)
    {
        // Cleared before the lookup, so a driver the database does not know does not keep the
        // previous driver's nationality. Without the lookup the old value stays.
        info.mNationality[0] = '\0';
        if (const char* nationality = DriverValue(info.mName, "Nationality"))
            CopyOut(info.mNationality, sizeof info.mNationality, nationality);
    }
    BuildAbbreviation(info.mName, info.mAbbreviation, sizeof info.mAbbreviation);
}

// Prefers the database's abbreviation, translated; otherwise it shortens the name itself. A null
// name or an empty buffer leaves out untouched.
void Slot::BuildAbbreviation(const char* name, char* out, size_t outSize)
{
    if (name == nullptr || out == nullptr || outSize == 0)
        return;
    char result[16] = {};
    if (const char* abbreviation = DriverValue(name, "Abbreviation"))
    {
        std::snprintf(result, sizeof result, "%-.13s", gDictionary.Translate(abbreviation));
    }
    else
    {
        char copy[64] = {};
        CopyOut(copy, sizeof copy, name);
        // Splits at the first blank only: "Test Driver Two" becomes "T Driver Two". Initial, blank
        // and at most 11 more characters make 13, the same limit as in the other branches.
        if (const char* blank = std::strchr(copy, ' '))
            std::snprintf(result, sizeof result, "%c %-.11s", copy[0], blank + 1);
        else
            std::snprintf(result, sizeof result, "%-.13s", copy);
    }
    CopyOut(out, outSize, result);
}

bool Slot::IsPlayer() const
{
    return IsPlayerSlot(mSlotID);
}

bool Slot::IsPlayerSlot(int32_t slotID)
{
    return gDynMan.mLocalPlayer && slotID == gDynMan.GetPlayerSlotID();
}

// Unlike GetDriverInfo, an index out of range is refused, so the slot and its pit model keep
// agreeing on the driver.
void Slot::SetCurrentDriver(int32_t index)
{
    DIALOG_ASSERT((index >= 0) && (index <= 1));
    if (index != 0 && index != 1)
        return;
    mCurrentDriver = index;
    mVehicle.mPitModel.SetDriverItem(index);
}

void Slot::SetActive(bool active)
{
    if (active)
    {
        // The car being viewed takes the camera's view mode; other cars take mode 0.
        mSlotFlags |= SLOTFLAG_ACTIVE | SLOTFLAG_ACTIVE_PAIR;
        mVehicle.mGraphics.SetViewMode(gDynMan.IsCurrentSlot(this) ? gCamMan.GetViewedCarViewMode() : 0,
                                       false);
        return;
    }
    // Tested before the flag is cleared, so the sounds are stopped only when an active slot is
    // switched off, not on repeated calls.
    if ((mSlotFlags & SLOTFLAG_ACTIVE) != 0 && gGameState.GetState() == GSTATE_DYN)
        mVehicle.mSound.StopAllSounds();
    mSlotFlags &= ~(SLOTFLAG_ACTIVE | SLOTFLAG_ACTIVE_PAIR);
    mVehicle.mGraphics.SetViewMode(VehGraphics::kViewHidden, false);
}

// Stopping also resets the vehicle's motion; switching back on sets the flag alone and restores no
// earlier speed.
void Slot::SetMoving(bool moving)
{
    if (moving)
    {
        mSlotFlags |= SLOTFLAG_MOVING;
        return;
    }
    mSlotFlags &= ~SLOTFLAG_MOVING;
    mVehicle.ResetMotion();
}

// The argument counts only outside a network session or when the session settings cannot be read.
void Slot::RefreshNetFlag(bool collisions)
{
    // In a network session the host's session settings decide, when they can be read.
    NetSessionInfo info;
    if (gNetComm.IsActive() && gNetComm.GetSessionInfo(info))
        collisions = info.GetCollisions();
    if (collisions)
        mSlotFlags |= SLOTFLAG_COLLISIONS;
    else
        mSlotFlags &= ~SLOTFLAG_COLLISIONS;
}

// Swaps between player and AI; with any other control it does nothing.
void Slot::ToggleDriverControl()
{
    DIALOG_ASSERT(this == gDynMan.PPlayer());
    switch (mVehicle.GetControl())
    {
    case CONTROL_AI:
        mVehicle.SetControl(CONTROL_PLAYER, true);
        // The steering ramp starts where the AI left the wheel, so that it does not jump.
        gHWInput.mDriving.mSteering = mVehicle.mSteering;
        break;
    case CONTROL_PLAYER:
        mVehicle.SetControl(CONTROL_AI, true);
        // Handing over to the AI clears the lap's valid mark and any cut in progress, and the
        // driver starts from a reset state.
        mScore.mValidLap = 0;
        mScore.mCutActive = 0;
        mDriver.ResetState();
        break;
    default:
        break;
    }
}

} // namespace qorv
