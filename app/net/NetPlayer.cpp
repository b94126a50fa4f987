#include "app/net/NetPlayer.h"

#include "app/slots/SlotLimits.h"

#include <cstring>

namespace qorv
{

const WireField NetPlayer::kFields[kFieldCount] = {
    {0, 4, WireKind::U32},     // player type
    {4, 4, WireKind::U32},     // player status
    {8, 32, WireKind::Text},   // name
    {40, 24, WireKind::Text},  // nationality
    {64, 32, WireKind::Text},  // vehicle file name, without its folder
    {96, 32, WireKind::Text},  // livery file name, without its folder
    {128, 256, WireKind::Text}, // vehicle file as the profile holds it
    {384, 64, WireKind::Text}, // online lobby user name
    {448, 8, WireKind::Text},  // identity of the installation
    {512, 1, WireKind::U8},    // slot
    {513, 1, WireKind::U8},    // connection type
    {514, 1, WireKind::U8},    // viewed slot
    {515, 1, WireKind::U8},    // reserved, 255
    {516, 2, WireKind::U16},   // four reserved words
    {518, 2, WireKind::U16},
    {520, 2, WireKind::U16},
    {522, 2, WireKind::U16},
    {524, 1, WireKind::U8}, // flags
};

void NetPlayer::Clear()
{
    Set(kPlayerType, NETCOMM_PLAYER_NONE);
    Set(kPlayerStatus, NETPLAYER_STATUS_NOT_IN_CONTROL);
    for (Field text : {kName, kNationality, kVehicleFileName, kLiveryFileName, kVehicleFile, kLobbyUserName})
        mBytes[kFields[text].offset] = 0;
    Set(kSlot, kNoSlot);
    Set(kConnectionType, 0);
    Set(kViewedSlot, kNoSlot);
    Set(kReserved515, 255);
    for (Field word : {kReservedWord0, kReservedWord1, kReservedWord2, kReservedWord3})
        Set(word, 0);
    Set(kFlags, 0);
}

bool NetPlayer::Read(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr || size != kSize)
        return false;
    std::memcpy(mBytes, bytes, kSize);
    return true;
}

bool NetPlayer::DrivesSlot() const
{
    const int32_t slot = GetSlot();
    return TestFlags(kFlagReady) && GetPlayerType() == NETCOMM_PLAYER_PARTICIPANT && slot >= 0 &&
           slot < kMaxRaceVehicles;
}

} // namespace qorv
