/*
 * Stores each chat line, drops the oldest beyond the limit, then shows it.
 */
#include "app/net/DedicatedConsole.h"

namespace qorv
{

void DedicatedConsole::AddChatLine(const std::string& line)
{
    mChat.push_back(line);
    while (mChat.size() > kChatLines)
        mChat.pop_front();
    ShowChatLine(line);
}

} // namespace qorv
