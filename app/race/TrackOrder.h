// The track order: the queue in which cars line up when they drive in formation, behind the
// formation leader or the safety car, in an inside and an outside line. Its in-memory image
// is part of the steward's saved state. Building it from the grid, cars joining and leaving
// and its broadcast come with race control; until then a car follows the one a place ahead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

class TrackOrder
{
public:
    static constexpr int32_t kMaxEntries = 104;
    // The image: the two-lines flag, two lines of {slot ID, join value} and a count each,
    // the change time, the packed order and its count.
    static constexpr size_t kImageSize = 1788;

    struct Entry
    {
        int32_t slotID = -2;
        float join = -1.0f;
    };
    struct Line
    {
        Entry entries[kMaxEntries];
        int32_t count = 0;
    };

    // Both lines empty: every entry (-2, -1.0), no packed order.
    void Clear();
    // The little-endian image, field by field.
    void Write(uint8_t* image) const;
    // Takes an image back; false (and nothing changed) when a count is outside 0..104.
    bool Read(const uint8_t* image);
    static bool IsImageSound(const uint8_t* image);

    uint8_t mTwoLines = 0;
    Line mInside;
    Line mOutside;
    float mChangeTime = 0.0f;
    uint8_t mPacked[kMaxEntries];
    int32_t mPackedCount = 0;

    // The slot ID of the car ahead in its line; negative when none.
    int32_t GetCarAhead(int32_t slotId) const;
    bool IsOnOutsideLine(int32_t slotId) const;
    // Whether the order runs in two lines.
    bool HasTwoLines() const { return mTwoLines != 0; }

    TrackOrder() { Clear(); }
};

} // namespace qorv
