// The track order: the queue in which cars line up when they drive in formation, behind the
// formation leader or the safety car, in an inside and an outside line. Its in-memory image
// is part of the steward's saved state. Its broadcast to the network's clients comes with the
// caution rules.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

class Slot;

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
    // Takes an image back; false (and nothing changed) when a count is outside 0..104 or an
    // entry is neither empty (-2) nor a race slot ID.
    bool Read(const uint8_t* image);
    static bool IsImageSound(const uint8_t* image);

    uint8_t mTwoLines = 0;
    Line mInside;
    Line mOutside;
    float mChangeTime = 0.0f;
    uint8_t mPacked[kMaxEntries];
    int32_t mPackedCount = 0;

    // Appends the slot with join value 0 to that line.
    void AddToInsideLine(Slot* slot);
    void AddToOutsideLine(Slot* slot);
    // In either line; false for a null slot.
    bool Contains(const Slot* slot) const;
    bool IsInOutsideLine(const Slot* slot) const;
    // The outside line's entry at index when it holds a car, else the inside line's, else 0.
    int32_t SlotAt(int32_t index) const;
    // The last entry of either line.
    bool IsLast(const Slot* slot) const;
    // The slot ID of the car to follow: the nearest car ahead in the slot's outside line that
    // keeps its place in line (a remote one heard from within 3 s), else the same in the
    // inside line; -2 when none.
    int32_t CarAhead(const Slot* slot) const;
    // A car joins behind the last of its line: the inside line of a two-line order when it
    // is more than a lap down on the leader, else the outside line; nothing when it is in
    // the order already. A network client sends its own player's request to the server.
    void AddBehind(Slot* slot, float join);
    // Takes the slot out of the outside line, or else the inside line; true when it was in.
    bool Remove(const Slot* slot);
    // The order of a race start: two lines from the grid for a standing or a rolling start
    // (the pole's line by the grid spots' sides), one line behind the formation leader for
    // a formation lap before a standing start.
    void Build();
    // Whether the order runs in two lines.
    bool HasTwoLines() const { return mTwoLines != 0; }

    TrackOrder() { Clear(); }
};

} // namespace qorv
