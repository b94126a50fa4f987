/*
 * Collects a file's new content in memory and in a temporary file beside the target, then syncs,
 * closes and renames it over the target. Write fills mBuffer in pieces of kBufferSize; while those
 * pieces match an existing target they are only held, and the first that differs makes Flush
 * create the temporary file and write out what was held. A failure in Flush or MarkFailed sets
 * mFailed, which stops further writes and turns Commit into a removal. Open comes first, and
 * Commit, Discard or the destructor ends the cycle through Remove or the rename. The one thing
 * shared between objects, apart from the name counter, is the test counter of failing writes.
 */
#include "engine/util/AtomicFile.h"

#include "platform/DataPath.h"
#include "platform/FolderLookBurst.h"
#include "platform/SystemError.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace
{

namespace fs = std::filesystem;

// Attempts at a free name before the folder is taken to refuse new files.
constexpr int kNameAttempts = 64;
// The target's name is cut to this many bytes in the new file's name, so that the name and
// its suffix stay within what a folder entry can hold.
constexpr size_t kNameStemLength = 200;
constexpr unsigned kNewFileMode = 0666;
constexpr unsigned kPrivateMode = 0600;
// fs::perms also carries the set-id and sticky bits above these nine; masking them off passes on
// just read, write and execute for owner, group and others.
constexpr unsigned kPermissionBits = 0777;

// System writes left up to and including the one to fail; 0 means none is due. Atomic because
// writers on several threads may count it down.
std::atomic<int32_t> sFailingWrite{0};

// Whether this system write is the one a test asked to fail.
bool WriteFailsOnRequest()
{
    int32_t left = sFailingWrite.load();
    while (left > 0)
    {
        // On a lost race, or a spurious failure, the exchange reloads left and the loop tries
        // again, so two writers cannot take the same count. With 3 stored, the calls see 3, 2 and
        // 1, and the third returns true and leaves 0.
        if (sFailingWrite.compare_exchange_weak(left, left - 1))
            return left == 1;
    }
    return false;
}

// A suffix no other writer in this or another process picks at the same moment: a random
// start for the process, and a counter over every name it makes.
std::string UniqueSuffix()
{
    static const uint64_t start = []
    {
        std::random_device device;
        const uint64_t time =
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        return (static_cast<uint64_t>(device()) << 32) ^ device() ^ time;
    }();
    static std::atomic<uint64_t> counter{0};
    // One step of splitmix64 spreads consecutive counts over the whole range.
    uint64_t value = start + 0x9E3779B97F4A7C15ull * (counter.fetch_add(1) + 1);
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    value ^= value >> 31;
    constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    // Twelve base-36 digits give about 4.7e18 names, within the range of 64 bits, so each digit
    // still draws on real bits of value.
    for (int i = 0; i < 12; ++i, value /= 36)
        suffix += kDigits[value % 36];
    return suffix;
}

std::string SystemReason(int code)
{
    std::string text;
    if (!platform::ErrorText(code, text))
        text = "error " + std::to_string(code);
    return text;
}

// The path a save replaces: the data path resolved, and a link followed to the file it names.
std::string ReplacedPath(const char* name)
{
    const std::string path = platform::ResolveDataPath(name);
    std::error_code error;
    // A rename replaces the very name it is given, so the link's own path would cost the link.
    // weakly_canonical also accepts a link whose file does not exist yet; if it fails, the
    // unresolved path is used.
    if (fs::is_symlink(fs::symlink_status(path, error)))
    {
        const fs::path target = fs::weakly_canonical(path, error);
        if (!error)
            return target.string();
    }
    return path;
}

} // namespace

AtomicFile::~AtomicFile()
{
    Discard();
}

void AtomicFile::FailSystemWrite(int32_t count)
{
    sFailingWrite.store(std::max(count, 0));
}

void AtomicFile::Fail(const std::string& what, int code)
{
    // The first failure is kept, since later ones usually follow from it. A code of 0 means there
    // is no system reason to append.
    if (!mFailed)
        mError = code != 0 ? what + ": " + SystemReason(code) : what;
    mFailed = true;
}

void AtomicFile::MarkFailed(const std::string& reason)
{
    Fail(reason, 0);
}

