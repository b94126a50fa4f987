// The multiplayer layer's messages: every one is a game event cut to its 12-byte header and
// its payload (12 + size bytes, little-endian), read on receipt into the 852-byte event record
// with the sender's NODEID in its last word. The layer's own protocol is the class-4 types of
// kSysMessages; this file is the one place that writes and reads their payloads.
#pragma once

#include "app/slots/Event.h"
#include "engine/network/NodeId.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qorv
{

// One class-4 type of the layer: its payload sizes (minimum and maximum; the exact rule of a
// variable size is its reader's), the owner its sender writes and its send mode.
struct NetSysMessage
{
    int32_t type;
    int32_t minSize;
    int32_t maxSize;
    int32_t owner; // -1: the sender's slot
    int32_t sendMode;
};

extern const NetSysMessage kSysMessages[];
extern const size_t kSysMessageCount;
// The type's entry, or null for a class-4 type the layer leaves to the event queue.
const NetSysMessage* FindSysMessage(int32_t type);

// Chat texts are shorter than this.
constexpr int32_t CHAT_MSG_BUFSIZE = 160;
constexpr int32_t kMaxQualificationEntries = 104;

// A received body: what became of it.
enum class NetBodyResult
{
    Accepted, // out holds the event
    Ignored,  // nothing to do (a chat without text)
    Invalid,  // malformed: dropped and counted by the caller
};

// Reads a received body (12 + the size its header states, exactly) into out, whose last word
// becomes sender. A compressed location is expanded; an expanded one never travels and is
// invalid, as is a chat of 160 bytes or more, a payload past 836 bytes or a class that does
// not exist. Each invalid body adds one to dropped, when given.
NetBodyResult ReadMessageBody(const uint8_t* bytes, size_t size, NODEID sender, Event& out,
                              uint32_t* dropped = nullptr);
// The body of event as it travels: 12 + size bytes into out (which holds at least that many);
// the count written.
size_t WriteMessageBody(const Event& event, uint8_t* out);

// Fills the header of a class-4 message of the table (its size, owner and send mode) at time;
// owner is used where the table gives the sender's slot.
void SetSysMessage(Event& event, int32_t type, int32_t size, float time, int32_t owner = 0);

struct SyncNotice
{
    uint8_t mSessionType = 10;
    uint8_t mCount = 0;
    NODEID mOrder[kMaxQualificationEntries] = {};
};
// The order travels only in the race sessions and the overall result (6, 8, 9).
void MakeSyncNotify(Event& event, const SyncNotice& notice, float time);
bool ReadSyncNotify(const Event& event, SyncNotice& notice);

struct PlayerVerify
{
    int32_t mSlot = -1;
    float mBestTimes[104] = {};
};
void MakePlayerVerify(Event& event, const PlayerVerify& verify, float time);
bool ReadPlayerVerify(const Event& event, PlayerVerify& verify);

// At most 159 characters of text, without a terminator.
void MakeChat(Event& event, const char* text, float time);
// The text as its size gives it; false for a size of 0 or of 160 or more.
bool ReadChat(const Event& event, std::string& text);

struct KickNotice
{
    uint32_t mNode = 0;
    uint8_t mReason = 0;
};
void MakeKick(Event& event, const KickNotice& kick, float time);
bool ReadKick(const Event& event, KickNotice& kick);
// The English text of a kick reason (looked up in the dictionary before it is shown).
const char* KickReasonText(int32_t reason);

void MakeChecksumSeeds(Event& event, uint8_t first, uint8_t second, float time);
bool ReadChecksumSeeds(const Event& event, uint8_t& first, uint8_t& second);

struct FileAgreement
{
    uint16_t mFiller = 0;
    uint16_t mTrackGeometry = 0;
    int32_t mSpecialEffects = 0;
    int32_t mTrackDatabase = 0;
    uint16_t mGameDatabase = 0;
};
void MakeFileAgreement(Event& event, const FileAgreement& agreement, float time);
bool ReadFileAgreement(const Event& event, FileAgreement& agreement);

// Seconds held within -5..5, in quarter milliseconds.
void MakeLatencyReport(Event& event, float seconds, float time);
bool ReadLatencyReport(const Event& event, float& seconds);

struct DriverChange
{
    uint16_t mDriver = 0;
    int16_t mPlayerIndex = 0;
};
void MakeDriverChange(Event& event, const DriverChange& change, int32_t slot, float time);
bool ReadDriverChange(const Event& event, DriverChange& change);

struct PenaltySync
{
    uint8_t mHighestSlot = 0;
    uint8_t mPenalty[104] = {};
};
void MakePenaltySync(Event& event, const PenaltySync& penalties, float time);
bool ReadPenaltySync(const Event& event, PenaltySync& penalties);

struct BestTimes
{
    float mFirst[104] = {};
    float mSecond[104] = {};
};
void MakeBestTimes(Event& event, const BestTimes& times, float time);
bool ReadBestTimes(const Event& event, BestTimes& times);

} // namespace qorv
