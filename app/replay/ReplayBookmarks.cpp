// The bookmarks of a played replay: added and removed at the played time, and jumped to. A
// changed list is written back into the played file when the playback ends.
#include "app/replay/ReplayFileImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qorv
{

void ReplayFileImpl::RemoveBookmarksNear()
{
    // The list is in time order: past the played time, the first bookmark kept ends the walk.
    for (auto it = mBookmarks.begin(); it != mBookmarks.end();)
    {
        if (std::fabs(it->mTime - mET) <= kBookmarkMargin)
        {
            it = mBookmarks.erase(it);
            mBookmarksChanged = true;
            continue;
        }
        if (it->mTime > mET)
            break;
        ++it;
    }
}

void ReplayFileImpl::AddBookmark()
{
    RemoveBookmarksNear();
    // A file holds no more; one more would be lost at the save.
    if (GetNumBookmarks() >= kMaxBookmarks)
        return;
    Bookmark bookmark;
    bookmark.mTime = mET;
    std::snprintf(bookmark.mName, sizeof bookmark.mName, "%d", GetNumBookmarks() + 1);
    mBookmarks.push_back(bookmark);
    std::stable_sort(mBookmarks.begin(), mBookmarks.end(),
                     [](const Bookmark& a, const Bookmark& b) { return a.mTime < b.mTime; });
    mBookmarksChanged = true;
}

void ReplayFileImpl::NextBookmark()
{
    if (mBookmarks.empty())
        return;
    const auto next = std::find_if(mBookmarks.begin(), mBookmarks.end(),
                                   [this](const Bookmark& b) { return b.mTime > mET + kBookmarkMargin; });
    JumpTo(next != mBookmarks.end() ? next->mTime : mBookmarks.front().mTime);
}

void ReplayFileImpl::PreviousBookmark()
{
    if (mBookmarks.empty())
        return;
    const auto previous = std::find_if(mBookmarks.rbegin(), mBookmarks.rend(),
                                       [this](const Bookmark& b) { return b.mTime < mET - kBookmarkMargin; });
    JumpTo(previous != mBookmarks.rend() ? previous->mTime : mBookmarks.back().mTime);
}

float ReplayFileImpl::GetBookmarkTime(int32_t index) const
{
    if (index < 0 || index >= GetNumBookmarks())
        return -1.0f;
    return mBookmarks[static_cast<size_t>(index)].mTime;
}

} // namespace qorv
