// A datagram socket seen as a two-way byte buffer: each write sends one datagram to the
// socket's address, each read takes one datagram and makes its sender the address, so a
// reply written right after a read goes back to the sender. Created by the socket manager.
#pragma once

#include "framework/Buffer.h"
#include "framework/Updatable.h"
#include "framework/network/Address.h"

#include <cstdint>

namespace qorv
{
namespace network
{

class Socket : public Buffer, public Updatable
{
public:
    // A socket has no end and no position, and cannot skip: these report and fail.
    bool isAtEnd() override;
    uint64_t read(void* destination, uint64_t count) override;
    bool skip(uint64_t count) override;
    using Buffer::write;
    uint64_t write(const void* source, uint64_t count) override;
    uint64_t getPosition() override;

    // A port other than 0 makes the address the broadcast address with that port; 0 clears it.
    virtual void setBroadcast(uint16_t port) = 0;
    virtual void setAddress(const Address& address) = 0;
    virtual Address& getAddress() = 0;
    // Nothing is enciphered at this level: unencryptedLength must be 0 and is reported as 0.
    virtual uint64_t send(const void* source, uint64_t length, uint64_t unencryptedLength) = 0;
    virtual uint64_t receive(void* destination, uint64_t size, uint64_t* unencryptedLength) = 0;
    virtual bool setBlocking(bool blocking) = 0;
};

} // namespace network
} // namespace qorv
