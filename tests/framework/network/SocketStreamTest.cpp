/*
 * Runs socket streams over real TCP connections on the loopback address. The fixture opens a
 * listener before each test; most tests then get a connected client and server from Connect, send
 * from one end and observe the other. Streams do not block on reads, so a test waits for the
 * handle to become readable before it expects data or an end. Replacing the server's pointer with
 * an empty one closes that end.
 */
#include "NetworkTestSupport.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using nettest::kWaitMs;
using nettest::Loopback;
using nettest::SocketManagerTest;
using nettest::WaitReadable;
using qorv::SafePointer;
using qorv::network::SocketStream;
using qorv::network::SocketStreamListener;

namespace
{

// Takes the low byte of (i * 7919) >> 3, so neighbouring bytes differ and lost or shifted data
// shows in a comparison. Byte 1 is 989 & 255 = 221, byte 2 is 1979 & 255 = 187. The sequence
// repeats every 2048 bytes.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 7919) >> 3);
    return bytes;
}

// Reads until count bytes came or the wait ran out.
std::vector<uint8_t> ReadAll(SocketStream& stream, platform::SocketHandle handle, size_t count)
{
    std::vector<uint8_t> bytes(count);
    size_t got = 0;
    // kWaitMs bounds each wait, not the whole read, so a slow but steady sender is not cut off.
    while (got < count && WaitReadable(handle))
    {
        // Asks only for what is still missing, so bytes beyond count stay in the stream for the
        // caller's next read.
        const uint64_t read = stream.read(bytes.data() + got, count - got);
        // Zero bytes alone do not mean the end. The check on isAtEnd is needed because a closed
        // connection stays readable and the loop would spin.
        if (read == 0 && stream.isAtEnd())
            break;
        got += read;
    }
    bytes.resize(got);
    return bytes;
}

} // namespace

class SocketStreamTest : public SocketManagerTest
{
protected:
    void SetUp() override
    {
        // LoopbackListener also fills in port, which the tests connect to. It reports a bad
        // listener without stopping, hence the assertion that follows.
        listener = LoopbackListener(port);
        ASSERT_TRUE(listener.isValid());
    }

    // The stream must be a valid Win32 one, since the result of the cast is dereferenced
    // unchecked.
    platform::SocketHandle Handle(const SafePointer<SocketStream>& stream)
    {
        return AsWin32(stream)->getSocketHandle();
    }

    uint16_t port = 0;
    SafePointer<SocketStreamListener> listener;
};

TEST_F(SocketStreamTest, ConnectIsPolledUntilTheListenerAcceptsIt)
{
    EXPECT_FALSE(listener->accept().isValid());

    const SafePointer<SocketStream> client = sockets->createSocketStream();
    ASSERT_TRUE(client.isValid());
    // The first call only starts the connection and returns false; later calls ask whether it is
    // done.
    EXPECT_FALSE(client->connect(Loopback(port)));
    // Shared by the connect loop and the accept loop. Their waits last at most 100 ms each, so the
    // deadline is checked often.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!client->connect(Loopback(port)))
    {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        platform::WaitForSocket(Handle(client), platform::SocketWait::Writable, 100);
    }
    // Connected for good: asking again is still true.
    EXPECT_TRUE(client->connect(Loopback(port)));

    SafePointer<SocketStream> server;
    while (!(server = listener->accept()).isValid())
    {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        platform::WaitForSocket(AsWin32(listener)->getSocketHandle(), platform::SocketWait::Readable, 100);
    }
    const uint16_t clientPort = AsWin32(client)->getLocalPort();
    std::string peer;
    ASSERT_TRUE(sockets->addressToString(AsWin32(server)->getAddress(), peer));
    EXPECT_EQ("127.0.0.1:" + std::to_string(clientPort), peer);
    EXPECT_EQ(0x7F000001u, server->getRemoteAddressValue());
    EXPECT_EQ(0x7F000001u, client->getRemoteAddressValue());
    // Being connected does not set the client's own getAddress, while the accepted stream's gives
    // its peer.
    EXPECT_FALSE(AsWin32(client)->getAddress().isSet());

    // The accepted stream is non-blocking like its listener: with nothing sent, a read
    // returns at once.
    char byte;
    EXPECT_EQ(0u, server->read(&byte, 1));
    EXPECT_FALSE(server->isAtEnd());
    EXPECT_FALSE(listener->accept().isValid());
}

