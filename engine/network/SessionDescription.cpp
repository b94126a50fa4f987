/*
 * Converts a session's description to and from packed bytes in two layers. The base class handles
 * 41 fixed bytes plus the application data, and the transport class puts 6 bytes of port and
 * address behind them. Each layer has one visitor function for both directions, so packing and
 * unpacking share a field order. Holds checks a received body before either Unpack reads it, which
 * is why a refused body changes nothing.
 */
#include "engine/network/SessionDescription.h"

#include "engine/util/RecordFields.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <cstring>

// The base form's fields in their packed order, for the writer and the reader alike.
template <class Description, class Visitor> void VisitBaseFields(Description& d, Visitor& v)
{
    // The class names this template as a friend at global scope; inside the unnamed namespace it
    // would be a different template without access.
    v.Float(d.mRequestTime);
    v.Text(d.mSessionName, SessionDescription::kNameSize);
    v.Byte(d.mStatus);
    v.Byte(d.mExtra[0]);
    v.Byte(d.mExtra[1]);
    v.Byte(d.mMaxNodes);
    // The length must come before the data: when reading, this step sets the mAppDataSize that the
    // next one uses. One byte holds at most 255, the size of mAppData.
    v.Byte(d.mAppDataSize);
    v.Bytes(d.mAppData, d.mAppDataSize);
}

// The transport form's further fields, behind the base form.
template <class Description, class Visitor> void VisitAddressFields(Description& d, Visitor& v)
{
    v.Bytes(d.mPort, sizeof d.mPort);
    v.Bytes(d.mAddress, sizeof d.mAddress);
}

namespace
{

// Where the application data's size lies in the packed form.
constexpr int32_t kAppDataSizeOffset = 40;

} // namespace

SessionDescription::SessionDescription()
{
    // A virtual call in a constructor runs this class's own Reset, so a derived class starts from
    // its member initializers.
    Reset();
}

void SessionDescription::Reset()
{
    mRequestTime = 0.0f;
    std::memset(mSessionName, 0, sizeof mSessionName);
    mStatus = 1;
    mExtra[0] = 0;
    mExtra[1] = 0;
    mMaxNodes = 0;
    mAppDataSize = 0;
}

int32_t SessionDescription::GetPackedSize() const
{
    return kSessionDescriptionBaseSize + mAppDataSize;
}

bool SessionDescription::Pack(uint8_t* buffer, int32_t bufSize, int32_t& size) const
{
    // Not GetPackedSize(), which is virtual: on a transport object it would count the 6 address
    // bytes too, and the port would then be written 6 bytes too late.
    const int32_t packed = kSessionDescriptionBaseSize + mAppDataSize;
    size = 0;
    if (buffer == nullptr || bufSize < packed)
    {
        DIALOG_ASSERT(buffer != nullptr && packed <= bufSize);
        return false;
    }
    RecordWriter writer(buffer, static_cast<size_t>(packed));
    VisitBaseFields(*this, writer);
    size = packed;
    return true;
}

bool SessionDescription::Holds(const uint8_t* bytes, int32_t size, int32_t extra)
{
    // The size test comes first so that the byte at offset 40 can be read. With 20 bytes of data
    // and extra 6, the body needs 41 + 20 + 6 = 67 bytes.
    return bytes != nullptr && size >= kSessionDescriptionBaseSize + extra &&
           size <= kSessionDescriptionMaxBody &&
           kSessionDescriptionBaseSize + bytes[kAppDataSizeOffset] + extra <= size;
}

bool SessionDescription::Unpack(const uint8_t* bytes, int32_t size, int32_t& consumed)
{
    consumed = 0;
    if (!Holds(bytes, size, 0))
        return false;
    const int32_t packed = kSessionDescriptionBaseSize + bytes[kAppDataSizeOffset];
    RecordReader reader(bytes, static_cast<size_t>(packed));
    VisitBaseFields(*this, reader);
    consumed = packed;
    return true;
}

bool SessionDescription::SetAppData(const uint8_t* bytes, int32_t size)
{
    if (size < 0 || size > APP_SESSION_INFO_MAX_SIZE || (bytes == nullptr && size > 0))
    {
        DIALOG_ASSERT_TEXT(
            size <= APP_SESSION_INFO_MAX_SIZE,
            "( size <= APP_SESSION_INFO_MAX_SIZE ) && \"Trying to set an application data size "
            "that is too big\"");
        return false;
    }
    if (size > 0)
        std::memcpy(mAppData, bytes, static_cast<size_t>(size));
    mAppDataSize = static_cast<uint8_t>(size);
    return true;
}

void SessionDescription::GetAppData(uint8_t* destination, int32_t& size) const
{
    if (mAppDataSize > 0 && destination != nullptr)
        std::memcpy(destination, mAppData, mAppDataSize);
    // Set even without a destination, so a caller can ask for the size first; the incoming value
    // is not read as a limit.
    size = mAppDataSize;
}

void SessionDescription::SetSessionName(const char* name)
{
    CopyOut(mSessionName, sizeof mSessionName, name);
}

void WSSessionDescription::Reset()
{
    SessionDescription::Reset();
    std::memset(mPort, 0, sizeof mPort);
    std::memset(mAddress, 0, sizeof mAddress);
}

int32_t WSSessionDescription::GetPackedSize() const
{
    return SessionDescription::GetPackedSize() + kAddressSize;
}

bool WSSessionDescription::Pack(uint8_t* buffer, int32_t bufSize, int32_t& size) const
{
    size = 0;
    const int32_t packed = GetPackedSize();
    if (buffer == nullptr || bufSize < packed)
    {
        DIALOG_ASSERT_TEXT(
            buffer != nullptr && packed <= bufSize,
            "( GetSendSize() <= bufSize ) && \"transport Session Description Pack buffer not large "
            "enough\"");
        return false;
    }
    int32_t base = 0;
    // The check above covers the base form, so the result is not tested. With 10 data bytes, base
    // becomes 51 and the whole 57.
    SessionDescription::Pack(buffer, bufSize, base);
    RecordWriter writer(buffer + base, kAddressSize);
    VisitAddressFields(*this, writer);
    size = packed;
    return true;
}

bool WSSessionDescription::Unpack(const uint8_t* bytes, int32_t size, int32_t& consumed)
{
    consumed = 0;
    if (!Holds(bytes, size, kAddressSize))
        return false;
    int32_t base = 0;
    // Having room for 6 extra bytes implies that the base form fits, so this result needs no test;
    // base is then where the port begins.
    SessionDescription::Unpack(bytes, size, base);
    RecordReader reader(bytes + base, kAddressSize);
    VisitAddressFields(*this, reader);
    consumed = base + kAddressSize;
    return true;
}

uint16_t WSSessionDescription::GetPort() const
{
    return platform::GetNetworkPort(mPort);
}

platform::Ipv4Endpoint WSSessionDescription::GetAddress() const
{
    platform::Ipv4Endpoint server;
    // The address bytes are copied in the order they travel; only the port is converted.
    std::memcpy(server.address.data(), mAddress, sizeof mAddress);
    server.port = GetPort();
    return server;
}

void WSSessionDescription::SetAddress(const platform::Ipv4Endpoint& server)
{
    platform::PutNetworkPort(mPort, server.port);
    std::memcpy(mAddress, server.address.data(), sizeof mAddress);
}
