// The header of a replay or ghost file and its slice directory. One list of the header's fields
// in file order, walked by the writer and by the reader; the reader holds every length and count
// to the bytes the file has left before it reads or allocates, and names the first field it
// refuses.
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/replay/EventSerializer.h"
#include "app/replay/ReplayFileFormat.h"
#include "app/replay/ReplayFileImpl.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qorv
{
namespace
{

using namespace ReplayFormat;

static_assert(sizeof(HotLapRecord) == kHotLapBytes, "the hot-lap record is its 248 bytes in memory too");

// The fields of each record, in file order.
template <class V> bool VisitParticipant(Participant& p, V& v)
{
    // V is HeaderWriter or HeaderReader, so a change of order or type here changes what is written
    // and what is read together. The chain stops at the first field that fails, and nothing after
    // it touches the file.
    return v.SlotByte(p.mSlot, p.mGhost) &&
           v.ShortText(p.mDriverNames[0], sizeof p.mDriverNames[0], "a driver name") &&
           v.ShortText(p.mDriverNames[1], sizeof p.mDriverNames[1], "a second driver name") &&
           v.FixedText(p.mVehicleFile, sizeof p.mVehicleFile, "a vehicle file name") &&
           v.FixedText(p.mSecondFile, sizeof p.mSecondFile, "a second file name") &&
           v.Float(p.mEntryTime, "an entry time") && v.Float(p.mExitTime, "an exit time");
}

template <class V> bool VisitBookmark(Bookmark& b, V& v)
{
    return v.Float(b.mTime, "a bookmark time") && v.ShortText(b.mName, sizeof b.mName, "a bookmark name");
}

template <class V> bool VisitHotLap(HotLapRecord& r, V& v)
{
    bool done = v.FixedText(r.mVehicleName, sizeof r.mVehicleName, "the hot lap's vehicle name") &&
                v.FixedText(r.mNumberText, sizeof r.mNumberText, "the hot lap's number") &&
                v.FixedText(r.mTeamName, sizeof r.mTeamName, "the hot lap's team name") &&
                v.FixedText(r.mDriverName, sizeof r.mDriverName, "the hot lap's driver name") &&
                v.Int(r.mWeather, "the hot lap's weather") &&
                v.Float(r.mTimeOfDay, "the hot lap's time of day") &&
                v.Int(r.mDifficulty, "the hot lap's difficulty");
    // The loops run on after a failure, but done is tested first, so no further field is visited
    // and the fault already noted stays the first one.
    for (int32_t& level : r.mAidLevels)
        done = done && v.Int(level, "a hot lap's aid level");
    for (float& sector : r.mSectorTimes)
        done = done && v.Float(sector, "a hot lap's sector time");
    return done;
}

template <class V> bool VisitPathPoint(GhostPathPoint& p, V& v)
{
    return v.Float(p.mX, "a path point") && v.Float(p.mY, "a path point") && v.Float(p.mZ, "a path point") &&
           v.Float(p.mHeading, "a path point") && v.Float(p.mBrake, "a path point") &&
           v.Float(p.mThrottle, "a path point");
}

// The header after the magic and the version.
template <class V> bool VisitHeader(ReplayFileImpl& f, V& v)
{
    // mKind must be set before the walk, since it decides which parts exist: session settings in a
    // replay only, the hot lap and path in a ghost only. OwnTrack follows the scene name because
    // the reader compares the name it has just read. When StopsAfterHotLap is true the chain ends
    // there as a success, with the path unvisited.
    const bool ghost = f.mKind == REPLAY_KIND_GHOST;
    return v.Name(f.mScenefile, "the scene file name") && v.OwnTrack(f) &&
           v.Name(f.mAIDatabaseFile, "the AI database name") &&
           v.Byte(f.mPlayerSlotID, kSlotCount - 1, "the player's slot") &&
           v.Byte(f.mGameSession, GSESS_MAXIMUM - 1, "the session") &&
           v.Float(f.mStartTimeOfDay, "the start time of day") &&
           (f.mKind != REPLAY_KIND_REPLAY || v.SessionSettings(f)) && v.Participants(f) && v.Bookmarks(f) &&
           v.SliceSummary(f) && (!ghost || (VisitHotLap(f.mHotLap, v) && (v.StopsAfterHotLap() || v.Path(f.mPath))));
}

const char* MagicOf(int32_t kind)
{
    return kind == REPLAY_KIND_GHOST ? kGhostMagic : kReplayMagic;
}

// The layout a replay of this version is read by; null for a version not read.
const VersionLayout* LayoutOf(float version)
{
    for (const VersionLayout& layout : kReplayVersions)
    {
        // The comparison is exact, which suits a value taken bit for bit from the file: a version
        // between two listed ones, or a NaN, matches no layout.
        if (layout.mVersion == version)
            return &layout;
    }
    return nullptr;
}

// The writing side of the walk. Its methods take the same arguments as HeaderReader's so that one
// template serves both; the field descriptions and upper limits passed in are used by the reader
// only.
class HeaderWriter
{
public:
    HeaderWriter(SmartFile& file, int32_t slices, int32_t events, float length)
        : mFile(file), mSlices(slices), mEvents(events), mLength(length)
    {
    }

    bool Raw(const void* data, int32_t count)
    {
        // A failure sticks: once a write falls short, later calls write nothing and return false.
        // A count of 0 succeeds without touching the file, which is how an empty name passes.
        if (!mFailed && count > 0 && mFile.Write(data, count) != count)
            mFailed = true;
        return !mFailed;
    }
    bool Int(int32_t value, const char* = nullptr)
    {
        uint8_t bytes[4];
        PutInt(bytes, 0, value);
        return Raw(bytes, 4);
    }
    bool Float(float value, const char* = nullptr)
    {
        uint8_t bytes[4];
        PutFloat(bytes, 0, value);
        return Raw(bytes, 4);
    }
    bool Byte(int32_t value, int32_t, const char*)
    {
        const uint8_t byte = static_cast<uint8_t>(value);
        return Raw(&byte, 1);
    }
    bool SlotByte(uint8_t slot, uint8_t ghost)
    {
        // Slot and ghost flag share one byte. The slot is masked first so that a stray high bit in
        // it cannot be read back as the flag.
        const uint8_t byte =
            static_cast<uint8_t>((slot & kParticipantSlotMask) | (ghost != 0 ? kParticipantGhostBit : 0));
        return Raw(&byte, 1);
    }
    bool Name(const std::string& name, const char*)
    {
        // Cut to the longest name the reader accepts; a longer one would make the whole file
        // unreadable.
        const int32_t length = static_cast<int32_t>(std::min<size_t>(name.size(), kMaxHeaderName));
        return Int(length) && Raw(name.data(), length);
    }
    bool OwnTrack(const ReplayFileImpl&) { return true; }
    // A length byte and the characters, no terminator.
    bool ShortText(const char* text, size_t size, const char*)
    {
        // At most size - 1 characters are counted even when the field has no terminator, which is
        // also the longest text the reader lets back into a field of that size.
        const uint8_t length = static_cast<uint8_t>(strnlen(text, size - 1));
        return Raw(&length, 1) && Raw(text, length);
    }
    // The whole field: the text, then zeros.
    bool FixedText(const char* text, size_t size, const char*)
    {
        // Copying into a zeroed buffer keeps whatever lies behind the terminator in memory out of
        // the file. The buffer sets a precondition: size may not exceed kFileNameField.
        char field[kFileNameField] = {};
        std::memcpy(field, text, strnlen(text, size - 1));
        return Raw(field, static_cast<int32_t>(size));
    }
    bool SessionSettings(const ReplayFileImpl& f)
    {
        // The type and then the weather, the order in which the reader takes a SETTINGS_WEATHER
        // layout.
        return Byte(f.mRecordedMode, SETTING_MAXIMUM - 1, nullptr) && Int(f.mWeather);
    }
    bool Participants(ReplayFileImpl& f)
    {
        // The total over all slots goes into the file ahead of the entries, so the lists are
        // walked twice: once to count, once to write.
        int32_t count = 0;
        for (const PtrList<Participant>& list : f.mParticipants)
            count += list.Count();
        if (!Int(count))
            return false;
        int32_t written = 0;
        for (PtrList<Participant>& list : f.mParticipants)
        {
            for (int32_t i = 0; i < list.Count(); ++i)
            {
                if (!VisitParticipant(*list.PeekAt(i), *this))
                    return false;
                ++written;
            }
        }
        if (written != count)
        {
            DIALOG_ASSERT(!"ReplayFileImpl::WriteHeader(): participant count mismatch");
            // The walk goes on after a mismatch; the flag reaches WriteHeader through Failed() at
            // the end, which then reports the header as not written.
            mMismatch = true;
        }
        return true;
    }
    bool Bookmarks(ReplayFileImpl& f)
    {
        // The count is one byte: a list of more keeps its first 255.
        const int32_t count = std::min<int32_t>(static_cast<int32_t>(f.mBookmarks.size()), 255);
        if (!Byte(count, 255, nullptr))
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            if (!VisitBookmark(f.mBookmarks[static_cast<size_t>(i)], *this))
                return false;
        }
        return true;
    }
    // Nothing in the window: the header ends after the bookmarks.
    bool SliceSummary(const ReplayFileImpl&)
    {
        // With no slices this returns false and so does WriteHeader, although the fields before it
        // are already in the file. A false result therefore does not mean that the target is still
        // empty.
        return mSlices > 0 && Int(mSlices) && Int(mEvents) && Float(mLength);
    }
    bool Path(std::vector<GhostPathPoint>& path)
    {
        if (!Int(static_cast<int32_t>(path.size())))
            return false;
        for (GhostPathPoint& point : path)
        {
            if (!VisitPathPoint(point, *this))
                return false;
        }
        return true;
    }

    bool StopsAfterHotLap() const { return false; }
    bool Failed() const { return mFailed || mMismatch; }

private:
    SmartFile& mFile;
    int32_t mSlices;
    int32_t mEvents;
    float mLength;
    bool mFailed = false;
    bool mMismatch = false;
};

// The reading side of the walk. mLeft is the budget of bytes still to come and mPosition the place
// in the file; the two must move together, by Raw for the fields and by hand in IndexSlices for
// the events. The layout matters to SessionSettings alone.
class HeaderReader
{
public:
    HeaderReader(SmartFile& file, int64_t left, const VersionLayout* layout)
        : mFile(file), mLeft(left), mPosition(file.Tell()), mLayout(layout)
    {
    }

    bool Raw(void* out, int64_t count, const char* what)
    {
        // Checked before the read, so a length that runs too far is refused without touching the
        // file or the caller's buffer. The budget and position change only after a full read,
        // which leaves mPosition at the start of a field that could not be read.
        if (count > mLeft)
            return Refuse(what, "runs past the end of the file");
        if (count > 0 && mFile.Read(out, static_cast<int32_t>(count)) != count)
            return Refuse(what, "is cut short");
        mLeft -= count;
        mPosition += count;
        return true;
    }
    bool Int(int32_t& value, const char* what) { return Word(value, GetInt, what); }
    bool Float(float& value, const char* what) { return Word(value, GetFloat, what); }
    bool Byte(int32_t& value, int32_t high, const char* what)
    {
        uint8_t byte = 0;
        if (!Raw(&byte, 1, what))
            return false;
        // The limit is inclusive, so callers pass the highest valid value, such as kSlotCount - 1.
        // The byte is unsigned and needs no lower check.
        if (byte > high)
            return Refuse(what, "is out of range");
        value = byte;
        return true;
    }
    bool SlotByte(uint8_t& slot, uint8_t& ghost)
    {
        uint8_t byte = 0;
        if (!Raw(&byte, 1, "a participant's slot"))
            return false;
        // Participants uses the slot as an index into mParticipants, so a masked value beyond the
        // slots has to be stopped here.
        if ((byte & kParticipantSlotMask) >= kSlotCount)
            return Refuse("a participant's slot", "is out of range");
        slot = byte & kParticipantSlotMask;
        ghost = (byte & kParticipantGhostBit) != 0 ? 1 : 0;
        return true;
    }
    bool Name(std::string& name, const char* what)
    {
        int32_t length = 0;
        if (!Int(length, what))
            return false;
        // This check also guards the local buffer below, which has exactly kMaxHeaderName bytes.
        // It needs no terminator because the length is given to assign; a length of 0 gives an
        // empty name.
        if (length < 0 || length > kMaxHeaderName)
            return Refuse(what, "is longer than a name may be");
        char text[kMaxHeaderName];
        if (!Raw(text, length, what))
            return false;
        name.assign(text, static_cast<size_t>(length));
        return true;
    }
    // A ghost plays only on the track it was recorded on.
    bool OwnTrack(const ReplayFileImpl& f)
    {
        // Scene files are named in any letter case (the scene list and a profile may differ).
        if (f.mKind != REPLAY_KIND_GHOST ||
            platform::EqualsNoCase(f.mScenefile, PathFileName(gPlrFile.SCENE_file.Get().c_str())))
            return true;
        // Set directly and not through Refuse: the file is sound, so a byte position would tell
        // the player nothing.
        mFault = "the ghost was recorded on another track (" + f.mScenefile + ")";
        return false;
    }
    bool ShortText(char* text, size_t size, const char* what)
    {
        uint8_t length = 0;
        if (!Raw(&length, 1, what))
            return false;
        // One byte of the field is kept for the terminator: a field of 32 takes a length of 31 and
        // refuses 32.
        if (length > size - 1)
            return Refuse(what, "is longer than its field");
        if (!Raw(text, length, what))
            return false;
        text[length] = '\0';
        return true;
    }
    bool FixedText(char* text, size_t size, const char* what)
    {
        if (!Raw(text, static_cast<int64_t>(size), what))
            return false;
        // The file may fill the field to its last byte, so the terminator is forced; a text of
        // full length loses its last character.
        text[size - 1] = '\0';
        return true;
    }
    bool SessionSettings(ReplayFileImpl& f)
    {
        // Without a weather of its own a replay leaves the option as it is.
        f.mWeather = gPlrFile.RACECOND_weather[SETTING_CURRENT].Get();
        // The layouts differ in how much they hold: nothing, the type alone, the type and a
        // weather, or the type and an old settings block. A file without a type counts as a test
        // day.
        if (mLayout->mSettings == SETTINGS_NONE)
        {
            f.mRecordedMode = SETTING_TESTDAY;
            return true;
        }
        if (!Byte(f.mRecordedMode, SETTING_MAXIMUM - 1, "the settings type"))
            return false;
        if (mLayout->mSettings == SETTINGS_TYPE)
            return true;
        // Marks that the layout carries a weather, even before it is read. That is enough because
        // ReadHeader asks for the mark only after the whole file has been accepted.
        mWeatherRead = true;
        if (mLayout->mSettings == SETTINGS_WEATHER)
            return Int(f.mWeather, "the weather");
        uint8_t block[kLegacyBlockSize + kLegacyLongRest];
        if (!Raw(block, kLegacyBlockSize, "the old settings"))
            return false;
        f.mWeather = GetInt(block, kLegacyWeatherAt);
        // The old block has a tail of one of two lengths, and nothing states which: two equal
        // words in the block mean the short one. The tail is read only to bring the file to the
        // next field, the participants; a wrong choice would shift everything after it.
        const bool shortRest = GetU32(block, 0) == GetU32(block, kLegacyCompareAt);
        return Raw(block + kLegacyBlockSize, shortRest ? kLegacyShortRest : kLegacyLongRest,
                   "the old settings");
    }
    bool Participants(ReplayFileImpl& f)
    {
        int32_t count = 0;
        if (!Int(count, "the participant count"))
            return false;
        // Dividing the bytes left, instead of multiplying the count, cannot overflow. With room
        // for 10 of the smallest entries, a count of 11 is refused before anything is taken from
        // the pool.
        if (count < 0 || count > mLeft / kParticipantMinBytes)
            return Refuse("the participant count", "runs past the end of the file");
        for (int32_t i = 0; i < count; ++i)
        {
            Participant* p = f.mParticipantPool.Take();
            if (p == nullptr)
                return Refuse("a participant", "finds no memory");
            if (!VisitParticipant(*p, *this))
            {
                // This entry is in no list yet, so ClearParticipants would not find it; it has to
                // go back to the pool here. Entries appended earlier are left for the caller to
                // clear.
                f.mParticipantPool.Give(p);
                return false;
            }
            // A ghost's or an instructor's car plays in the slot chosen for it.
            if (f.mKind != REPLAY_KIND_REPLAY && f.mGhostSlot >= 0 && f.mGhostSlot < kSlotCount)
                p->mSlot = static_cast<uint8_t>(f.mGhostSlot);
            p->mPlayEntryTime = p->mEntryTime;
            p->mCurrentDriver = 0;
            p->mBracket.Reset();
            // Indexed by the slot as it is after the change above, so all cars of a ghost file end
            // up in the one chosen slot's list, in file order.
            f.mParticipants[p->mSlot].Append(p, false);
        }
        return true;
    }
    bool Bookmarks(ReplayFileImpl& f)
    {
        int32_t count = 0;
        if (!Byte(count, 255, "the bookmark count"))
            return false;
        // One byte allows up to 255 bookmarks; the bound refuses a count that the rest of the file
        // could not hold even with the shortest names.
        if (count > mLeft / kBookmarkMinBytes)
            return Refuse("the bookmark count", "runs past the end of the file");
        for (int32_t i = 0; i < count; ++i)
        {
            Bookmark bookmark;
            if (!VisitBookmark(bookmark, *this))
                return false;
            f.mBookmarks.push_back(bookmark);
        }
        return true;
    }
    bool SliceSummary(const ReplayFileImpl&)
    {
        if (!Int(mSliceCount, "the slice count") || !Int(mEventCount, "the event count") ||
            !Float(mWindowLength, "the window length"))
            return false;
        // Negative counts are ruled out first, since they would make the sum small. The products
        // are taken in 64 bits: 1,000,000,000 slices of only 4 bytes would already overflow an
        // int32_t. IndexSlices relies on this bound when it reserves the directory.
        if (mSliceCount < 0 || mEventCount < 0 ||
            static_cast<int64_t>(mSliceCount) * kSliceHeaderBytes +
                    static_cast<int64_t>(mEventCount) * kMinEventBytes >
                mLeft)
            return Refuse("the slice or event count", "runs past the end of the file");
        // ReadHeader adds this length to the first slice's time, so a NaN, an infinity or a
        // negative value would spoil the window's end.
        if (!std::isfinite(mWindowLength) || mWindowLength < 0.0f)
            return Refuse("the window length", "is no length");
        return true;
    }
    bool Path(std::vector<GhostPathPoint>& path)
    {
        int32_t count = 0;
        if (!Int(count, "the path point count"))
            return false;
        // The bound comes before the assign because that allocates the whole path at once; a
        // damaged count must not decide how much memory is taken.
        if (count < 0 || count > mLeft / kPathPointBytes)
            return Refuse("the path point count", "runs past the end of the file");
        path.assign(static_cast<size_t>(count), GhostPathPoint{});
        path.shrink_to_fit();
        for (GhostPathPoint& point : path)
        {
            if (!VisitPathPoint(point, *this))
                return false;
        }
        return true;
    }

    // The slice directory, from the slices themselves: each slice's place, time and count,
    // its events stepped over. The slices come in time order and hold the events counted.
    bool IndexSlices(ReplayFileImpl& f)
    {
        f.mSlices.reserve(static_cast<size_t>(mSliceCount));
        int64_t events = 0;
        for (int32_t i = 0; i < mSliceCount; ++i)
        {
            TimeSlice slice;
            // The offset is that of the slice's own header, not of its first event. CopySlices
            // seeks to it and takes the distance between two offsets as a slice's length.
            slice.mFileOffset = static_cast<int32_t>(mPosition);
            uint8_t header[kSliceHeaderBytes];
            if (!Raw(header, kSliceHeaderBytes, "a slice"))
                return false;
            slice.mTime = GetFloat(header, 0);
            slice.mNumEvents = GetU16(header, 4);
            // Equal times are accepted: 10, 10, 12 passes, while 10, 9 is refused. WriteHeader and
            // CopySlices stop at the first slice past their end and would miss later ones if the
            // order were broken.
            if (!std::isfinite(slice.mTime) || (!f.mSlices.empty() && slice.mTime < f.mSlices.back().mTime))
                return Refuse("a slice's time", "is out of order");
            for (int32_t e = 0; e < slice.mNumEvents; ++e)
            {
                int32_t length = 0;
                // SkipEvent reads from the file itself and not through Raw, so the length it
                // reports is what keeps the budget and the position right. Without the two updates
                // below, the next slice would get a wrong offset.
                if (EventSerializer::SkipEvent(mFile, &length) < 0)
                    return Refuse("an event", "is damaged or cut short");
                if (length > mLeft)
                    return Refuse("an event", "runs past the end of the file");
                mLeft -= length;
                mPosition += length;
            }
            events += slice.mNumEvents;
            f.mSlices.push_back(slice);
        }
        // The total from the header must match exactly, so slices of 3 and 4 events need a stated
        // count of 7.
        if (events != mEventCount)
            return Refuse("the event count", "differs from the events of the slices");
        return true;
    }

    float WindowLength() const { return mWindowLength; }
    bool WeatherRead() const { return mWeatherRead; }
    // A read for the lists: the header up to the hot-lap record, nothing after it.
    void StopAfterHotLap() { mStopAfterHotLap = true; }
    bool StopsAfterHotLap() const { return mStopAfterHotLap; }
    const std::string& Fault() const { return mFault; }

private:
    template <class T> bool Word(T& value, T (*get)(const uint8_t*, size_t), const char* what)
    {
        uint8_t bytes[4];
        if (!Raw(bytes, 4, what))
            return false;
        // Reached only after a full read, so a failed one leaves the caller's value as it was.
        value = get(bytes, 0);
        return true;
    }
    // Returns false so that a caller can refuse and leave in one statement. The byte given is the
    // start of a field that could not be read, but the place just after a field whose value was
    // rejected. A long text is cut to the buffer.
    bool Refuse(const char* what, const char* why)
    {
        char text[160];
        std::snprintf(text, sizeof text, "%s %s (byte %lld)", what, why, static_cast<long long>(mPosition));
        mFault = text;
        return false;
    }

    SmartFile& mFile;
    int64_t mLeft;
    int64_t mPosition;
    const VersionLayout* mLayout;
    int32_t mSliceCount = 0;
    int32_t mEventCount = 0;
    float mWindowLength = 0.0f;
    bool mWeatherRead = false;
    bool mStopAfterHotLap = false;
    std::string mFault;
};

// The bytes of the file's data from its start, read through: a compressed file tells its
// length no other way. The file is back at its start afterwards.
int64_t MeasureData(SmartFile& file)
{
    // Static to keep 64 KiB off the stack. The buffer is shared between calls, so two threads must
    // not measure at the same time.
    static char block[1 << 16];
    int64_t size = 0;
    file.Rewind();
    // A read error ends the loop just as the end of the data does; the size is then what could be
    // read up to there.
    for (int32_t got = 0; (got = file.Read(block, sizeof block)) > 0;)
        size += got;
    file.Rewind();
    return size;
}

} // namespace

