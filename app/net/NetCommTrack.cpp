// The server's word on the track and the start order: track open and close, the sync notice
// with the qualification order, the client's short countdown before it drives after the track
// opens, and the client's taking over of the order.
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/net/NetCommMessages.h"
#include "app/player/PlayerFile.h"
#include "app/race/Score.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/Slot.h"
#include "engine/network/Connection.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <vector>

namespace qorv
{

namespace
{

// A client drives this long of frame time (each frame 0.01 to 0.5 s) after the server opened.
constexpr float kTrackOpenDelay = 5.0f;

// One participant while the order is built. A slot or place of -1 means none; a participant that
// is not ready keeps both at -1 yet still takes a position in the list.
struct QualificationEntry
{
    int32_t slot = -1;
    NODEID node = NODEID_UNKNOWN;
    int32_t place = -1;
};

} // namespace

// On the server the notice goes out and the track state changes at once. On a client, opening
// starts a countdown that AdvanceTrackOpening runs down before it sets mTrackOpen, while closing
// takes effect immediately. A repeated open on a client restarts the 5 s.
void NetComm::SetTrackOpen(bool open)
{
    NetCommImpl& impl = *mImpl;
    if (IsServer())
    {
        if (open)
            impl.SendTrackOpen();
        else
            impl.SendTrackClose();
        return;
    }
    if (open)
    {
        impl.mTrackOpenCountdown = kTrackOpenDelay;
    }
    else
    {
        impl.mTrackOpenCountdown = -1.0f;
        impl.mTrackOpen = 0;
    }
}

bool NetComm::IsTrackOpen() const
{
    return mImpl->mTrackOpen != 0;
}

void NetCommImpl::SendTrackOpen()
{
    SendTrackNotice(ETYPE_TRACK_OPEN);
    // Set whether or not the notice could be sent, so a server without a connection still opens
    // its own track.
    mTrackOpen = 1;
    TRACE_LINE_OUTSIDE_SESSION(1, "*** Opening %s", gPlrFile.SCENE_file.Get().c_str());
}

void NetCommImpl::SendTrackClose()
{
    SendTrackNotice(ETYPE_TRACK_CLOSE);
    mTrackOpen = 0;
    TRACE_LINE_OUTSIDE_SESSION(1, "*** Closing track");
}

void NetCommImpl::SendTrackNotice(int32_t type)
{
    Event event;
    SetSysMessage(event, type, 0, NetCommImpl::NetClock());
    const bool sent = mParent != nullptr && mParent->SendEvent(event, NET_RELIABILITY_RELAYED, NODEID_UNKNOWN, -1);
    // Without a connection there is no one to tell.
    DIALOG_ASSERT_TEXT(sent || mpConnection == nullptr, "Couldn't send track open notification");
}

void NetCommImpl::AdvanceTrackOpening(float frameTime)
{
    if ((mParent != nullptr && mParent->IsServer()) || mTrackOpenCountdown < 0.0f)
        return;
    // The countdown equals its start value on the first pass only, since each pass takes off at
    // least 0.01, so at most one sync request goes out per countdown.
    if (mTrackOpenCountdown == kTrackOpenDelay && !mNextTrackPending && mpConnection != nullptr)
        mpConnection->SendSyncRequest();
    TRACE_LINE_OUTSIDE_SESSION(2, "Applying frame time %.3f toward opening track (%.3f)", static_cast<double>(frameTime),
                   static_cast<double>(mTrackOpenCountdown));
    // The clamp lets a frame time of 0 still make progress and keeps one long stall from using up
    // the delay: a 3 s frame counts as 0.5 s, so opening takes at least 10 calls.
    mTrackOpenCountdown -= std::clamp(frameTime, 0.01f, 0.5f);
    if (mTrackOpenCountdown <= 0.0f)
    {
        mTrackOpen = 1;
        mTrackOpenCountdown = -1.0f;
    }
}

void NetCommImpl::SendSyncNotify(NODEID destination)
{
    // Stamps a copy, so the session type is the one at the moment of sending and the stored notice
    // stays unchanged.
    SyncNotice notice = mSyncNotice;
    notice.mSessionType = static_cast<uint8_t>(gGameState.mSession);
    Event event;
    MakeSyncNotify(event, notice, NetCommImpl::NetClock());
    if (event.GetSize() == 1)
        TRACE_LINE_OUTSIDE_SESSION(2, "Sending sync notification with 0 qual positions stated");
    if (mParent != nullptr)
        mParent->SendEvent(event, NET_RELIABILITY_RELAYED, destination, -1);
}

// Lists the participants, sorts them by start place and writes the result twice: as node IDs into
// the notice that SendSyncNotify sends, and as qualifying places into the local slots.
void NetCommImpl::BuildQualificationOrder()
{
    std::vector<QualificationEntry> entries;
    entries.reserve(static_cast<size_t>(kMaxQualificationEntries));
    for (int32_t i = 0; i < mNumPlayers && i < kMaxPlayers; ++i)
    {
        const NetPlayer& player = mPlayers[i];
        if (player.GetPlayerType() != NETCOMM_PLAYER_PARTICIPANT)
            continue;
        QualificationEntry entry;
        entry.node = mPlayerNodeInfo[i].mNodeID;
        const int32_t slot = player.GetSlot();
        if ((player.GetFlags() & NetPlayer::kFlagReady) != 0 && slot >= 0 && slot < kMaxRaceVehicles)
        {
            entry.slot = slot;
            const int32_t place = gSlots[slot].PScore()->mStartPlace;
            entry.place = place >= 1 ? place : -1;
        }
        entries.push_back(entry);
        if (static_cast<int32_t>(entries.size()) == kMaxQualificationEntries)
            break;
    }
    // Placed entries come first by place, then the rest by slot, where the -1 of a participant
    // that is not ready sorts ahead of real slots. Place 3, no place in slot 7, place 1 and not
    // ready thus become place 1, place 3, not ready, slot 7. Ties keep the player-table order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QualificationEntry& a, const QualificationEntry& b)
                     {
                         if ((a.place >= 0) != (b.place >= 0))
                             return a.place >= 0;
                         if (a.place >= 0)
                             return a.place < b.place;
                         return a.slot < b.slot;
                     });
    Slot::GiveStartPlacesByID(kMaxRaceVehicles - 1);
    int32_t place = 1;
    for (const QualificationEntry& entry : entries)
    {
        mSyncNotice.mOrder[place - 1] = entry.node;
        if (entry.slot >= 0)
            gSlots[entry.slot].PScore()->SetQualifyingPlace(place);
        ++place;
    }
    mSyncNotice.mCount = static_cast<uint8_t>(entries.size());
}

