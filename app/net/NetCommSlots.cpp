// The race slots of a network game: each frame every participant's car is loaded into the
// slot its record names (the vehicle looked up by its plain installed file name) and every
// slot no one names any more is released; a server adds its fill-in drivers; a shared car's
// passenger follows its participant and the wheel passes between them.
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"

#include "app/audio/Sound.h"
#include "app/camera/CamMan.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/hud/CockpitGauges.h"
#include "app/hud/MessageCenter.h"
#include "app/net/EventScheduler.h"
#include "app/net/NetCommMessages.h"
#include "app/player/FilteredVehicleList.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehMan.h"
#include "app/race/Score.h"
#include "app/race/Steward.h"
#include "app/render/VehGraphics.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/vehicle/GarageAutoLoad.h"
#include "engine/network/Connection.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace qorv
{

namespace
{

// Used in turn and repeated after the third. Counting restarts with each call of AddFillInPlayers,
// so names can occur more than once in a game.
constexpr const char* kFillInNames[3] = {"Chris Archer", "Sam Whitlock", "Alex Moreno"};
constexpr int32_t kSoundWelcome = 0;
constexpr int32_t kSoundPlayerLeft = 2;

// The text is the format for the slot and then the clock, in that order. A text may use both, only
// the slot, or neither.
void TraceOutsideDriving(const char* text, int32_t slot)
{
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, text, slot, gVidMan.GetRealTime());
}

// A file name that names nothing but a file: no folder (either separator), no drive, not a
// dot name, and shorter than the vehicle list's paths.
bool IsPlainFileName(std::string_view name)
{
    // The longest accepted name has 127 characters. "gt.veh" passes, while "cars/gt.veh",
    // "c:gt.veh" and ".." do not.
    return !name.empty() && name.size() < 128 && name != "." && name != ".." &&
           name.find_first_of("\\/:") == std::string_view::npos;
}

} // namespace

// Compares only the file name part of each installed path, ignoring case, and returns the first
// match. The result is an index into gVehMan's list, or -1 for a name that is not plain or not
// installed.
int32_t NetCommImpl::FindInstalledVehicle(const NetPlayer& player) const
{
    const std::string name = player.GetText(NetPlayer::kVehicleFileName);
    if (!IsPlainFileName(name))
        return -1;
    for (int32_t index = 0; index < gVehMan.NumVehicles(); ++index)
    {
        const VehData* vehicle = gVehMan.GetVehicle(index);
        if (vehicle != nullptr && platform::EqualsNoCase(PathFileName(vehicle->mFilePath.c_str()), name))
            return index;
    }
    return -1;
}

bool NetCommImpl::IsOwnSlot(int32_t slotID) const
{
    const NODEID self = GetMyNodeID();
    // Without this test, an entry that holds NODEID_UNKNOWN would count as ours.
    if (self == NODEID_UNKNOWN)
        return false;
    // The first slot tagged with our node decides. If slots 3 and 7 both carried it, only 3 would
    // be our own.
    for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
        if (mSlotNodes[slot] == self)
            return slot == slotID;
    return false;
}

