// The game event: the one compact record in which locations, effects, sounds, race-control
// decisions and pit steps travel to the dispatcher, to the other machines and into replays.
// 852 bytes: a bit-packed header word (owner, payload size, type, send mode, class), the
// session word, the time, up to 836 payload bytes and the sending machine's node id.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

enum EventClass : int32_t
{
    ECLASS_LOC = 1,
    ECLASS_EFFECT = 2,
    ECLASS_SOUND = 3,
    ECLASS_SYS = 4,
    // 5 is valid but carries nothing.
    ECLASS_PIT = 6,
    ECLASS_MAXIMUM = 7,
};

// How the event travels: 0 normal, 1 local only, 2 a broken-off piece's location, 3 guaranteed.
enum EventSendMode : int32_t
{
    ESEND_NORMAL = 0,
    ESEND_LOCAL = 1,
    ESEND_BROKEN_PIECE = 2,
    ESEND_GUARANTEED = 3,
};

enum LocEventType : int32_t
{
    ETYPE_ZIPLOC = 0,
    ETYPE_CONELOC = 1,
    ETYPE_POSTLOC = 2,
    ETYPE_SIGNLOC = 3,
    ETYPE_WHEELLOC = 4,
    ETYPE_WINGLOC = 5,
    ETYPE_PARTLOC = 6,
    ETYPE_SIMPLELOC = 7,
};

enum EffectEventType : int32_t
{
    ETYPE_BACKFIRE = 0,
    ETYPE_TERRAIN = 2,
    ETYPE_WEATHER = 4,
    ETYPE_WEATHER_NAMES = 5,
    ETYPE_LIGHTNING = 6,
    ETYPE_BODY_HIT = 7,
    ETYPE_GFX_COMMAND = 8,
    ETYPE_SCRAPE = 9,
};

enum SoundEventType : int32_t
{
    ETYPE_VEHSOUND = 0,
    ETYPE_THUNDER = 1,
    ETYPE_SOUND_TIME = 2,
};

enum SysEventType : int32_t
{
    ETYPE_SYNC_REQUEST = 0,
    ETYPE_SYNC_RESPONSE = 1,
    ETYPE_SYNC_NOTIFY = 2,
    ETYPE_PLAYER_READY = 3,
    ETYPE_PLAYER_VERIFY = 4,
    ETYPE_NEXT_TRACK = 5,
    ETYPE_CHAT = 6,
    ETYPE_STANDINGS = 7,
    ETYPE_CHECKPOINT = 8,
    ETYPE_NEWSTATIONS = 10,
    ETYPE_UPDATESTATIONS = 11,
    ETYPE_COUNTDOWN = 18,
    ETYPE_PHASE = 19,
    ETYPE_FORMATION_START = 20,
    ETYPE_FLAG = 21,
    ETYPE_STOPGO = 22,
    ETYPE_STOPGO_SERVED = 23,
    ETYPE_DNF = 24,
    ETYPE_UNDO_DNF = 25,
    ETYPE_DISQUALIFY = 26,
    ETYPE_KICK = 28,
    ETYPE_STEWARD_BIT_SET = 29,
    ETYPE_STEWARD_BIT_CLEAR = 30,
    ETYPE_CHECKSUM_SEEDS = 31,
    ETYPE_FILE_AGREEMENT = 32,
    ETYPE_TRACK_ORDER = 33,
    ETYPE_SAFETYCAR_IN = 34,
    ETYPE_SAFETYCAR_OUT = 35,
    ETYPE_SAFETYCAR_LAP = 36,
    ETYPE_MOVE_TO_BACK = 37,     // a car goes to the back of the qualifying order
    ETYPE_QUALIFYING_ORDER = 38, // slot IDs in qualifying order
    ETYPE_ORDER_ENTRY = 39,
    ETYPE_REMOVE_FROM_ORDER = 40,
    ETYPE_PULL_VEHICLE = 41,
    ETYPE_TRACK_CLOSE = 42,
    ETYPE_TRACK_OPEN = 43,
    ETYPE_CLIENT_ENTRY = 44,
    ETYPE_LATENCY_REPORT = 47,
    ETYPE_DRIVER_CHANGE = 49,
    ETYPE_PENALTY_SYNC = 50,
    ETYPE_BESTTIMESYNC = 51,
    ETYPE_BEST_TIMES = 52,
    ETYPE_SERVER_NOT_READY = 53,
    ETYPE_PLAYER_READY_RETRY = 54,
    ETYPE_READY_COUNT = 57,
};