// Returns 0 for a file of another kind or version, so 0 can never be a valid version. On success
// the file stands after the 8 bytes of magic and version, where a HeaderReader made next takes its
// starting position.
float ReplayFileImpl::ReadHeaderInfo(SmartFile& file)
{
    uint8_t bytes[8];
    if (!file.Rewind() || file.Read(bytes, 8) != 8 || std::memcmp(bytes, MagicOf(mKind), 4) != 0)
        return 0.0f;
    const float version = GetFloat(bytes, 4);
    if (mKind == REPLAY_KIND_GHOST)
        return version == kGhostVersion ? version : 0.0f;
    return LayoutOf(version) != nullptr ? version : 0.0f;
}

bool ReplayFileImpl::ReadHeader(SmartFile& file)
{
    mReadFault.clear();
    ClearParticipants();
    mBookmarks.clear();
    mBookmarksChanged = false;
    mSlices.clear();
    mPath.clear();
    mETWindowStart = mETWindowEnd = 0.0f;
    // Only a replay says what it was recorded in.
    if (mKind != REPLAY_KIND_REPLAY)
        mRecordedMode = SETTING_TESTDAY;
    // Measured before ReadHeaderInfo, since measuring leaves the file at its start and the reader
    // has to begin behind the first 8 bytes. Those 8 are taken off the budget below.
    const int64_t size = MeasureData(file);
    const float version = ReadHeaderInfo(file);
    bool read = version != 0.0f;
    if (!read)
    {
        mReadFault = "it is not a replay of this kind or version";
    }
    else
    {
        // A ghost's version is not in the replay table, so it is given the current layout. The
        // walk never consults it for a ghost, which has no session settings.
        const VersionLayout* layout = LayoutOf(mKind == REPLAY_KIND_GHOST ? kReplayVersion : version);
        HeaderReader reader(file, size - 8, layout);
        read = VisitHeader(*this, reader) && reader.IndexSlices(*this);
        if (read)
        {
            // The start is not stored; it is the first slice's time. A first slice at 30 and a
            // length of 90 give a window from 30 to 120.
            mETWindowStart = mSlices.empty() ? 0.0f : mSlices.front().mTime;
            mETWindowEnd = mSlices.empty() ? 0.0f : mETWindowStart + reader.WindowLength();
            // The player's profile is changed only now that the header and the slices have all
            // been accepted, so a damaged replay leaves its weather option alone.
            if (reader.WeatherRead())
                gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(mWeather);
            return true;
        }
        mReadFault = reader.Fault();
    }
    // Drops what was filled before the fault. Single fields such as the scene name, the slot and
    // the session keep what was read, so a caller must not use them after a false result.
    ClearParticipants();
    mBookmarks.clear();
    mSlices.clear();
    mPath.clear();
    // No trace line is written in the GSTATE_DYN state; the reason is still in mReadFault.
    if (gGameState.GetState() != GSTATE_DYN)
    {
        char name[SmartFile::kEncodedNameSize];
        if (!SmartFile::DecodeFileSafeName(file.GetName(), name, sizeof name))
            CopyOut(name, sizeof name, file.GetName());
        TRACE_LINE(TRACE_ERROR, "The replay file \"%s\" cannot be played: %s", name, mReadFault.c_str());
    }
    return false;
}

