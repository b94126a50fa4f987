/*
 * Turns lobby requests and events into bit-packed payloads and back. An encoder writes the 8-bit
 * id, then a walk function passes each field of that id to a LobbyFieldWriter; a decoder runs the
 * same walk with a LobbyFieldReader, so both directions share one field order and one set of
 * widths. Errors are not reported field by field: writer and reader remember them, and the caller
 * sees an empty payload or false at the end. The id must be handled before the walk, because the
 * walk switches on it.
 */
#include "app/lobby/LobbyMessages.h"

#include "framework/MemoryInBitBuffer.h"
#include "framework/MemoryOutBitBuffer.h"

#include <cstring>

namespace qorv
{

namespace
{

// Mask of the low bits: 6 gives 63. Full width is a separate case because shifting a 32-bit value
// by 32 is undefined.
uint32_t LobbyWidthMask(uint32_t bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

// Writes each field; a number is cut to its width, a text over 255 characters spoils the
// message.
class LobbyFieldWriter
{
public:
    explicit LobbyFieldWriter(uint32_t capacityBits) { m_bits.setCapacity(capacityBits); }

    static constexpr bool kReading = false;
    void Bits(uint32_t& value, uint32_t bits) { m_bits.writeBits(value & LobbyWidthMask(bits), bits); }
    // The length goes out in 8 bits, so 255 is the longest text it can describe. A longer one
    // writes nothing at all and marks the message, which makes Payload return empty.
    void Text(std::string& text)
    {
        if (text.size() > kLobbyMaxText)
        {
            m_spoiled = true;
            return;
        }
        m_bits.writeBits(static_cast<uint32_t>(text.size()), 8);
        // The cast to uint8_t stops a negative char from being sign-extended into bits above the 8
        // being written.
        for (const char c : text)
            m_bits.writeBits(static_cast<uint8_t>(c), 8);
    }
    // The write stands left of the || so that it runs even when the message is already spoiled,
    // and an earlier failure is never cleared by a later success.
    void Filter(ServerFilter& filter) { m_spoiled = !WriteServerFilter(filter, m_bits) || m_spoiled; }
    bool Failed() { return m_spoiled || m_bits.hasOverflow(); }
    std::vector<uint8_t> Payload()
    {
        if (Failed())
            return {};
        m_bits.flush();
        const auto* bytes = reinterpret_cast<const uint8_t*>(m_bits.getData());
        return std::vector<uint8_t>(bytes, bytes + m_bits.getPosition());
    }

    // Zeros over every bit written, for a message that held a password.
    void Wipe()
    {
        // Goes by capacity, not by the amount written: a 1024-bit writer gets 32 zero words.
        // Payload must have copied its bytes out before this runs.
        const uint32_t words = m_bits.getCapacityBits() / 32;
        m_bits.setPosition(0);
        for (uint32_t i = 0; i < words; ++i)
            m_bits.writeBits(0, 32);
        m_bits.flush();
    }

private:
    MemoryOutBitBuffer m_bits;
    bool m_spoiled = false;
};

// Reads each field; past the payload's end the reader overflows and every value reads 0.
class LobbyFieldReader
{
public:
    LobbyFieldReader(const uint8_t* payload, uint32_t size) { m_bits.setData(payload, size * 8); }

    static constexpr bool kReading = true;
    void Bits(uint32_t& value, uint32_t bits) { value = m_bits.readBits(bits); }
    void Text(std::string& text)
    {
        // A length that promises more than the payload holds ends the loop at the overflow, and
        // the text is then emptied, so a caller never sees a partial string.
        const uint32_t length = m_bits.readBits(8);
        text.clear();
        for (uint32_t i = 0; i < length && !m_bits.hasOverflow(); ++i)
            text.push_back(static_cast<char>(m_bits.readBits(8)));
        if (m_bits.hasOverflow())
            text.clear();
    }
    void Filter(ServerFilter& filter) { m_short = !ReadServerFilter(m_bits, filter) || m_short; }
    bool Failed() { return m_short || m_bits.hasOverflow(); }

private:
    MemoryInBitBuffer m_bits;
    bool m_short = false;
};

// The order and widths here are the wire format; a change alters both directions at once and
// breaks peers built with the old list. With the id the fixed part takes 182 bits, so a 1024-bit
// request leaves 842, or 105 characters for the two texts together.
template <class Io>
void WalkServerRecord(Io& io, LobbyServerRecord& r)
{
    io.Bits(r.mServerId, 32);
    io.Text(r.mName);
    io.Bits(r.mAddress, 32);
    io.Bits(r.mPort, 16);
    io.Text(r.mTrackName);
    io.Bits(r.mMaxPlayers, 6);
    io.Bits(r.mHostKind, 6);
    io.Bits(r.mReserved, 1);
    io.Bits(r.mVehicleClass, 2);
    io.Bits(r.mSessionType, 8);
    io.Bits(r.mQualifying, 1);
    io.Bits(r.mPractice2, 1);
    io.Bits(r.mRaceMinutes, 16);
    io.Bits(r.mRaceLaps, 16);
    io.Bits(r.mDifficulty, 2);
    io.Bits(r.mCockpitForced, 1);
    io.Bits(r.mTyreWear, 1);
    io.Bits(r.mFuelUse, 1);
    io.Bits(r.mMechanicalFailures, 1);
    io.Bits(r.mDamageMultiplier, 7);
    io.Bits(r.mFlagRules, 2);
    io.Bits(r.mConnectionType, 3);
    io.Bits(r.mWeather, 2);
    io.Bits(r.mPassword, 1);
}

// The switch relies on mId being set already: by the caller when writing, by the decoder's first
// read when reading. The fields are taken by non-const reference so that one list can serve both.
template <class Io>
void WalkRequest(Io& io, LobbyRequest& m)
{
    switch (m.mId)
    {
    case LOBBYREQ_KEY_ACK:
        io.Bits(m.mValue, 8);
        break;
    case LOBBYREQ_LOGIN_USER:
    case LOBBYREQ_CHANNEL_CHAT:
        io.Text(m.mText);
        break;
    case LOBBYREQ_PRIVATE_CHAT:
        io.Bits(m.mValue, 32);
        io.Text(m.mText);
        break;
    case LOBBYREQ_JOIN_CHANNEL:
        io.Bits(m.mValue, 32);
        break;
    case LOBBYREQ_SERVER_LIST:
        io.Filter(m.mFilter);
        break;
    case LOBBYREQ_ANNOUNCE:
        WalkServerRecord(io, m.mRecord);
        break;
    // Three length bytes and the id take 32 of the 1024 bits, leaving 124 characters for name,
    // password and e-mail together.
    case LOBBYREQ_REGISTER:
        io.Text(m.mText);
        io.Text(m.mPassword);
        io.Text(m.mEMail);
        break;
    case LOBBYREQ_STATUS:
        io.Text(m.mStatus.mTrackName);
        io.Bits(m.mStatus.mPlayerCount, 6);
        io.Bits(m.mStatus.mSessionType, 8);
        break;
    default: // the id alone
        break;
    }
}

template <class Io>
void WalkEvent(Io& io, LobbyEvent& m)
{
    switch (m.mId)
    {
    case LOBBYEVT_CHANNEL_CHAT:
    case LOBBYEVT_PRIVATE_CHAT:
    case LOBBYEVT_PLAYER_JOINED:
        io.Bits(m.mValue, 32);
        io.Text(m.mText);
        break;
    case LOBBYEVT_TEXT:
        io.Text(m.mText);
        break;
    case LOBBYEVT_PRIVATE_CHAT_FAILED:
    case LOBBYEVT_PLAYER_LEFT:
    case LOBBYEVT_CHANNEL_FULL:
    case LOBBYEVT_OWN_PLAYER_ID:
        io.Bits(m.mValue, 32);
        break;
    case LOBBYEVT_CHANNEL:
        io.Bits(m.mValue, 32);
        io.Text(m.mText);
        io.Text(m.mPassword);
        io.Bits(m.mFlag, 1);
        break;
    case LOBBYEVT_SERVER:
        WalkServerRecord(io, m.mRecord);
        break;
    case LOBBYEVT_SERVER_SESSION_KEY:
    case LOBBYEVT_PLAYER_SESSION_KEY:
        if (m.mId == LOBBYEVT_SERVER_SESSION_KEY)
            io.Bits(m.mValue, 32);
        // When reading, three bits can give at most 7, which is exactly the size of mKeys; the
        // second loop condition keeps the index inside the array for whatever count a caller has
        // set.
        io.Bits(m.mKeyCount, 3);
        for (uint32_t i = 0; i < m.mKeyCount && i < m.mKeys.size(); ++i)
            io.Bits(m.mKeys[i], 32);
        break;
    default: // the id alone
        break;
    }
}

// A channel chat spends 16 of its 2048 bits on id and length, leaving 254 characters; a private
// chat also carries a 32-bit player id, leaving 250.
uint32_t LobbyRequestCapacity(uint32_t id)
{
    return id == LOBBYREQ_CHANNEL_CHAT || id == LOBBYREQ_PRIVATE_CHAT ? kLobbyChatMessageBits : kLobbyMessageBits;
}

} // namespace

std::vector<uint8_t> EncodeLobbyRequest(const LobbyRequest& request)
{
    // The walk needs a modifiable object, so it runs on a copy and the caller's request stays as
    // it was.
    LobbyRequest copy = request;
    LobbyFieldWriter writer(LobbyRequestCapacity(copy.mId));
    writer.Bits(copy.mId, 8);
    WalkRequest(writer, copy);
    std::vector<uint8_t> payload = writer.Payload();
    // The copies of a registration's password go as soon as the payload holds it.
    explicit_bzero(copy.mPassword.data(), copy.mPassword.size());
    // Only after Payload has copied the bytes may the writer's buffer be overwritten.
    if (copy.mId == LOBBYREQ_REGISTER)
        writer.Wipe();
    return payload;
}

// The capacity comes to 2048 + 4096 = 6144 bits. A server record with two texts of 255 characters
// needs 182 + 4080 = 4262, so it fits.
std::vector<uint8_t> EncodeLobbyEvent(const LobbyEvent& event)
{
    LobbyEvent copy = event;
    // The server's side has no chat limit of the client's writers: a text of 255 characters
    // and a full record must fit.
    LobbyFieldWriter writer(kLobbyChatMessageBits + 2 * 8 * (kLobbyMaxText + 1));
    writer.Bits(copy.mId, 8);
    WalkEvent(writer, copy);
    return writer.Payload();
}

// The request is reset first, so nothing from an earlier message survives in fields this id does
// not read. On false it may hold partly decoded values and should not be used. Bits left over
// after the last field are not checked.
bool DecodeLobbyRequest(const uint8_t* payload, uint32_t size, LobbyRequest& request)
{
    request = LobbyRequest();
    LobbyFieldReader reader(payload, size);
    reader.Bits(request.mId, 8);
    WalkRequest(reader, request);
    return !reader.Failed();
}

bool DecodeLobbyEvent(const uint8_t* payload, uint32_t size, LobbyEvent& event)
{
    event = LobbyEvent();
    LobbyFieldReader reader(payload, size);
    reader.Bits(event.mId, 8);
    WalkEvent(reader, event);
    return !reader.Failed();
}

} // namespace qorv