enum PitEventType : int32_t
{
    ETYPE_PIT_REPAIR_BODY = 0,
    ETYPE_PIT_FRONT_WING = 1,
    ETYPE_PIT_REAR_WING = 2,
    ETYPE_PIT_REPAIR_AERO = 3,
    ETYPE_PIT_REPAIR_BRAKES = 4,
    ETYPE_PIT_STATE = 5,
    ETYPE_PIT_CREW_STATE = 6,
    ETYPE_PIT_CREW_POSE = 7,
};

// Owner of an event that concerns no slot.
constexpr int32_t kNoEventOwner = 255;

class Event
{
public:
    static constexpr size_t kSize = 852;
    static constexpr size_t kHeaderSize = 12;
    static constexpr int32_t kMaxPayload = 836;
    // The location payload's expanded and compressed sizes.
    static constexpr int32_t kExpandedZipLocSize = 52;
    static constexpr int32_t kCompressedZipLocSize = 40;

    Event() = default;
    Event(const Event& other) { *this = other; }
    // Copies the header, the session, the time, the other's payload and its node; the rest
    // of this payload keeps its bytes. A size beyond the payload is reported and nothing is
    // copied past the record.
    Event& operator=(const Event& other);

    // Fills the header, the session word with the current session type, the time and the
    // local node id; the payload is left for the caller. A field beyond its width is
    // reported and cut to it.
    void Set(int32_t eventClass, int32_t type, int32_t size, int32_t owner, float time, int32_t sendMode);

    int32_t GetClass() const { return static_cast<int32_t>(mHeader >> 29); }
    int32_t GetType() const { return static_cast<int32_t>((mHeader >> 18) & 63); }
    int32_t GetSize() const { return static_cast<int32_t>((mHeader >> 8) & 1023); }
    int32_t GetOwner() const { return static_cast<int32_t>(mHeader & 255); }
    int32_t GetSendMode() const { return static_cast<int32_t>((mHeader >> 27) & 3); }
    // A class of 1..6 and a size within the payload.
    bool IsValid() const;
    // Sizes and owners beyond their widths are reported and cut to them.
    void SetSize(uint32_t size);
    void SetOwner(uint32_t owner);

    bool IsExpandedZipLoc() const;
    bool IsCompressedZipLoc() const;
    void CompressZipLoc();
    void ExpandZipLoc();

    // The 852 bytes of the record; bytes past the payload are written as zero.
    void WriteRecord(uint8_t* out) const;
    // The event's copy size: 12 + size bytes, then the node word.
    size_t PackedSize() const { return kHeaderSize + static_cast<size_t>(GetSize()) + 4; }
    // Writes the packed form into out; 0 when capacity is too small.
    size_t WritePacked(uint8_t* out, size_t capacity) const;
    // Reads an 852-byte record, or a packed one of exactly its copy size. False, with the
    // event unchanged, when the bytes are too few for the size they state, or the size or
    // the class is not valid.
    bool ReadRecord(const uint8_t* bytes, size_t length);
    bool ReadPacked(const uint8_t* bytes, size_t length);

    uint32_t mHeader = 0;
    uint32_t mSession = 0;
    float mTime = 0.0f;
    uint8_t mPayload[kMaxPayload] = {};
    uint32_t mNode = 0;
};

} // namespace qorv