// Puts the car that CheckParticipant has just assigned to the slot into the race. The index is the
// row in the player table and slotID the car's slot, and the two usually differ. Control follows
// the owner: remote for another machine's node, the player for our own slot, and AI for any other
// local node.
void NetCommImpl::LoadSlot(int32_t index, int32_t slotID, int32_t local)
{
    if (slotID < 0 || slotID >= kMaxRaceVehicles || index < 0 || index >= kMaxPlayers)
        return;
    Slot& car = *gDynMan.PAbsoluteSlot(slotID);
    DIALOG_ASSERT_TEXT(mPlayers[index].GetSlot() == slotID, "Slot ID and network player slot do not match");
    // State kept per slot and per node is reset first, so that nothing of an earlier occupant
    // carries over to the new car.
    mDamping[slotID].Reset();
    mParent->mPolators[slotID].Reset();
    mStats.ResetNode(mPlayerNodeInfo[index].mNodeID);
    Vehicle& vehicle = car.RVehicle();
    bool playersCar = false;
    if (local == 0)
    {
        vehicle.SetControl(CONTROL_REMOTE, false);
    }
    else if (IsOwnSlot(slotID))
    {
        // A car that finished keeps its control.
        if (car.PScore()->mFinishStatus == FINISH_RUNNING || vehicle.GetControl() == CONTROL_NONE)
            vehicle.SetControl(CONTROL_PLAYER, false);
        gDynMan.SetPlayerSlot(slotID);
        playersCar = true;
    }
    else
    {
        vehicle.SetControl(CONTROL_AI, false);
    }
    // The starting place follows the slot, so slot 4 gets place 5. StoreStartPlace comes after it
    // because it records the place just set.
    car.PScore()->SetPlace(slotID + 1, true);
    car.PScore()->StoreStartPlace();
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "*** LOADING Slot (index %d, \"%s\") @ et=%8.4f", slotID,
                   mPlayers[index].GetText(NetPlayer::kVehicleFileName).c_str(), gVidMan.GetRealTime());
    // Raised before the view loop below, which runs up to NumVehicles() and would otherwise stop
    // one short.
    gDynMan.SetNumVehicles(gDynMan.NumVehicles() + 1);
    const int32_t control = vehicle.GetControl();
    car.Init(1, playersCar ? 1 : 0);
    car.Restart(true);
    // The session reset hands the player's slot to the player; a car that had finished keeps
    // what it had.
    if (vehicle.GetControl() != control)
        vehicle.SetControl(control, false);
    gSteward.ReassignGarages();
    // Only a car the player controls changes the view, the gauges and the camera. A car loaded for
    // someone else leaves them as they are.
    if (vehicle.GetControl() == CONTROL_PLAYER)
    {
        TraceOutsideDriving("*** Slot is tagged as player slot", slotID);
        for (int32_t i = 0; i < gDynMan.NumVehicles(); ++i)
            if (VehGraphics* graphics = gDynMan.GetVehGraphics(i))
                graphics->SetViewMode(0, true);
        gDynMan.SetCurrentSlot(slotID);
        gCockpitGauges.Load();
        gCamMan.SelectPreferredCamera();
    }
    gGarageAutoLoadData.PrepareSlotSetupsByID(slotID);
}

// Returns true only when the slot held a car. CONTROL_NONE marks an empty slot, so
// SyncParticipants can call this each frame for all unclaimed slots without posting a message or
// counting them.
bool NetCommImpl::UnloadSlot(int32_t slotID)
{
    if (slotID < 0 || slotID >= kMaxRaceVehicles)
        return false;
    Slot& car = *gDynMan.PAbsoluteSlot(slotID);
    Vehicle& vehicle = car.RVehicle();
    const int32_t control = vehicle.GetControl();
    if (control == CONTROL_NONE)
        return false;
    // The line is built before Unload, while the slot still describes the driver who is leaving.
    char line[128];
    FormatOut(line, sizeof line, "%s %s", car.GetDriverInfo(car.mCurrentDriver).mName,
              gDictionary.Translate("left the game."));
    gMessageCenter.PostMessage(line, 3, MSG_DEFAULT_COLOUR, 5.0f);
    TraceOutsideDriving("*** UNLOADING Slot (index %d) @ et=%8.4f", slotID);
    // Our onboard view holds no car of its own: only the gauges go with the player's car.
    if (control == CONTROL_PLAYER)
        gCockpitGauges.Release();
    car.Unload();
    vehicle.SetControl(CONTROL_NONE, false);
    car.SetActive(false);
    vehicle.SetWeightPenalty(0.0f);
    // With these flags cleared, the next occupant of the slot is loaded and announced as a new
    // arrival.
    car.mNetJoined = false;
    car.mNetArrivalShown = false;
    car.mNetLoading = false;
    // The view needs a new car only if it was on this one. The slot's control is already
    // CONTROL_NONE here, so when the player's own car is the one leaving, the test below finds it
    // empty and the first remaining car is shown. Otherwise the view returns to the player's car.
    if (gDynMan.GetCurrentSlotID() == slotID)
    {
        if (gDynMan.PAbsoluteSlot(gDynMan.GetPlayerSlotID())->RVehicle().GetControl() == CONTROL_NONE)
        {
            // This loop counts mapped indices, not slot IDs, which is why it goes through PSlot
            // and SetCurrentIndex. If no car is left, the current slot stays unchanged.
            for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
            {
                const Slot* other = gDynMan.PSlot(index);
                if (other != nullptr && other->RVehicle().GetControl() != CONTROL_NONE)
                {
                    gDynMan.SetCurrentIndex(index);
                    break;
                }
            }
        }
        else
        {
            gDynMan.SetCurrentSlot(gDynMan.GetPlayerSlotID());
        }
    }
    TraceOutsideDriving("*** Unsetting Slot (index %d)", slotID);
    return true;
}

