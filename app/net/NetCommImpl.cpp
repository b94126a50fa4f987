/*
 * Keeps the tables that tie network nodes to player records and race slots, and the small jobs
 * that depend on them. RefreshPlayers empties the player tables and has the connection enumerate
 * its nodes to fill them again; a machine that is not a client then frees slots whose node has
 * gone. Two slot tables exist side by side: mSlotsUsed holds the slots a server has given out
 * through TagSlot, while mSlotNodes follows the player list, and lookups choose between them by
 * role. The rest builds this machine's own player record, watches remote cars for silence and
 * publishes a few game values to shared memory.
 */
#include "app/net/NetCommImpl.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/lobby/OnlineLobby.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/slots/Slot.h"
#include "engine/network/Connection.h"
#include "engine/network/SessionDescription.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstdio>

namespace qorv
{

namespace
{

// This installation's identity: the same for every session and rejoin of one user folder.
std::string InstallationIdentity()
{
    // A 32-bit FNV-1a hash of the user folder's path: xor with the byte, then multiply, with
    // unsigned wrap-around. A changed path therefore gives another identity.
    uint32_t hash = 2166136261u;
    for (const char c : gConfig.GetUserFolder())
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    char text[8];
    // The mask leaves 28 bits, which is seven hex digits and with the terminator exactly fills the
    // buffer. Short values are padded: 0xA0000012 becomes 0x12 and prints as "0000012".
    std::snprintf(text, sizeof text, "%07x", hash & 0x0FFFFFFFu);
    return text;
}

} // namespace

NetCommImpl::NetCommImpl(NetComm* parent) : mParent(parent), mStats(nullptr)
{
    // Built before the program's entry, when nothing may trace yet: the tables are cleared
    // without ClearSlotsUsed's line.
    std::fill(mSlotNodes, mSlotNodes + kMaxRaceVehicles, NODEID_UNKNOWN);
    std::fill(mSlotsUsed, mSlotsUsed + kMaxRaceVehicles, NODEID_UNKNOWN);
    mStats.SetParent(this);
    // Room for kMaxPlayers spare entries up front, so ClearNodeIndex can hand them over without
    // growing the vector.
    mSpareNodeEntries.reserve(kMaxPlayers);
}

// Moves the map's entries to the spare list instead of freeing them, so that SetNodeIndex can
// reuse their memory at the next refresh.
void NetCommImpl::ClearNodeIndex()
{
    while (!mNodeIDToIndexMap.empty())
        mSpareNodeEntries.push_back(mNodeIDToIndexMap.extract(mNodeIDToIndexMap.begin()));
}

// Changes the entry if the node is known, otherwise takes a spare one, and allocates only when no
// spare is left.
void NetCommImpl::SetNodeIndex(NODEID node, uint8_t index)
{
    const uint32_t key = static_cast<uint32_t>(node);
    const auto found = mNodeIDToIndexMap.find(key);
    if (found != mNodeIDToIndexMap.end())
    {
        found->second = index;
        return;
    }
    if (mSpareNodeEntries.empty())
    {
        mNodeIDToIndexMap.emplace(key, index);
        return;
    }
    auto entry = std::move(mSpareNodeEntries.back());
    mSpareNodeEntries.pop_back();
    // The key may be changed here because the entry is outside the map; inserting it puts it in
    // its right place.
    entry.key() = key;
    entry.mapped() = index;
    mNodeIDToIndexMap.insert(std::move(entry));
}

float NetCommImpl::NetClock()
{
    return static_cast<float>(gVidMan.GetRealTime());
}

void NetCommImpl::ClearSlotsUsed()
{
    std::fill(mSlotsUsed, mSlotsUsed + kMaxRaceVehicles, NODEID_UNKNOWN);
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "Cleared mSlotsUsed[]");
}

// Gives the lowest free slot without reserving it: until TagSlot is called, the next call returns
// the same one. With every slot taken the result is -1.
int32_t NetCommImpl::GetUnusedSlot() const
{
    for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
        if (mSlotsUsed[slot] == NODEID_UNKNOWN)
            return slot;
    DIALOG_ASSERT_TEXT(false, "no unused slots to get");
    return -1;
}

void NetCommImpl::TagSlot(int32_t slot, NODEID node)
{
    DIALOG_ASSERT_TEXT(slot >= 0 && slot < kMaxRaceVehicles, "Cannot tag invalid slot");
    DIALOG_ASSERT_TEXT(node != NODEID_UNKNOWN,
                       "Trying to tag a slot as used, but the NODEID of that client is unknown");
    // The same conditions as the asserts, repeated so that a bad slot or node is not written if
    // execution goes on after them.
    if (slot < 0 || slot >= kMaxRaceVehicles || node == NODEID_UNKNOWN)
        return;
    mSlotsUsed[slot] = node;
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "TagSlot(): slot %d marked as used by NODEID %d", slot, node);
}

