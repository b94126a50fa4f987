// The UI manager's frames (attribute sets), owned and linked through the frames' next member in
// the order they were added; the first of a name is the one found.
#pragma once

#include <cstdint>

namespace qorv
{

class Options_Frame;

class Options_FrameList
{
public:
    Options_FrameList() = default;
    ~Options_FrameList() { Clear(); }
    Options_FrameList(const Options_FrameList&) = delete;
    Options_FrameList& operator=(const Options_FrameList&) = delete;

    // At the tail; -1 for null, else 0.
    int32_t Append(Options_Frame* frame);
    // The first frame of that name, ignoring case; null for a null name or none.
    Options_Frame* Find(const char* name) const;
    // Unlinks and deletes the frame; false when it is not in the list.
    bool Remove(Options_Frame* frame);
    void Clear();
    Options_Frame* GetFirst() const { return mFirst; }

private:
    Options_Frame* mFirst = nullptr;
};

} // namespace qorv