// Brings one slot in line with its participant's record and is called for it on every pass. True
// means that a car was loaded during this call. False covers a refused record, a load that has to
// wait, and the usual case of a car already in place.
bool NetCommImpl::CheckParticipant(int32_t index, int32_t slotID, int32_t local)
{
    if (index < 0 || index >= kMaxPlayers || slotID < 0 || slotID >= kMaxRaceVehicles)
        return false;
    const NetPlayer& player = mPlayers[index];
    if (player.GetPlayerType() != NETCOMM_PLAYER_PARTICIPANT || player.GetSlot() != slotID)
        return false;
    Slot& car = *gDynMan.PAbsoluteSlot(slotID);
    // Read every frame for every participant: a view, so that a car already loaded costs no copy.
    const std::string_view vehicle = player.GetTextView(NetPlayer::kVehicleFileName);
    const bool inCar = !gGameState.IsMenuMode() && gGameState.GetState() == GSTATE_DYN;
    bool loaded = false;
    // The car counts as loaded only if the name matches, the vehicle was found and the slot is
    // occupied. A participant who changes vehicle fails the first test and goes through the load
    // again.
    const bool same = vehicle == car.GetUnpathedVehicleFile() && car.mVehicleIndex >= 0 &&
                      car.RVehicle().GetControl() != CONTROL_NONE;
    if (!same)
    {
        const bool server = mParent->IsServer();
        // A server loads at once, and so does a client outside the car. A client who is driving
        // waits only if MULTI_delay_join_loading is not 0.
        if (!(server || !inCar || gPlrFile.MULTI_delay_join_loading.Get() == 0))
        {
            // Loading waits until the player leaves the car.
            car.mNetJoined = true;
            return false;
        }
        // mNetLoading stays set from a load until UnloadSlot clears it, so a changed vehicle first
        // takes the old car out of the slot.
        if (car.mNetLoading)
            UnloadSlot(slotID);
        const int32_t installed = FindInstalledVehicle(player);
        if (installed < 0)
        {
            // Only a plain name of an installed car loads; the slot stays empty and the next
            // frame tries again. The trace and a server's kick come once.
            if (!car.mNetJoined)
            {
                TRACE_REPORT(TRACE_ERROR, "Slot %d: vehicle \"%.*s\" is not installed", slotID,
                           static_cast<int>(vehicle.size()), vehicle.data());
                // Only nodes of other machines are kicked, and only with the setting on. The
                // server's own nodes merely stay without a car.
                if (server && mPlayerNodeInfo[index].mLocal == 0 &&
                    gPlrFile.MULTI_server_installed_cars_only.Get() != 0)
                    mParent->KickNode(mPlayerNodeInfo[index].mNodeID, 4);
            }
            // Setting the flag here is what keeps the trace and the kick from repeating on the
            // following frames.
            car.mNetJoined = true;
            return false;
        }
        car.SetVehicleData(installed);
        CopyOut(car.mLobbyName, sizeof car.mLobbyName, player.GetText(NetPlayer::kLobbyUserName).c_str());
        car.SetActive(true);
        if (vehicle != car.GetUnpathedVehicleFile())
            return false;
        // Shown before the load starts: in the message center while driving, otherwise as the
        // status text.
        if (!mParent->IsDedicated())
        {
            char line[128];
            FormatOut(line, sizeof line, "%s - %s", gDictionary.Translate("Loading"),
                      player.GetText(NetPlayer::kName).c_str());
            if (inCar)
                gMessageCenter.PostMessage(line, 1, MSG_DEFAULT_COLOUR, 5.0f);
            else
                ShowStatus(line);
        }
        LoadSlot(index, slotID, local);
        car.mNetLoading = true;
        // The player's own car does not set the flag, so this load does not announce the player to
        // himself.
        if (car.RVehicle().GetControl() != CONTROL_PLAYER)
            car.mNetJoined = true;
        loaded = true;
    }
    // Also reached when the car was already loaded, so a name or nationality changed in the record
    // arrives at driver 0 without a reload.
    car.mNumDrivers = 1;
    DriverInfo& driver = car.GetDriverInfo(0);
    CopyOut(driver.mNationality, sizeof driver.mNationality, player.GetText(NetPlayer::kNationality).c_str());
    car.SetDriverName(0, player.GetText(NetPlayer::kName).c_str(), false);
    // The arrival is posted once per stay. The shown flag holds until UnloadSlot clears it.
    if (car.mNetJoined && !car.mNetArrivalShown)
    {
        car.mNetArrivalShown = true;
        char line[128];
        FormatOut(line, sizeof line, "%s %s", car.GetDriverInfo(0).mName, gDictionary.Translate("has entered the game."));
        gMessageCenter.PostMessage(line, 3, MSG_DEFAULT_COLOUR, 5.0f);
    }
    return loaded;
}