// Gives each listed node's slot its position in the notice as qualifying place, passing over nodes
// that have no slot here. If the list is not empty and this machine's own node was not matched,
// its car goes to the back.
void NetCommImpl::ApplyQualificationOrder()
{
    const NODEID self = GetMyNodeID();
    bool found = false;
    // Bounds the index into mOrder whatever count the notice states.
    const int32_t count = std::min<int32_t>(mSyncNotice.mCount, kMaxQualificationEntries);
    for (int32_t p = 0; p < count; ++p)
    {
        for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
        {
            TRACE_LINE_OUTSIDE_SESSION(1, "       comparing NODEIDs (nodemap[%d]=%d,pos[%d]=%d)", slot, mSlotNodes[slot], p,
                       mSyncNotice.mOrder[p]);
            if (mSlotNodes[slot] != mSyncNotice.mOrder[p])
                continue;
            gSlots[slot].PScore()->SetQualifyingPlace(p + 1);
            // An unknown own ID must not match an unknown entry in the list.
            const bool own = self != NODEID_UNKNOWN && mSyncNotice.mOrder[p] == self;
            found = found || own;
            TRACE_LINE_OUTSIDE_SESSION(1, "--Set slot %d to place %d %s", slot, p + 1, own ? "(local)" : "");
            break;
        }
    }
    if (found)
        return;
    TRACE_LINE_OUTSIDE_SESSION(1, "Qualification not set by the server in latest SYNC. ");
    // No order yet (the notices carry one in the race sessions and the overall result only):
    // the places stay as the session change set them.
    if (count == 0)
        return;
    // Not in the server's list: this car starts behind every listed one.
    const int32_t back = std::min(count + 1, kMaxRaceVehicles);
    // With 12 listed nodes back is 13; the cap keeps it from passing the number of race slots.
    Score& score = *gSlots[gDynMan.GetPlayerSlotID()].PScore();
    score.SetPlace(back, true);
    score.StoreStartPlace();
    TRACE_LINE_OUTSIDE_SESSION(1, "!!!!!  Could not find self in server's qualification view, setting at back + slotID (%d)", back);
}

} // namespace qorv
