// Fuzz target for the clock sync answer's data as a client takes it: the first 4 bytes are
// the server's time (any float), the rest the answer's data of 0 to 254 bytes. The transport's
// record keeps it whole or not at all, and the layer's client reads a session from it only at
// 2 bytes; the clock is jumped or left with a residual of at most 1 s, never a non-finite one.
// A session the data names other than the current one is taken as the current one here: the
// session flow's change is not this entry's.
//
// The app tests include this file and run it over tests/fuzz/seeds/netsyncanswer and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/render/VidMan.h"
#include "engine/network/SyncRecord.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    float serverTime = 0.0f;
    std::memcpy(&serverTime, data, 4);
    const uint8_t* answer = data + 4;
    const int32_t length = static_cast<int32_t>(size - 4);

    SyncRecord record;
    const uint32_t request = record.StartRequest(10.0);
    if (!record.AcceptAnswer(request, serverTime, answer, length, 10.1))
        return 0;
    double time = 0.0;
    uint8_t kept[SyncRecord::kMaxData];
    int32_t keptLength = -1;
    if (!record.TakeResult(10.1, time, kept, keptLength))
        std::abort();
    if (length >= 1 && length <= SyncRecord::kMaxData)
    {
        if (keptLength != length || std::memcmp(kept, answer, static_cast<size_t>(length)) != 0)
            std::abort();
    }
    else if (keptLength != 0)
    {
        std::abort();
    }
    if (keptLength == qorv::NetCommImpl::kSyncDataSize && kept[0] < qorv::GSESS_MAXIMUM)
        kept[0] = static_cast<uint8_t>(qorv::gGameState.mSession);

    static qorv::NetComm net;
    net.SetMode(qorv::NETCOMM_MODE_CLIENT);
    qorv::NetCommImpl& impl = net.Impl();
    const double before = qorv::gVidMan.GetGameTime();
    impl.mPendingClockCorrection = 0.0;
    impl.ApplySyncAnswer(static_cast<float>(time), keptLength > 0 ? kept : nullptr, keptLength);
    if (!std::isfinite(impl.mPendingClockCorrection) || std::fabs(impl.mPendingClockCorrection) > 1.0)
        std::abort();
    qorv::gVidMan.SetGameTime(static_cast<float>(before));
    impl.mResyncRequested = false;
    net.SetMode(qorv::NETCOMM_MODE_NONE);
    return 0;
}
