/*
 * Passes the operator's requests between threads through small mailboxes, each method holding one
 * mutex for its whole body. Taking a list, a text or an event choice moves it out and leaves the
 * mailbox empty, so a request is handed over once, whereas the stop request is merely read and
 * stays set. No method holds two locks, so they cannot deadlock on one another.
 */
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

void DedicatedControls::AddSettingLine(const std::string& line)
{
    std::lock_guard lock(mFormLock);
    mSettingLines.push_back(line);
}

std::vector<std::string> DedicatedControls::TakeSettingLines()
{
    std::lock_guard lock(mFormLock);
    return std::exchange(mSettingLines, {});
}

void DedicatedControls::SetEvents(const std::vector<std::string>& events)
{
    std::lock_guard lock(mFormLock);
    mEvents = events;
    mEventsChosen = true;
}

bool DedicatedControls::TakeEvents(std::vector<std::string>& events)
{
    std::lock_guard lock(mFormLock);
    // The flag marks the choice, not the list's size, so an empty list that was set is still
    // handed over.
    if (!mEventsChosen)
        return false;
    events = std::exchange(mEvents, {});
    mEventsChosen = false;
    return true;
}

} // namespace qorv