bool ReplayFileImpl::ReadHotLapHeader(SmartFile& file)
{
    mReadFault.clear();
    ClearParticipants();
    mBookmarks.clear();
    // Another kind is turned away before the file is touched.
    bool read = mKind == REPLAY_KIND_GHOST && ReadHeaderInfo(file) != 0.0f;
    if (!read)
    {
        mReadFault = "it is not a ghost of this version";
    }
    else
    {
        // The data's size is not measured (that would unpack the whole file): the bound holds
        // each count to what a header of this size can hold, and every record read is read
        // from the file, so nothing is allocated past what the file holds.
        HeaderReader reader(file, kMaxHotLapHeaderBytes, LayoutOf(kReplayVersion));
        reader.StopAfterHotLap();
        read = VisitHeader(*this, reader);
        if (!read)
            mReadFault = reader.Fault();
    }
    // Participants and bookmarks are read only because they lie before the record, and are dropped
    // on success too. mSlices and mPath are neither filled nor cleared here.
    ClearParticipants();
    mBookmarks.clear();
    return read;
}

bool ReplayFileImpl::WriteHeader(SmartFile& file, float start, float end)
{
    // The names come from the profile, which may hold none (a scene without an AI database):
    // an empty name is written and read as one of length 0.
    int32_t slices = 0;
    int32_t events = 0;
    for (const TimeSlice& slice : mSlices)
    {
        // The counts must be known before the header is written, as they stand ahead of the
        // slices. Both ends belong to the window: from 10 to 20, slices at 5, 10, 20 and 25 count
        // as two. CopySlices applies the same tests and must keep doing so, or the header would
        // state a wrong count.
        if (slice.mTime > end)
            break;
        if (slice.mTime >= start)
        {
            ++slices;
            events += slice.mNumEvents;
        }
    }
    const float version = mKind == REPLAY_KIND_GHOST ? kGhostVersion : kReplayVersion;
    HeaderWriter writer(file, slices, events, end - start);
    // The chain alone does not show a participant mismatch, so Failed() is asked last.
    return writer.Raw(MagicOf(mKind), 4) && writer.Float(version) && VisitHeader(*this, writer) &&
           !writer.Failed();
}

