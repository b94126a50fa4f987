// A vehicle's liveries for particular tracks: pairs of a track name and a livery name, the
// newest first. Copying a list copies its pairs.
#pragma once

#include "engine/util/String.h"

#include <memory>

namespace qorv
{

struct TrackLivery
{
    String mTrackName;
    String mLiveryName;
    std::unique_ptr<TrackLivery> mNext;
};

class TrackLiveryList
{
public:
    TrackLiveryList() = default;
    TrackLiveryList(const TrackLiveryList& other) { CopyFrom(other); }
    TrackLiveryList& operator=(const TrackLiveryList& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    ~TrackLiveryList() { Clear(); }

    // Puts a pair in front of the others.
    void Prepend(const char* trackName, const char* liveryName);
    void Clear();
    // The newest pair; follow mNext for the older ones.
    const TrackLivery* First() const { return mHead.get(); }

private:
    void CopyFrom(const TrackLiveryList& other);

    std::unique_ptr<TrackLivery> mHead;
};

} // namespace qorv
