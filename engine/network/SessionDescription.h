// What a hosted session tells the world: its name, its node limit and a block of application
// data the transport carries without reading it. The transport's own form adds the server's
// port and address.
//
// Packed (little-endian, no padding), n the application data's size:
//   offset  size  content
//   0       4     request time (a float carried as is)
//   4       32    session name, zero-terminated
//   36      1     status
//   37      2     two further bytes, carried as they are
//   39      1     node limit
//   40      1     n
//   41      n     application data
//   41 + n  2     transport form only: the port, in network order
//   43 + n  4     transport form only: the IPv4 address, in network order
#pragma once

#include "platform/SocketAddress.h"

#include <cstdint>

constexpr int32_t APP_SESSION_INFO_MAX_SIZE = 255;
// The packed size without application data.
constexpr int32_t kSessionDescriptionBaseSize = 41;
// Bodies above this are never taken as a description.
constexpr int32_t kSessionDescriptionMaxBody = 1024;

class SessionDescription
{
public:
    static constexpr int32_t kNameSize = 32;

    SessionDescription();
    SessionDescription(const SessionDescription&) = default;
    SessionDescription& operator=(const SessionDescription&) = default;
    virtual ~SessionDescription() = default;

    // Request time 0, no name, status 1, the further bytes 0, no node limit, no application data.
    virtual void Reset();
    virtual int32_t GetPackedSize() const;
    // Writes the packed form into a buffer of bufSize bytes; its size through `size`. False,
    // with nothing written, when the buffer is too small.
    virtual bool Pack(uint8_t* buffer, int32_t bufSize, int32_t& size) const;
    // Reads a received body of `size` bytes; the bytes taken through `consumed`. False, with the
    // description unchanged, for a body below the base size or above 1024 bytes, or whose
    // application data runs past its end. A name that fills its field is cut to 31 characters.
    virtual bool Unpack(const uint8_t* bytes, int32_t size, int32_t& consumed);
    // The server's port in host order.
    virtual uint16_t GetPort() const = 0;

    // A size above APP_SESSION_INFO_MAX_SIZE is a fault of the caller: it reports and stores
    // nothing.
    bool SetAppData(const uint8_t* bytes, int32_t size);
    // Copies the application data into destination, which holds at least GetAppDataSize() bytes.
    void GetAppData(uint8_t* destination, int32_t& size) const;
    int32_t GetAppDataSize() const { return mAppDataSize; }

    float GetRequestTime() const { return mRequestTime; }
    void SetRequestTime(float time) { mRequestTime = time; }
    const char* GetSessionName() const { return mSessionName; }
    // Keeps at most 31 characters.
    void SetSessionName(const char* name);
    uint8_t GetStatus() const { return mStatus; }
    void SetStatus(uint8_t status) { mStatus = status; }
    // The two further bytes, index 0 or 1.
    uint8_t GetExtra(int32_t index) const { return mExtra[index & 1]; }
    void SetExtra(int32_t index, uint8_t value) { mExtra[index & 1] = value; }
    uint8_t GetMaxNodes() const { return mMaxNodes; }
    void SetMaxNodes(uint8_t maxNodes) { mMaxNodes = maxNodes; }

protected:
    // Whether a received body of size bytes holds the base form and `extra` bytes behind it.
    static bool Holds(const uint8_t* bytes, int32_t size, int32_t extra);

private:
    template <class Description, class Visitor> friend void VisitBaseFields(Description& d, Visitor& v);

    float mRequestTime = 0.0f;
    char mSessionName[kNameSize] = {};
    uint8_t mStatus = 1;
    uint8_t mExtra[2] = {};
    uint8_t mMaxNodes = 0;
    uint8_t mAppDataSize = 0;
    uint8_t mAppData[APP_SESSION_INFO_MAX_SIZE] = {};
};

class WSSessionDescription : public SessionDescription
{
public:
    // The further 6 bytes of the port and address.
    static constexpr int32_t kAddressSize = 6;

    void Reset() override;
    int32_t GetPackedSize() const override;
    bool Pack(uint8_t* buffer, int32_t bufSize, int32_t& size) const override;
    bool Unpack(const uint8_t* bytes, int32_t size, int32_t& consumed) override;
    uint16_t GetPort() const override;

    platform::Ipv4Endpoint GetAddress() const;
    void SetAddress(const platform::Ipv4Endpoint& server);

private:
    template <class Description, class Visitor> friend void VisitAddressFields(Description& d, Visitor& v);

    // As they travel: network order.
    uint8_t mPort[2] = {};
    uint8_t mAddress[4] = {};
};