// Copies the slices' bytes unparsed. mSlices must be the directory of source, since its offsets
// are used there. Returns the bytes copied, 0 when no slice lies in the window, or -1 on a
// failure, when part of the data may already be in target.
int64_t ReplayFileImpl::CopySlices(SmartFile& source, SmartFile& target, float start, float end)
{
    char block[1024];
    int64_t copied = 0;
    for (size_t i = 0; i < mSlices.size(); ++i)
    {
        const TimeSlice& slice = mSlices[i];
        if (slice.mTime > end)
            break;
        if (slice.mTime < start)
            continue;
        int64_t length = 0;
        // A slice ends where the next begins: offsets 500 and 620 give 120 bytes. The last one
        // runs to the end of the file, so nothing may follow the slices there.
        if (i + 1 < mSlices.size())
            length = static_cast<int64_t>(mSlices[i + 1].mFileOffset) - slice.mFileOffset;
        else if (source.SeekEnd())
            length = static_cast<int64_t>(source.Tell()) - slice.mFileOffset;
        else
            return -1;
        // SeekEnd and the copying itself move the source, so the seek is made for each slice.
        if (length < 0 || source.Seek(slice.mFileOffset) == -1)
            return -1;
        while (length > 0)
        {
            // A slice of 2500 bytes goes in pieces of 1024, 1024 and 452.
            const int32_t count = static_cast<int32_t>(std::min<int64_t>(length, sizeof block));
            if (source.Read(block, count) != count || target.Write(block, count) != count)
                return -1;
            length -= count;
            copied += count;
        }
    }
    return copied;
}

} // namespace qorv
