// Fuzz target for the splitting of received "Accumulated Msg Pack" bodies: any bytes are split
// up to their first bad entry and no further, never read past their end; the application
// messages delivered pack back to the very entries they came from, each system message and a
// bad entry count one malformed drop, and every message taken from the pool returns to it. The
// same bytes arrive once more as the body of a pack message through the dispatch of received
// messages.
//
// The engine's network tests include this file and run it over tests/fuzz/seeds/accumulator and
// fixed mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer (with
// tests/support/LoopbackConnection.cpp and RecordingResponse.cpp, and the network, utility,
// framework and platform libraries).
#include "engine/network/Message.h"
#include "engine/network/MessageAccumulator.h"
#include "support/LoopbackConnection.h"
#include "support/RecordingResponse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// What a split of the pack must give, walked entry by entry on its own.
struct Expected
{
    std::vector<uint8_t> applicationEntries;
    uint32_t malformed = 0;
    bool whole = true;
};

Expected Walk(const uint8_t* pack, int32_t length)
{
    Expected expected;
    int32_t offset = 0;
    while (offset < length)
    {
        const int32_t left = length - offset;
        const uint8_t* entry = pack + offset;
        if (left < 6 || entry[0] != 4 || left < 6 + entry[5])
        {
            expected.whole = false;
            break;
        }
        Message header;
        header.UnpackHeader(entry + 1, 4);
        const bool system = header.GetMessageClass() == MSG_CLASS_SYSTEM;
        if (system && header.GetType() == SYSMSG_ACCUMULATED_PACK)
        {
            expected.whole = false;
            break;
        }
        const int32_t size = 6 + entry[5];
        if (system)
            ++expected.malformed;
        else
            expected.applicationEntries.insert(expected.applicationEntries.end(), entry, entry + size);
        offset += size;
    }
    expected.malformed += expected.whole ? 0 : 1;
    return expected;
}

// The application messages delivered, packed again.
std::vector<uint8_t> Delivered(test::LoopbackConnection& impl, NODEID sender)
{
    std::vector<uint8_t> entries;
    Message message;
    while (impl.TakeReceivedMessage(message))
    {
        if (message.GetSender() != sender || message.GetBodySize() > 255)
            std::abort();
        entries.push_back(4);
        entries.insert(entries.end(), message.GetHeader().GetBytes(), message.GetHeader().GetBytes() + 4);
        entries.push_back(static_cast<uint8_t>(message.GetBodySize()));
        entries.insert(entries.end(), message.GetBodyData(), message.GetBodyData() + message.GetBodySize());
    }
    return entries;
}

void TrySplit(const uint8_t* pack, int32_t length)
{
    test::RecordingResponse response;
    test::LoopbackConnection impl(test::LoopbackDescription(response));
    MessageAccumulator accumulator;
    accumulator.SetParent(&impl);
    const Expected expected = Walk(pack, length);
    if (accumulator.Split(pack, length, 3) != expected.whole)
        std::abort();
    if (Delivered(impl, 3) != expected.applicationEntries ||
        impl.GetDropCounters().Get(DropReason::Malformed) != expected.malformed ||
        impl.GetDropCounters().Total() != expected.malformed || impl.FreeMessages() != impl.MessagesMade())
        std::abort();
}

// The pack as the receive path hands it in: a system message of type 13 from a node.
void TryDispatch(const uint8_t* pack, int32_t length)
{
    test::RecordingResponse response;
    test::LoopbackConnection impl(test::LoopbackDescription(response));
    Message* message = impl.CheckOutMessage();
    message->SetSystemHeader(SYSMSG_ACCUMULATED_PACK);
    message->SetBody(pack, length);
    message->SetSender(8);
    impl.DispatchIncoming(message);
    const Expected expected = Walk(pack, length);
    if (Delivered(impl, 8) != expected.applicationEntries ||
        impl.GetDropCounters().Get(DropReason::Malformed) != expected.malformed ||
        impl.FreeMessages() != impl.MessagesMade())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A received pack is one packet's body at most; longer inputs are cut there.
    const auto length = static_cast<int32_t>(size > 1528 ? 1528 : size);
    // An exact copy on the heap, so that a read past the pack shows under the sanitizer.
    const std::unique_ptr<uint8_t[]> pack(new uint8_t[static_cast<size_t>(length)]);
    if (length > 0)
        std::memcpy(pack.get(), data, static_cast<size_t>(length));
    TrySplit(pack.get(), length);
    TryDispatch(pack.get(), length);
    return 0;
}
