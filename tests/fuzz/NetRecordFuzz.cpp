// Fuzz target for the records a peer publishes: any bytes of a player record's size are read as
// one, and stored in the player table as the node data of a node; any bytes of the session
// settings' size are read as them and taken into the profile as a client takes the host's
// rules. Every text reads within its array, a slot past the race slots drives none, and the
// host's scene and game database are taken only as plain names of this machine's files. Any
// other size is refused by both readers.
//
// The app tests include this file and run it over tests/fuzz/seeds/netrecords and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/net/NetPlayer.h"
#include "app/net/NetSessionInfo.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "platform/DataPath.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

void CheckTexts(const uint8_t* bytes, const qorv::WireField* fields, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (fields[i].kind == qorv::WireKind::Text && qorv::ReadWireText(bytes, fields[i]).size() > fields[i].size)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qorv::NetPlayer player;
    qorv::NetSessionInfo info;
    if (size != qorv::NetPlayer::kSize && player.Read(data, size))
        std::abort();
    if (size != qorv::NetSessionInfo::kSize && info.Read(data, size))
        std::abort();
    if (player.Read(data, size))
    {
        CheckTexts(player.Bytes(), qorv::NetPlayer::kFields, qorv::NetPlayer::kFieldCount);
        if (player.DrivesSlot() && (player.GetSlot() < 0 || player.GetSlot() > 103))
            std::abort();
        qorv::NetComm net;
        net.SetMode(qorv::NETCOMM_MODE_CLIENT);
        qorv::NetCommImpl& impl = net.Impl();
        impl.mResponse.SetParent(&impl);
        impl.PublishShared();
        impl.mResponse.OnGetNodeData(0, 9, 1, 0, data, static_cast<int32_t>(size));
        for (int32_t slot = 0; slot < qorv::kMaxRaceVehicles; ++slot)
            if (impl.mSlotNodes[slot] != NODEID_UNKNOWN && slot != player.GetSlot())
                std::abort();
    }
    if (info.Read(data, size))
    {
        CheckTexts(info.Bytes(), qorv::NetSessionInfo::kFields, qorv::NetSessionInfo::kFieldCount);
        static std::string track = "Eastmoor.trk";
        if (qorv::gSceneList.NumScenes() == 0)
            qorv::gSceneList.AddScene(track.data());
        const std::string before = qorv::gPlrFile.GAMEOPT_gdb.Get().c_str();
        info.ApplyToPlayerFile();
        const std::string after = qorv::gPlrFile.GAMEOPT_gdb.Get().c_str();
        if (after != before && !platform::IsBareFileName(after))
            std::abort();
    }
    return 0;
}
