/*
 * Keeps the attribute sets in a linked list that owns them: Append hands a frame over, and Remove
 * and Clear delete what they unlink. The links are the frames' own mNext, so a frame can be in one
 * such list at a time and must not be appended twice.
 */
#include "app/ui/Options_FrameList.h"

#include "app/ui/Options_Frame.h"
#include "platform/AsciiCase.h"

namespace qorv
{

int32_t Options_FrameList::Append(Options_Frame* frame)
{
    if (frame == nullptr)
        return -1;
    frame->mNext = nullptr;
    Options_Frame** link = &mFirst;
    while (*link != nullptr)
        link = &(*link)->mNext;
    *link = frame;
    return 0;
}

Options_Frame* Options_FrameList::Find(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (Options_Frame* frame = mFirst; frame != nullptr; frame = frame->mNext)
    {
        if (platform::EqualsAsciiNoCase(frame->GetName(), name))
            return frame;
    }
    return nullptr;
}

bool Options_FrameList::Remove(Options_Frame* frame)
{
    // The loop holds the pointer that leads to a frame, so removing the first needs no case of its
    // own.
    for (Options_Frame** link = &mFirst; *link != nullptr; link = &(*link)->mNext)
    {
        if (*link != frame)
            continue;
        *link = frame->mNext;
        delete frame;
        return true;
    }
    return false;
}

void Options_FrameList::Clear()
{
    while (mFirst != nullptr)
    {
        Options_Frame* next = mFirst->mNext;
        delete mFirst;
        mFirst = next;
    }
}

} // namespace qorv