// With Link::Replace a link reports not_found, so Open neither checks the file it names nor copies
// that file's permissions.
fs::file_status AtomicFile::TargetStatus() const
{
    std::error_code error;
    if (mLink == Link::Follow)
        return fs::status(mTargetPath, error);
    const fs::file_status status = fs::symlink_status(mTargetPath, error);
    return fs::is_symlink(status) ? fs::file_status(fs::file_type::not_found) : status;
}

bool AtomicFile::Open(const char* name, Link link)
{
    Discard();
    mError.clear();
    mFailed = false;
    if (name == nullptr || name[0] == '\0')
    {
        mError = "no file name";
        return false;
    }
    mLink = link;
    mTargetPath = link == Link::Follow ? ReplacedPath(name) : platform::ResolveDataPath(name);

    const fs::file_status status = TargetStatus();
    mTargetExists = fs::exists(status);
    if (mTargetExists)
    {
        // A rename would put a plain file in place of a device or pipe, so such targets are
        // refused before anything is created.
        if (!fs::is_regular_file(status))
        {
            mError = mTargetPath + " is not a regular file";
            return false;
        }
        // The rename needs no write permission on the target itself, so without this test a
        // read-only file would be replaced.
        if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
        {
            mError = mTargetPath + " is read-only";
            return false;
        }
    }

    mBuffer.clear();
    mBuffer.reserve(kBufferSize);
    mFilePosition = 0;
    mFileSize = 0;
    mDuplicated = false;
    mHolding = mTargetExists && mLink == Link::Follow;
    mOpen = true;
    // Content that may turn out to be the target's own makes its new file only once it differs.
    if (!mHolding && !MakeNewFile())
    {
        // Remove clears mError, so the reason is carried across it; Commit does the same.
        const std::string reason = mError;
        Remove();
        mError = reason;
        return false;
    }
    return true;
}

bool AtomicFile::MakeNewFile()
{
    // Created private beside an existing target, then given its bits: the new content is never
    // readable by more users than the old.
    const unsigned mode = mTargetExists ? kPrivateMode : kNewFileMode;
    const fs::path target(mTargetPath);
    const std::string folder = target.parent_path().string();
    std::string stem = target.filename().string();
    // At most 200 bytes of stem, a dot, 12 suffix characters and ".tmp" make 217 bytes.
    stem.resize(std::min(stem.size(), kNameStemLength));
    for (int attempt = 0; attempt < kNameAttempts; ++attempt)
    {
        const std::string candidate =
            (folder.empty() ? std::string() : folder + "/") + stem + "." + UniqueSuffix() + ".tmp";
        mFile = platform::CreateNewFile(candidate, mode);
        if (mFile != platform::INVALID_FILE)
        {
            mTemporaryPath = candidate;
            break;
        }
        // Just a name already taken is worth another suffix; a missing folder or a refused
        // permission would fail the same way each time.
        if (platform::LastErrorCode() != static_cast<int>(std::errc::file_exists))
            break;
    }
    if (mFile == platform::INVALID_FILE)
    {
        Fail("cannot create a new file beside " + mTargetPath, platform::LastErrorCode());
        return false;
    }
    const fs::file_status status = TargetStatus();
    if (mTargetExists && fs::exists(status) &&
        !platform::SetFilePermissions(mFile, static_cast<unsigned>(status.permissions()) & kPermissionBits))
    {
        // The file stays open and on disk here. Open removes it at once; when the call came from
        // Flush, mFailed leads Commit to remove it.
        Fail("cannot give " + mTemporaryPath + " the permissions of " + mTargetPath,
             platform::LastErrorCode());
        return false;
    }
    return true;
}

void AtomicFile::CloseTarget()
{
    if (mTarget != platform::INVALID_FILE)
        platform::CloseFile(mTarget);
    mTarget = platform::INVALID_FILE;
}

