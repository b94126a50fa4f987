#include "app/net/DedicatedControls.h"

#include <utility>

namespace qorv
{

void DedicatedControls::RequestStop(int32_t request)
{
    std::lock_guard lock(mStopLock);
    mStop = request;
}

int32_t DedicatedControls::PeekStop()
{
    std::lock_guard lock(mStopLock);
    return mStop;
}

void DedicatedControls::AddCommand(int32_t code)
{
    std::lock_guard lock(mCommandLock);
    mCommands.push_back(code);
}

std::vector<int32_t> DedicatedControls::TakeCommands()
{
    std::lock_guard lock(mCommandLock);
    return std::exchange(mCommands, {});
}

void DedicatedControls::SetChat(const std::string& text)
{
    std::lock_guard lock(mChatLock);
    mChat = text;
}

std::string DedicatedControls::TakeChat()
{
    std::lock_guard lock(mChatLock);
    return std::exchange(mChat, {});
}

void DedicatedControls::AddBoot(int32_t slot)
{
    std::lock_guard lock(mCommandLock);
    mBoots.push_back(slot);
}

std::vector<int32_t> DedicatedControls::TakeBoots()
{
    std::lock_guard lock(mCommandLock);
    return std::exchange(mBoots, {});
}

} // namespace qorv
