#include "app/player/TrackLivery.h"

namespace qorv
{

void TrackLiveryList::Prepend(const char* trackName, const char* liveryName)
{
    auto pair = std::make_unique<TrackLivery>();
    pair->mTrackName.Assign(trackName);
    pair->mLiveryName.Assign(liveryName);
    pair->mNext = std::move(mHead);
    mHead = std::move(pair);
}

void TrackLiveryList::Clear()
{
    // One pair at a time, so that a long list does not recurse through its destructors.
    while (mHead != nullptr)
        mHead = std::move(mHead->mNext);
}

void TrackLiveryList::CopyFrom(const TrackLiveryList& other)
{
    Clear();
    std::unique_ptr<TrackLivery>* tail = &mHead;
    for (const TrackLivery* pair = other.First(); pair != nullptr; pair = pair->mNext.get())
    {
        *tail = std::make_unique<TrackLivery>();
        (*tail)->mTrackName = pair->mTrackName;
        (*tail)->mLiveryName = pair->mLiveryName;
        tail = &(*tail)->mNext;
    }
}

} // namespace qorv