// Adds local nodes that look like ordinary participants. SyncParticipants then reads their records
// from the player table and loads their cars the same way as anyone else's.
void NetCommImpl::AddFillInPlayers()
{
    const int32_t limit = gPlrFile.MULTI_max_multi_opponents.Get();
    DIALOG_ASSERT_TEXT(mNumPlayers <= limit, "mNumPlayers <= unsigned long(maxPlayers)");
    int32_t fillIns = 0;
    for (int32_t index = 0; index < mNumPlayers && index < kMaxPlayers; ++index)
        if (mPlayerNodeInfo[index].mKind == kFillInNodeKind)
            ++fillIns;
    // The smaller of the free places and the missing fill-ins. With a limit of 10, 8 players of
    // whom 1 is a fill-in, and 4 opponents set, that is min(2, 3) = 2. A negative result simply
    // runs no round.
    const int32_t wanted = std::min(limit - mNumPlayers, gPlrFile.GAMEOPT_opponents[SETTING_MULTIPLAYER].Get() - fillIns);
    // Every fill-in gets the currently selected vehicle. With none selected, no fill-in is added.
    const VehData* vehicle = gVehMan.GetCurrentVehicle();
    for (int32_t i = 0; i < wanted && vehicle != nullptr && mpConnection != nullptr; ++i)
    {
        const int32_t slot = GetUnusedSlot();
        NODEID node = NODEID_UNKNOWN;
        // No free slot or a refused node ends the whole attempt, and the fill-ins already added
        // stay.
        if (slot < 0 || mpConnection->AddLocalNode(node) != 0 || node == NODEID_UNKNOWN)
            return;
        NetPlayer record;
        record.SetPlayerType(NETCOMM_PLAYER_PARTICIPANT);
        record.SetPlayerStatus(NETPLAYER_STATUS_IN_CONTROL);
        record.SetText(NetPlayer::kName, kFillInNames[i % 3]);
        record.SetText(NetPlayer::kVehicleFileName, PathFileName(vehicle->mFilePath.c_str()));
        record.SetText(NetPlayer::kVehicleFile, vehicle->mFilePath.c_str());
        record.SetSlot(slot);
        record.SetFlags(NetPlayer::kFlagReady);
        mpConnection->SetNodeInfo(node, record.Bytes(), static_cast<int32_t>(NetPlayer::kSize));
        // Tagged within the round, before the next one asks for an unused slot.
        TagSlot(slot, node);
    }
}