// Reads the server's own assignments on a server and the table from the player list on a client.
// Gives kNoSlot for a node without a car, such as a spectator.
int32_t NetCommImpl::GetSlotForNode(NODEID node) const
{
    const NODEID* table = mParent != nullptr && mParent->IsServer() ? mSlotsUsed : mSlotNodes;
    for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
        if (table[slot] == node)
            return slot;
    return kNoSlot;
}

// Looks in mSlotNodes whatever the role, unlike GetSlotForNode.
bool NetCommImpl::IsNodeMapped(NODEID node) const
{
    DIALOG_ASSERT_TEXT(node != NODEID_UNKNOWN, "Should not be looking for mapping of NODEID_UNKNOWN");
    return std::find(mSlotNodes, mSlotNodes + kMaxRaceVehicles, node) != mSlotNodes + kMaxRaceVehicles;
}

std::string NetCommImpl::GetNameForNode(NODEID node) const
{
    for (int32_t i = 0; i < mNumPlayers && i < kMaxPlayers; ++i)
        if (mPlayerNodeInfo[i].mNodeID == node)
            return mPlayers[i].GetText(NetPlayer::kName);
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "*** Could not find name for nodeid %d", node);
    return "?";
}

// An entry whose index is past the current player count is treated as not found.
int32_t NetCommImpl::FindPlayerIndex(NODEID node) const
{
    const auto found = mNodeIDToIndexMap.find(static_cast<uint32_t>(node));
    return found != mNodeIDToIndexMap.end() && found->second < mNumPlayers ? found->second : -1;
}

// The tables must be emptied before the enumeration, which fills them and counts mNumPlayers up
// again. Everything after it relies on the new count.
void NetCommImpl::RefreshPlayers(bool clearRest)
{
    mNumPlayers = 0;
    std::fill(mSlotNodes, mSlotNodes + kMaxRaceVehicles, NODEID_UNKNOWN);
    for (NetPlayerNodeInfo& info : mPlayerNodeInfo)
        info.mNodeID = NODEID_UNKNOWN;
    ClearNodeIndex();
    PublishShared();
    if (mpConnection != nullptr)
        mpConnection->EnumerateNodeData();
    if (clearRest)
        for (int32_t i = mNumPlayers; i < kMaxRaceVehicles; ++i)
            mPlayers[i].Clear();
    // Slot assignments are the server's business, so a client leaves before the clean-up of
    // mSlotsUsed.
    if (mParent != nullptr && mParent->GetMode() == NETCOMM_MODE_CLIENT)
        return;
    for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
    {
        const NODEID node = mSlotsUsed[slot];
        if (node == NODEID_UNKNOWN)
            continue;
        bool present = false;
        for (int32_t i = 0; i < mNumPlayers && !present; ++i)
            present = mPlayerNodeInfo[i].mNodeID == node;
        if (present)
            continue;
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "** Marking slot %d as unused, couldn't find nodeid %d in player list (et %8.3f)",
                       slot, node, gVidMan.GetRealTime());
        // The slot's node is no longer among the players, so GetUnusedSlot can give it out again.
        mSlotsUsed[slot] = NODEID_UNKNOWN;
    }
}

// Clears the records, both node lookups and the built polators, but leaves mNumPlayers and the
// node ids; ResetPlayers clears those as well.
void NetCommImpl::ClearPlayers()
{
    for (NetPlayer& player : mPlayers)
        player.Clear();
    mNodeIDToIndexMap.clear();
    std::fill(mSlotNodes, mSlotNodes + kMaxRaceVehicles, NODEID_UNKNOWN);
    if (mParent != nullptr)
        mParent->mPolators.ForEachBuilt([](xPolator& polator) { polator.Reset(); });
}

void NetCommImpl::ResetPlayers()
{
    ClearPlayers();
    for (NetPlayerNodeInfo& info : mPlayerNodeInfo)
        info.mNodeID = NODEID_UNKNOWN;
    mNumPlayers = 0;
    ResetDamping();
    mConnectionLostTimer = kConnectionLostDelay;
}

