// One machine's player record: the 528 bytes of node data every node publishes through the
// transport and every node receives of all the others. Held as the bytes that travel
// (little-endian fields, texts terminated in fixed arrays) and read and written only through
// its field list; a received record is taken only whole.
#pragma once

#include "app/net/WireField.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qorv
{

enum NetPlayerType : uint32_t
{
    NETCOMM_PLAYER_NONE = 0, // a spectator, or a passenger without a driver
    NETCOMM_PLAYER_PASSENGER = 2,
    NETCOMM_PLAYER_PARTICIPANT = 3,
};

enum NetPlayerStatus : uint32_t
{
    NETPLAYER_STATUS_NOT_IN_CONTROL = 0,
    NETPLAYER_STATUS_TAKING_CONTROL = 1,
    NETPLAYER_STATUS_HANDING_OVER = 2,
    NETPLAYER_STATUS_IN_CONTROL = 3,
};

class NetPlayer
{
public:
    static constexpr size_t kSize = 528;
    // The slot and viewed slot of none.
    static constexpr int32_t kNoSlot = 255;

    enum Field : int32_t
    {
        kPlayerType,
        kPlayerStatus,
        kName,
        kNationality,
        kVehicleFileName,
        kLiveryFileName,
        kVehicleFile,
        kLobbyUserName,
        kIdentity,
        kSlot,
        kConnectionType,
        kViewedSlot,
        kReserved515,
        kReservedWord0,
        kReservedWord1,
        kReservedWord2,
        kReservedWord3,
        kFlags,
        kFieldCount,
    };
    static const WireField kFields[kFieldCount];

    // Flag bits.
    static constexpr uint8_t kFlagServer = 1; // the server's own record
    static constexpr uint8_t kFlagReady = 2;
    static constexpr uint8_t kFlagResync = 4; // must synchronise again between sessions

    NetPlayer() { Clear(); }
    // Type and status 0, the texts empty, slot and viewed slot none, connection type 0, byte 515
    // 255, the reserved words and the flags 0. The reserved bytes after the texts stay.
    void Clear();

    // A received record: exactly kSize bytes, else false with the record unchanged.
    bool Read(const uint8_t* bytes, size_t size);

    uint32_t GetPlayerType() const { return static_cast<uint32_t>(Get(kPlayerType)); }
    uint32_t GetPlayerStatus() const { return static_cast<uint32_t>(Get(kPlayerStatus)); }
    // 0..103 a race slot; anything else (a peer may send 104..254) drives no slot.
    int32_t GetSlot() const { return static_cast<int32_t>(Get(kSlot)); }
    int32_t GetViewedSlot() const { return static_cast<int32_t>(Get(kViewedSlot)); }
    int32_t GetConnectionType() const { return static_cast<int32_t>(Get(kConnectionType)); }
    uint8_t GetFlags() const { return mBytes[kFields[kFlags].offset]; }
    bool TestFlags(uint8_t mask) const { return (GetFlags() & mask) != 0; }
    // Ready, a participant and a race slot: the record that drives that slot.
    bool DrivesSlot() const;

    void SetPlayerType(uint32_t type) { Set(kPlayerType, type); }
    void SetPlayerStatus(uint32_t status) { Set(kPlayerStatus, status); }
    void SetSlot(int32_t slot) { Set(kSlot, slot); }
    void SetViewedSlot(int32_t slot) { Set(kViewedSlot, slot); }
    void SetConnectionType(int32_t type) { Set(kConnectionType, type); }
    void SetFlags(uint8_t flags) { Set(kFlags, flags); }

    int64_t Get(Field field) const { return ReadWireNumber(mBytes, kFields[field]); }
    void Set(Field field, int64_t value) { WriteWireNumber(mBytes, kFields[field], value); }
    // A text field as it reads, never past its array.
    std::string GetText(Field field) const { return ReadWireText(mBytes, kFields[field]); }
    // The same text as a view into the record, valid while the record is.
    std::string_view GetTextView(Field field) const { return ReadWireTextView(mBytes, kFields[field]); }
    void SetText(Field field, const char* text) { WriteWireText(mBytes, kFields[field], text); }

    uint8_t* Bytes() { return mBytes; }
    const uint8_t* Bytes() const { return mBytes; }

private:
    uint8_t mBytes[kSize] = {};
};

} // namespace qorv
