// The track order: the queue in which cars line up when they drive in formation, behind the
// formation leader or the safety car, in an inside and an outside line. Its in-memory image
// is part of the steward's saved state; race control broadcasts it to the network's clients.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

class Event;
class Slot;

class TrackOrder
{
public:
    static constexpr int32_t kMaxEntries = 104;
    // The image: the two-lines flag, two lines of {slot ID, join value} and a count each,
    // the change time, the packed order's slot IDs (255 unused) and its count.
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
    // entry is neither empty (-2) nor a race slot ID. The packed flag bytes, which the image
    // leaves out, are made again from the lines and the cars' scores; the change time is the
    // image's.
    bool Read(const uint8_t* image);
    static bool IsImageSound(const uint8_t* image);

    uint8_t mTwoLines = 0;
    Line mInside;
    Line mOutside;
    // When the broadcast order last changed.
    float mChangeTime = 0.0f;
    // The order as last packed or received: per car its slot ID and its flag byte (0x80 in
    // the inside line, 0x40 keeping its place in line); 255 unused.
    uint8_t mPacked[2 * kMaxEntries];
    // Cars in the packed order.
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
    // Race control's broadcast: the outside line's cars, then the inside line's, each with
    // its flags; a change from the last packed order stamps the change time. In a network
    // session it is sent to the clients, otherwise queued for the replay.
    void Pack();
    // A client takes race control's order: both lines as the event lists them (the outside
    // line's join values 0), and the remote cars' in-line flags; a change stamps the event's
    // time. An order that is not sound, or one received by race control, is refused.
    bool UnpackTrackOrder(const Event& event);
    // Whether the order runs in two lines.
    bool HasTwoLines() const { return mTwoLines != 0; }

    TrackOrder() { Clear(); }

private:
    static constexpr uint8_t kPackedInside = 0x80;
    static constexpr uint8_t kPackedInLine = 0x40;
    // The flag byte of a car in the lines now.
    uint8_t PackedFlags(int32_t slotID) const;
    // Keeps the packed bytes of cars cars; true, with the change time stamped, when they or
    // the count differ from those kept.
    bool StorePacked(const uint8_t* bytes, int32_t cars, float time);
};

} // namespace qorv