// Takes the net flag from a remote car whose node has been silent too long or has a delay pending,
// and deactivates it after a longer silence. With a threshold of 0.5, a silence of 0.7 clears the
// flag and 1.2 deactivates the car too. HandleMessage reverses both when location data arrives.
void NetCommImpl::CheckRemoteSlots()
{
    const bool server = mParent != nullptr && mParent->IsServer();
    const float threshold = gPlrFile.MULTI_collision_threshold.Get();
    for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
    {
        Slot& car = gSlots[slot];
        if (car.RVehicle().GetControl() != CONTROL_REMOTE)
            continue;
        const NODEID node = server ? mSlotsUsed[slot] : mSlotNodes[slot];
        if (node == NODEID_UNKNOWN)
            continue;
        float delay = 0.0f;
        const bool delayed = mStats.GetPendingDelay(node, delay);
        const float silence = mStats.GetTimeSinceLastMessage(node);
        if (silence > threshold || delayed)
        {
            car.RefreshNetFlag(false);
            if (silence > 1.0f)
                car.SetActive(false);
        }
    }
}

// Builds the record from an empty one, so nothing from an earlier role remains. Spectating or
// being a dedicated server is tested first, then passenger, which a server cannot be; what is left
// is a participant in control.
void NetCommImpl::FillMyPlayerInfo(NetPlayer& record) const
{
    record.Clear();
    const NetComm& net = *mParent;
    // A dedicated server drives no car: its own record takes no slot.
    if (net.mSpectate || net.IsDedicated())
    {
        record.SetPlayerType(NETCOMM_PLAYER_NONE);
    }
    else if (net.mPassenger && !net.IsServer())
    {
        record.SetPlayerType(NETCOMM_PLAYER_PASSENGER);
        record.SetPlayerStatus(NETPLAYER_STATUS_NOT_IN_CONTROL);
        // Until the passenger finds its driver.
        record.SetSlot(1);
    }
    else
    {
        record.SetPlayerType(NETCOMM_PLAYER_PARTICIPANT);
        record.SetPlayerStatus(NETPLAYER_STATUS_IN_CONTROL);
    }
    char name[80];
    // A name from the command line goes before the profile's. If the profile gives none, the name
    // is made empty so the buffer is not read uninitialised.
    if (!net.GetCommandLineName().empty())
        CopyOut(name, sizeof name, net.GetCommandLineName().c_str());
    else if (gPlrFile.GetProfileName(name, sizeof name) != 0)
        name[0] = '\0';
    record.SetText(NetPlayer::kName, name);
    record.SetText(NetPlayer::kNationality, gPlrFile.DRIVER_nationality.Get().c_str());
    const char* vehicle = gPlrFile.DRIVER_vehicle_file.Get().c_str();
    if (vehicle[0] != '\0')
    {
        record.SetText(NetPlayer::kVehicleFileName, PathFileName(vehicle));
        record.SetText(NetPlayer::kVehicleFile, vehicle);
        record.SetText(NetPlayer::kLiveryFileName, PathFileName(gPlrFile.GRAPHIC_player_livery.Get().c_str()));
    }
    // The name the player logged in to the online lobby with; empty without a login.
    if (const OnlineLobby* lobby = mParent->GetLobby(); lobby != nullptr && net.mLobbyLoggedIn)
        record.SetText(NetPlayer::kLobbyUserName, lobby->GetUserName());
    record.SetText(NetPlayer::kIdentity, InstallationIdentity().c_str());
}

NODEID NetCommImpl::GetMyNodeID() const
{
    return mpConnection != nullptr ? mpConnection->GetMyNodeID() : NODEID_UNKNOWN;
}

// Copies the clock, session and player limit out for other readers. If the block cannot be checked
// out, nothing changes and the next call tries again.
void NetCommImpl::PublishShared()
{
    NetCommShared* shared = mShared.CheckOut();
    if (shared == nullptr)
        return;
    shared->mGameClock = gVidMan.GetGameTime();
    shared->mSessionType = static_cast<uint8_t>(gGameState.mSession);
    if (gGameState.mSessionAdvance != 0)
    {
        shared->mSessionChange = 1;
        // Cleared once the change is written, so one advance is published once; a failed check-out
        // above leaves it pending.
        gGameState.mSessionAdvance = 0;
    }
    int32_t limit = gPlrFile.MULTI_max_multi_opponents.Get();
    const bool client = mParent != nullptr && !mParent->IsServer() && mParent->IsActive();
    // On an active client the joined session's limit replaces the player's own setting: with 20
    // set and a session of 12, 12 is published. A session without a positive limit leaves the
    // setting in force.
    if (client && mSessionDescription != nullptr && mSessionDescription->GetMaxNodes() > 0)
        limit = mSessionDescription->GetMaxNodes();
    shared->mMaxPlayers = limit;
    mShared.CheckIn();
}

} // namespace qorv