// Compares just the newest piece, because the earlier ones matched when they were the newest. With
// 8192 bytes buffered it checks target bytes 4096 to 8191. At 256 pieces the buffer reaches
// kHoldLimit, and the 257th is over it, so holding ends. False means the caller must Flush.
bool AtomicFile::TargetHoldsTheLastPiece()
{
    if (!mHolding || mBuffer.size() > kHoldLimit || mBuffer.size() < kBufferSize)
        return false;
    if (mTarget == platform::INVALID_FILE)
        mTarget = platform::OpenFileForReading(mTargetPath, platform::FILE_SHARE_READ_WRITE);
    if (mTarget == platform::INVALID_FILE)
        return false;
    const size_t at = mBuffer.size() - kBufferSize;
    unsigned char held[kBufferSize];
    size_t got = 0;
    while (got < kBufferSize)
    {
        const int64_t read =
            platform::ReadFileAt(mTarget, at + got, held + got, static_cast<uint32_t>(kBufferSize - got));
        // Zero is the end of the target: it is shorter than the new content, so the two differ.
        if (read <= 0)
            return false;
        got += static_cast<size_t>(read);
    }
    return std::memcmp(held, mBuffer.data() + at, kBufferSize) == 0;
}

bool AtomicFile::Flush()
{
    // Cleared before anything is written: once bytes leave the buffer, it no longer starts at the
    // file's beginning and cannot be compared piece by piece.
    mHolding = false;
    CloseTarget();
    if (mFile == platform::INVALID_FILE && !mFailed)
        MakeNewFile();
    size_t done = 0;
    while (done < mBuffer.size() && !mFailed)
    {
        // After a short write the next piece only fills up to the boundary: if 1000 of 4096 bytes
        // went out, the next write asks for 3096, and the one after starts at 4096 again.
        const size_t piece = std::min<size_t>(kBufferSize - done % kBufferSize, mBuffer.size() - done);
        int64_t written = -1;
        if (WriteFailsOnRequest())
            platform::SetLastErrorCode(static_cast<int>(std::errc::no_space_on_device));
        else
            written = platform::WriteFile(mFile, mBuffer.data() + done, static_cast<uint32_t>(piece));
        // A write of 0 bytes sets no error code and would repeat forever, so it counts as an
        // input/output error.
        if (written <= 0)
            Fail("cannot write " + mTemporaryPath,
                 written < 0 ? platform::LastErrorCode() : static_cast<int>(std::errc::io_error));
        else
            done += static_cast<size_t>(written);
    }
    mFilePosition += mBuffer.size();
    mFileSize = std::max(mFileSize, mFilePosition);
    mBuffer.clear();
    return !mFailed;
}

// Cuts the data at piece boundaries: with 4000 bytes buffered, a write of 10000 goes in as 96,
// 4096, 4096 and 1712. A remainder below a full piece waits in the buffer, so true does not mean
// the bytes have reached the file.
bool AtomicFile::Write(const void* data, size_t count)
{
    if (!IsOpen() || mFailed)
        return false;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    while (count > 0)
    {
        const size_t piece = std::min(count, kBufferSize - mBuffer.size() % kBufferSize);
        mBuffer.insert(mBuffer.end(), bytes, bytes + piece);
        bytes += piece;
        count -= piece;
        if (mBuffer.size() % kBufferSize == 0 && !TargetHoldsTheLastPiece() && !Flush())
            return false;
    }
    return true;
}

uint64_t AtomicFile::Tell() const
{
    return mFilePosition + mBuffer.size();
}

// After a seek back the position may lie before the end: 10000 bytes written, a seek to 100 and 20
// more give Tell 120 and Size 10000.
uint64_t AtomicFile::Size() const
{
    return std::max(mFileSize, Tell());
}

bool AtomicFile::Seek(uint64_t position)
{
    // The buffer belongs at the old position, so it must go out before the move. This also ends
    // holding and makes the new file if there is none.
    if (!IsOpen() || !Flush())
        return false;
    // A refused move does not mark the save as failed, and mFilePosition keeps its value.
    if (!platform::SetFilePosition(mFile, position))
        return false;
    mFilePosition = position;
    return true;
}

platform::FileDescriptor AtomicFile::Duplicate()
{
    // Flushed first, so that the buffered bytes are in the file before the stream adds its own.
    if (!IsOpen() || !Flush())
        return platform::INVALID_FILE;
    mDuplicated = true;
    return platform::DuplicateFile(mFile);
}

