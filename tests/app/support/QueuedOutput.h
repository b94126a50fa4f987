// What a step left for the player and the other machines: the events it queued and the texts
// the message centre shows.
#pragma once

#include "app/hud/MessageCenter.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test
{

// Takes every event off the main queue and answers their types in order.
inline std::vector<int32_t> TakeQueuedTypes()
{
    std::vector<int32_t> types;
    qorv::Event event;
    while (qorv::gMainQueue.NextEvent(event) == 1)
        types.push_back(event.GetType());
    return types;
}

// The same for the events of one class.
inline std::vector<int32_t> TakeQueuedTypes(int32_t eventClass)
{
    std::vector<int32_t> types;
    qorv::Event event;
    while (qorv::gMainQueue.NextEvent(event) == 1)
        if (event.GetClass() == eventClass)
            types.push_back(event.GetType());
    return types;
}

// The texts the message centre holds now.
inline std::vector<std::string> LiveMessages()
{
    std::vector<std::string> texts;
    for (int32_t i = 0; i < qorv::MSG_MAXIMUM; ++i)
        if (qorv::gMessageCenter.GetEntry(i).IsLive())
            texts.push_back(qorv::gMessageCenter.GetEntry(i).mText);
    return texts;
}

} // namespace test
