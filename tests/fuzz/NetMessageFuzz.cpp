// Fuzz target for what a peer sends the multiplayer layer: any bytes as one received message
// body (12 + size bytes) read into the 852-byte event record, then every payload reader of the
// layer's own types over the event. A body is refused unless its size is what its header
// states; an accepted one writes back as the same bytes (a location compressed again), and no
// reader reads past the payload or gives a chat of 160 characters or more.
//
// The app tests include this file and run it over tests/fuzz/seeds/netmessages and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
// tests/fuzz/EventFuzz.cpp stays the entry of the event dispatcher.
#include "app/net/NetCommMessages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qorv::Event event;
    const qorv::NetBodyResult result = qorv::ReadMessageBody(data, size, 5, event);
    if (result != qorv::NetBodyResult::Accepted)
        return 0;
    if (static_cast<size_t>(event.GetSize()) + qorv::Event::kHeaderSize > qorv::Event::kSize - 4 || event.mNode != 5)
        std::abort();
    uint8_t body[qorv::Event::kHeaderSize + qorv::Event::kMaxPayload];
    if (event.IsExpandedZipLoc())
        event.CompressZipLoc();
    const size_t written = qorv::WriteMessageBody(event, body);
    if (written != size || std::memcmp(body, data, qorv::Event::kHeaderSize) != 0)
        std::abort();
    if (event.GetClass() != qorv::ECLASS_LOC && std::memcmp(body, data, size) != 0)
        std::abort();

    qorv::SyncNotice notice;
    qorv::ReadSyncNotify(event, notice);
    qorv::PlayerVerify verify;
    qorv::ReadPlayerVerify(event, verify);
    std::string text;
    if (qorv::ReadChat(event, text) && (text.empty() || text.size() >= qorv::CHAT_MSG_BUFSIZE))
        std::abort();
    qorv::KickNotice kick;
    if (qorv::ReadKick(event, kick))
        qorv::KickReasonText(kick.mReason);
    uint8_t first = 0;
    uint8_t second = 0;
    qorv::ReadChecksumSeeds(event, first, second);
    qorv::FileAgreement agreement;
    qorv::ReadFileAgreement(event, agreement);
    float seconds = 0.0f;
    if (qorv::ReadLatencyReport(event, seconds) && !(seconds >= -8.2f && seconds <= 8.2f))
        std::abort();
    qorv::DriverChange change;
    qorv::ReadDriverChange(event, change);
    qorv::PenaltySync penalties;
    if (qorv::ReadPenaltySync(event, penalties) && penalties.mHighestSlot > 103)
        std::abort();
    qorv::BestTimes times;
    qorv::ReadBestTimes(event, times);
    return 0;
}