TEST_F(SocketStreamTest, AWriteSendsEveryByteWhileThePeerReads)
{
    SafePointer<SocketStream> client;
    SafePointer<SocketStream> server;
    ASSERT_NO_FATAL_FAILURE(Connect(listener, port, client, server));

    // Far more than the system's buffers take at once.
    const std::vector<uint8_t> sent = Pattern(8 * 1024 * 1024);
    std::vector<uint8_t> received;
    const platform::SocketHandle serverHandle = Handle(server);
    // Reading needs its own thread: write does not return until it has sent everything or given
    // up, and with nobody reading the buffers would fill. The lambda writes to received by
    // reference, so join must come before the comparison.
    std::thread reader([&] { received = ReadAll(*server.get(), serverHandle, sent.size()); });
    const uint64_t written = client->write(sent.data(), sent.size());
    reader.join();
    EXPECT_EQ(sent.size(), written);
    EXPECT_FALSE(client->isAtEnd());
    EXPECT_TRUE(received == sent) << received.size() << " bytes received";
}

TEST_F(SocketStreamTest, AWriteToAPeerThatNeverReadsGivesUpAndDisconnects)
{
    SafePointer<SocketStream> client;
    SafePointer<SocketStream> server;
    ASSERT_NO_FATAL_FAILURE(Connect(listener, port, client, server));
    AsWin32(client)->setSendTimeout(50);

    // More than the system's buffers on both sides hold.
    const std::vector<uint8_t> sent(32 * 1024 * 1024, 0x5A);
    const uint64_t written = client->write(sent.data(), sent.size());
    // The buffers take a first part, then the send times out. The caller gets the partial count,
    // and the stream counts as ended because the rest was not sent.
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, sent.size());
    EXPECT_TRUE(client->isAtEnd());
}

TEST_F(SocketStreamTest, SkipDiscardsWhatArrivedAndFailsWhenThatIsNotEnough)
{
    SafePointer<SocketStream> client;
    SafePointer<SocketStream> server;
    ASSERT_NO_FATAL_FAILURE(Connect(listener, port, client, server));
    EXPECT_TRUE(client->skip(0));

    const std::vector<uint8_t> first = Pattern(600);
    ASSERT_EQ(600u, server->write(first.data(), first.size()));
    ASSERT_TRUE(WaitReadable(Handle(client)));
    // Only 600 bytes were sent, so skipping 1000 fails at once instead of waiting for more, and
    // the connection stays usable.
    EXPECT_FALSE(client->skip(1000));
    EXPECT_FALSE(client->isAtEnd());

    ASSERT_EQ(700u, server->write(first.data(), 600) + server->write(std::string(100, 'x')));
    EXPECT_EQ(first, ReadAll(*client.get(), Handle(client), 600));
    EXPECT_TRUE(client->skip(100));
}

TEST_F(SocketStreamTest, APeerThatClosesEndsTheStream)
{
    SafePointer<SocketStream> client;
    SafePointer<SocketStream> server;
    ASSERT_NO_FATAL_FAILURE(Connect(listener, port, client, server));
    ASSERT_EQ(5u, server->write(std::string("bye!!")));
    server = SafePointer<SocketStream>();

    // What was sent before the close still arrives, then the end.
    EXPECT_EQ(std::vector<uint8_t>({'b', 'y', 'e', '!', '!'}), ReadAll(*client.get(), Handle(client), 5));
    // All five bytes are read, but the stream learns of the close only from a further read that
    // returns nothing.
    EXPECT_FALSE(client->isAtEnd());
    ASSERT_TRUE(WaitReadable(Handle(client)));
    char buffer[8];
    EXPECT_EQ(0u, client->read(buffer, sizeof(buffer)));
    EXPECT_TRUE(client->isAtEnd());
}

TEST_F(SocketStreamTest, APeerThatResetsEndsTheStreamWithoutAReport)
{
    SafePointer<SocketStream> client;
    SafePointer<SocketStream> server;
    ASSERT_NO_FATAL_FAILURE(Connect(listener, port, client, server));
    // Closing with unread data resets the connection.
    ASSERT_EQ(4u, client->write(std::string("lost")));
    // The data must have arrived before the server goes; otherwise there may be nothing unread to
    // cause the reset.
    ASSERT_TRUE(WaitReadable(Handle(server)));
    server = SafePointer<SocketStream>();

    ASSERT_TRUE(WaitReadable(Handle(client)));
    char buffer[8];
    EXPECT_EQ(0u, client->read(buffer, sizeof(buffer)));
    EXPECT_TRUE(client->isAtEnd());
    // A read after the end must give the same answer again.
    EXPECT_EQ(0u, client->read(buffer, sizeof(buffer)));
    EXPECT_TRUE(client->isAtEnd());
}

TEST_F(SocketStreamTest, AStreamHasNoPosition)
{
    const SafePointer<SocketStream> stream = sockets->createSocketStream();
    // Made before getPosition so that it catches the box the call raises; the call still returns
    // 0.
    test::BoxProbe probe;
    EXPECT_EQ(0u, stream->getPosition());
    EXPECT_EQ(test::AssertBoxText("Sorry, not supported!"), probe.LastText());
    EXPECT_EQ("Break", probe.Boxes()[0].caption);
}