bool AtomicFile::TargetHoldsTheBuffer() const
{
    // The buffer is the whole content only if nothing lies in the file. Both numbers are needed:
    // after 10 bytes, a seek to 0 and 2 more, mFilePosition is 0 but mFileSize is 10.
    if (mLink != Link::Follow || !mTargetExists || mDuplicated || mFilePosition != 0 || mFileSize != 0)
        return false;
    const platform::FileDescriptor file =
        platform::OpenFileForReading(mTargetPath, platform::FILE_SHARE_READ_WRITE);
    if (file == platform::INVALID_FILE)
        return false;
    // One byte more than the buffer, to tell a longer file.
    std::vector<unsigned char> held(mBuffer.size() + 1);
    size_t got = 0;
    while (got < held.size())
    {
        const int64_t read =
            platform::ReadFile(file, held.data() + got, static_cast<uint32_t>(held.size() - got));
        // The full size of held can never equal the buffer's size, so the comparison below comes
        // out false.
        if (read < 0)
            got = held.size(); // unreadable: not known to hold the content
        if (read <= 0)
            break;
        got += static_cast<size_t>(read);
    }
    // The sync runs only when size and bytes agree. If it fails, the answer is false and Commit
    // writes a new file instead.
    const bool same = got == mBuffer.size() && std::memcmp(held.data(), mBuffer.data(), got) == 0 &&
                      platform::SyncFile(file);
    platform::CloseFile(file);
    return same;
}

bool AtomicFile::Commit()
{
    if (!IsOpen())
    {
        if (mError.empty())
            mError = "no file open";
        return false;
    }
    if (!mFailed && TargetHoldsTheBuffer())
    {
        Remove();
        return true;
    }
    // The result is not needed here: a failure is kept in mFailed, which each later step tests.
    Flush();
    // A stream that wrote through a duplicate made its system writes itself: a failure a test
    // injects counts them as one, here.
    if (!mFailed && mDuplicated && WriteFailsOnRequest())
        Fail("cannot write " + mTemporaryPath, static_cast<int>(std::errc::no_space_on_device));
    // The target's bits again, should they have changed while the content was written.
    std::error_code error;
    const fs::file_status status = TargetStatus();
    if (!mFailed && fs::exists(status) &&
        !platform::SetFilePermissions(mFile, static_cast<unsigned>(status.permissions()) & kPermissionBits))
        Fail("cannot give " + mTemporaryPath + " the permissions of " + mTargetPath,
             platform::LastErrorCode());
    // The sync must come before the rename; otherwise a power loss could leave the target's name
    // on a file whose content never reached the disk.
    if (!mFailed && !platform::SyncFile(mFile))
        Fail("cannot flush " + mTemporaryPath + " to the disk", platform::LastErrorCode());
    const platform::FileDescriptor file = mFile;
    // Forgotten before the close, so that Remove cannot close the same descriptor again. The close
    // comes before the rename because it may still report a write error.
    mFile = platform::INVALID_FILE;
    if (file != platform::INVALID_FILE && !platform::CloseFile(file))
        Fail("cannot close " + mTemporaryPath, platform::LastErrorCode());
    if (!mFailed)
    {
        fs::rename(mTemporaryPath, mTargetPath, error);
        platform::NoteFolderChange();
        if (error)
            Fail("cannot rename " + mTemporaryPath + " to " + mTargetPath, error.value());
    }
    if (mFailed)
    {
        const std::string reason = mError;
        Remove();
        mError = reason;
        return false;
    }
    mTemporaryPath.clear();
    mBuffer.clear();
    mOpen = false;
    return true;
}

// Returns the object to its closed state and can be called at any stage, also when nothing is
// open. It clears mError too, so a caller that reports a failure must save the reason first.
void AtomicFile::Remove()
{
    CloseTarget();
    mHolding = false;
    if (mFile != platform::INVALID_FILE)
    {
        platform::CloseFile(mFile);
        mFile = platform::INVALID_FILE;
    }
    if (!mTemporaryPath.empty())
    {
        std::error_code ignored;
        fs::remove(mTemporaryPath, ignored);
        platform::NoteFolderChange();
        mTemporaryPath.clear();
    }
    mBuffer.clear();
    mOpen = false;
    mFailed = false;
    mError.clear();
}

void AtomicFile::Discard()
{
    Remove();
}

bool AtomicFile::Save(const char* name, const void* data, size_t size, std::string* error, Link link)
{
    AtomicFile file;
    // If Write fails, Commit is skipped and the destructor removes the temporary file, after the
    // reason has been copied out below.
    const bool saved = file.Open(name, link) && file.Write(data, size) && file.Commit();
    if (!saved && error != nullptr)
        *error = file.GetError();
    return saved;
}