// Works as mark and sweep. The first loop marks the slots that the records name and loads missing
// cars, and the second releases the cars in slots left unmarked. It neither loads nor releases
// while a resync is requested.
void NetCommImpl::SyncParticipants()
{
    if (mResyncRequested)
        return;
    const bool server = mParent->IsServer();
    // Runs before the marking, so the loop below already sees any fill-in that has reached the
    // table.
    if (server)
        AddFillInPlayers();
    bool met[kMaxRaceVehicles] = {};
    int32_t loaded = 0;
    bool playerLoaded = false;
    for (int32_t index = 0; index < mNumPlayers && index < kMaxPlayers; ++index)
    {
        const NetPlayer& player = mPlayers[index];
        const NODEID node = mPlayerNodeInfo[index].mNodeID;
        if (player.TestFlags(NetPlayer::kFlagReady) && node != NODEID_UNKNOWN)
            gEventScheduler.SetNodeConnectionType(node, player.GetConnectionType());
        const int32_t slot = player.GetSlot();
        // The first record in table order claims a slot, and later ones naming the same slot are
        // passed over. A record without a vehicle name claims nothing, so it does not keep a car
        // in the race.
        if (slot < 0 || slot >= kMaxRaceVehicles || met[slot] || player.GetTextView(NetPlayer::kVehicleFileName).empty())
            continue;
        // Marked before the player type is tested: a passenger's record loads no car, but it does
        // keep the one in its slot from being released.
        met[slot] = true;
        if (player.GetPlayerType() != NETCOMM_PLAYER_PARTICIPANT)
            continue;
        if (!CheckParticipant(index, slot, mPlayerNodeInfo[index].mLocal))
            continue;
        ++loaded;
        Slot& car = gSlots[slot];
        if (car.RVehicle().GetControl() == CONTROL_PLAYER)
            playerLoaded = true;
        // LoadSlot chose the control from the node's local value. On the server a fill-in ends up
        // under AI control whatever that choice was.
        if (server && mPlayerNodeInfo[index].mKind == kFillInNodeKind)
            car.RVehicle().SetControl(CONTROL_AI, false);
    }
    // Sent once per pass, however many cars were loaded.
    if (!server && loaded > 0)
        SendBestTimeSync();
    int32_t released = 0;
    for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
        if (!met[slot] && UnloadSlot(slot))
            ++released;
    // Lowered only after the sweep, because UnloadSlot searches NumVehicles() entries for another
    // car to show and would miss the last ones with a smaller count.
    if (released > 0)
        gDynMan.SetNumVehicles(std::max(0, gDynMan.NumVehicles() - released));
    if (mParent->IsDedicated())
        return;
    // Each sound plays at most once per pass: three players leaving together are heard as one.
    if (playerLoaded)
        gSound.PlayEventSound(kSoundWelcome, 1.0f);
    if (released > 0)
        gSound.PlayEventSound(kSoundPlayerLeft, 1.0f);
}

// Starts the handover from the driver's side. It marks our record as handing over and queues the
// driver change, but leaves the car's control alone. UpdateDriverHandover passes the wheel on once
// the other record answers.
bool NetComm::ChangeDrivers(int32_t driver)
{
    NetCommImpl& impl = *mImpl;
    if (impl.mpConnection == nullptr)
        return false;
    NetPlayer record;
    if (!GetMyPlayerInfo(record))
    {
        DIALOG_ASSERT_TEXT(false, "Failed to get local player info");
        return false;
    }
    const int32_t slot = record.GetSlot();
    // A shared car has two driver entries here, 0 and 1.
    if (slot < 0 || slot >= kMaxRaceVehicles || driver < 0 || driver > 1)
        return false;
    // The own car by its slot ID: mapped indices move when a lower slot leaves.
    Slot& car = *gDynMan.PAbsoluteSlot(slot);
    if (record.GetPlayerType() != NETCOMM_PLAYER_PARTICIPANT ||
        record.GetPlayerStatus() != NETPLAYER_STATUS_IN_CONTROL || car.RVehicle().GetControl() != CONTROL_PLAYER)
    {
        DIALOG_ASSERT_TEXT(false, "ChangeDrivers() called on invalid client");
        return false;
    }
    // The next driver is found by comparing the name in the car's driver entry with the names in
    // the player table. Our own row is skipped, so picking ourselves finds nobody and returns
    // false without an assertion.
    const int32_t own = GetMyNodeIndex();
    const std::string name = car.GetDriverInfo(driver).mName;
    int32_t found = -1;
    for (int32_t index = 0; index < impl.mNumPlayers && index < NetCommImpl::kMaxPlayers && found < 0; ++index)
        if (index != own && impl.mPlayers[index].GetText(NetPlayer::kName) == name)
            found = index;
    if (found < 0)
        return false;
    // The wheel can only go to a passenger of this same slot.
    if (impl.mPlayers[found].GetPlayerType() != NETCOMM_PLAYER_PASSENGER || impl.mPlayers[found].GetSlot() != slot)
    {
        DIALOG_ASSERT_TEXT(false, "ChangeDrivers() attempting to switch with invalid NetPlayer");
        return false;
    }
    record.SetPlayerStatus(NETPLAYER_STATUS_HANDING_OVER);
    SetMyPlayerInfo(record);
    car.SetCurrentDriver(driver);
    car.mDriver.LoadAttributes();
    Event event;
    // The event names the driver entry and the taker's row in the player table. Driver 1 taken
    // over by the player in row 4 gives {1, 4}.
    MakeDriverChange(event, DriverChange{static_cast<uint16_t>(driver), static_cast<int16_t>(found)}, slot, NetCommImpl::NetClock());
    *gMainQueue.AllocFor(event.GetClass(), event.GetSendMode()) = event;
    return true;
}

