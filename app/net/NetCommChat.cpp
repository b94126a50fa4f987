// Chat between the machines of a network game: a line sent to every node (and, with echo,
// shown here at once), and the time since the last one, which paces the quick chat.
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"

#include "app/hud/MessageCenter.h"
#include "app/net/NetCommMessages.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/shell/Options.h"
#include "app/slots/Event.h"

namespace qorv
{

namespace
{

// The echoed line and the profile name that heads it.
constexpr size_t kEchoLineSize = 128;
constexpr size_t kProfileNameSize = 65;

} // namespace

bool NetComm::SendChat(const char* text, bool echo)
{
    return mImpl->SendChat(text, echo);
}

bool NetCommImpl::SendChat(const char* text, bool echo)
{
    if (text == nullptr || mParent == nullptr)
        return false;
    Event event;
    // At most 159 characters leave, without a terminator.
    MakeChat(event, text, NetClock());
    const bool sent = mParent->SendEvent(event, NET_RELIABILITY_PLAIN, NODEID_UNKNOWN, 0xFFFF);
    if (echo)
    {
        char name[kProfileNameSize];
        if (gPlrFile.GetProfileName(name, sizeof name) != 0)
            name[0] = '\0';
        char line[kEchoLineSize];
        if (FormatChatMessage(name, text, line, sizeof line))
        {
            gOptions.AddChatLine(line);
            gMessageCenter.PostMessage(line, 0, MSG_DEFAULT_COLOUR, 5.0f);
        }
    }
    mSinceLastChat = 0.0f;
    return sent;
}

} // namespace qorv