// Keeps our passenger record in the slot of the car we ride in. Returns true while a participant
// drives that vehicle, and false when we are no passenger or the car has gone.
bool NetCommImpl::PassengerFollowDriver()
{
    // Without a connection the index becomes kMaxPlayers, which the next test refuses before it is
    // used on the table.
    const int32_t own = mpConnection != nullptr ? mpConnection->GetMyNodeIndex() : kMaxPlayers;
    if (own >= kMaxPlayers || mPlayers[own].GetPlayerType() != NETCOMM_PLAYER_PASSENGER)
        return false;
    NetPlayer record;
    if (!mParent->GetMyPlayerInfo(record))
        return false;
    const std::string vehicle = record.GetText(NetPlayer::kVehicleFileName);
    for (int32_t index = 0; index < mNumPlayers && index < kMaxPlayers; ++index)
    {
        const NetPlayer& player = mPlayers[index];
        if (player.GetPlayerType() != NETCOMM_PLAYER_PARTICIPANT || player.GetText(NetPlayer::kVehicleFileName) != vehicle)
            continue;
        // Published only when the slot differs. If the driver moves from slot 3 to 5, our record
        // is sent once with 5, and our row in the table changes with it.
        if (player.GetSlot() != record.GetSlot())
        {
            record.SetSlot(player.GetSlot());
            mParent->SetMyPlayerInfo(record);
            mPlayers[own] = record;
        }
        return true;
    }
    // Nobody drives the vehicle any more, so we stop being a passenger. The next call then returns
    // at its first test.
    record.SetPlayerType(NETCOMM_PLAYER_NONE);
    mParent->SetMyPlayerInfo(record);
    mPlayers[own] = record;
    return false;
}

// Moves our own record one step through the handover per call. The passenger taking control
// becomes a participant once the driver is handing over. The driver sees that and steps back to
// passenger. The taker then sees no other participant in the slot and takes the wheel. Each side
// waits for the other's record, so a step may take many calls.
void NetCommImpl::UpdateDriverHandover()
{
    NetPlayer record;
    if (!mParent->GetMyPlayerInfo(record))
        return;
    const int32_t slot = record.GetSlot();
    if (slot < 0 || slot >= kMaxRaceVehicles)
        return;
    const int32_t own = mpConnection != nullptr ? mpConnection->GetMyNodeIndex() : kMaxPlayers;
    // Looks for another player of this slot with exactly the given type and status, and gives back
    // the row if asked. Our own row is left out, so our own state never passes for the other
    // side's answer.
    auto anotherOfSlot = [&](uint32_t type, uint32_t status, int32_t* at)
    {
        for (int32_t index = 0; index < mNumPlayers && index < kMaxPlayers; ++index)
        {
            const NetPlayer& player = mPlayers[index];
            if (index != own && player.GetSlot() == slot && player.GetPlayerType() == type &&
                player.GetPlayerStatus() == status)
            {
                if (at != nullptr)
                    *at = index;
                return true;
            }
        }
        return false;
    };
    Slot& car = *gDynMan.PAbsoluteSlot(slot);
    const bool server = mParent->IsServer();
    const uint32_t type = record.GetPlayerType();
    const uint32_t status = record.GetPlayerStatus();
    if (type == NETCOMM_PLAYER_PARTICIPANT && status == NETPLAYER_STATUS_HANDING_OVER)
    {
        int32_t taker = -1;
        // Nothing changes until the taker is a participant, so the slot keeps a participant
        // throughout the change.
        if (!anotherOfSlot(NETCOMM_PLAYER_PARTICIPANT, NETPLAYER_STATUS_TAKING_CONTROL, &taker))
            return;
        record.SetPlayerType(NETCOMM_PLAYER_PASSENGER);
        record.SetPlayerStatus(NETPLAYER_STATUS_NOT_IN_CONTROL);
        mParent->SetMyPlayerInfo(record);
        // On the server the slot now belongs to the taker's node; the driver who steps back keeps
        // only a passenger record.
        if (server && mPlayerNodeInfo[taker].mNodeID != NODEID_UNKNOWN)
            mSlotsUsed[slot] = mPlayerNodeInfo[taker].mNodeID;
        car.RVehicle().SetControl(CONTROL_REMOTE, true);
    }
    else if (type == NETCOMM_PLAYER_PARTICIPANT && status == NETPLAYER_STATUS_TAKING_CONTROL)
    {
        // The previous driver still a participant of the slot: wait for its record.
        for (uint32_t other : {NETPLAYER_STATUS_NOT_IN_CONTROL, NETPLAYER_STATUS_TAKING_CONTROL,
                               NETPLAYER_STATUS_HANDING_OVER, NETPLAYER_STATUS_IN_CONTROL})
            if (anotherOfSlot(NETCOMM_PLAYER_PARTICIPANT, other, nullptr))
                return;
        // Reached only when no other participant is left in the slot, so the old driver has let go
        // before we take control.
        record.SetPlayerStatus(NETPLAYER_STATUS_IN_CONTROL);
        mParent->SetMyPlayerInfo(record);
        if (server)
            mSlotsUsed[slot] = GetMyNodeID();
        car.RVehicle().SetControl(CONTROL_PLAYER, true);
        gDynMan.SetPlayerSlot(slot);
        if ((car.mSlotFlags & SLOTFLAG_ACTIVE) == 0)
        {
            car.SetActive(true);
            car.ResetToStartPosition(true, false);
            gMessageCenter.PostMessage("set vehicle visible true", 3, MSG_DEFAULT_COLOUR, 5.0f);
        }
    }
    else if (type == NETCOMM_PLAYER_PASSENGER && status == NETPLAYER_STATUS_TAKING_CONTROL)
    {
        // The passenger changes type only after the driver's record shows the handover, which
        // keeps the two sides in order.
        if (!anotherOfSlot(NETCOMM_PLAYER_PARTICIPANT, NETPLAYER_STATUS_HANDING_OVER, nullptr))
            return;
        record.SetPlayerType(NETCOMM_PLAYER_PARTICIPANT);
        // The name is taken from the car in the slot, so CheckParticipant finds our new
        // participant record matching it and does not load the car again.
        record.SetText(NetPlayer::kVehicleFileName, car.GetUnpathedVehicleFile());
        mParent->SetMyPlayerInfo(record);
        const std::string name = record.GetText(NetPlayer::kName);
        // Our name decides which of the two driver entries becomes the current one. The record has
        // already been sent, so a name found in neither entry is only traced.
        for (int32_t driver = 0; driver < 2; ++driver)
            if (name == car.GetDriverInfo(driver).mName)
            {
                car.SetCurrentDriver(driver);
                return;
            }
        TRACE_REPORT(TRACE_ERROR, "Couldn't find my driver info");
    }
}

} // namespace qorv
