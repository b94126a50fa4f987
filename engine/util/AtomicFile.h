// The one way a file is saved: the new content goes into a file of its own beside the target,
// is written through to the disk and then takes the target's place in one rename, so that at
// every moment the target holds either all of its old bytes or all of the new ones. Any
// failure on the way (a write, the flush, the close, the rename) leaves the old file as it was
// and is reported. Every save of the game goes through here, directly or through SmartFile.
#pragma once

#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class AtomicFile
{
public:
    // Bytes collected before they go to the file in one system write.
    static constexpr size_t kBufferSize = 4096;
    // While the content so far is the target's own first bytes, up to this many are kept back
    // rather than written: a save of what the file already holds then writes nothing.
    static constexpr size_t kHoldLimit = size_t{1} << 20;

    AtomicFile() = default;
    // A file neither committed nor discarded is discarded: the target stays as it was.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Begins the new content of name, a data path (either separator; the parts that exist
    // matched without regard to letter case; not file-safe encoded). A link is followed, so
    // that the file it names is replaced and the link stays. The content goes to a new file in
    // the target's folder under a name no other writer uses, created exclusively under exactly
    // that name, with the target's permissions. Over an existing target (followed) the new file
    // is made only once the content differs from what the target holds, so that a save of the
    // same bytes makes and removes nothing in the folder; a failure to make it then fails the
    // write or the commit. False, with the reason in GetError, when the target is not a regular
    // file, is read-only, or (no target to compare) the new file cannot be made.
    // With Link::Replace a link at the name is itself replaced by the new file and what it names
    // is left alone: for files made from others (caches) in folders anyone may write.
    enum class Link
    {
        Follow,
        Replace,
    };
    bool Open(const char* name, Link link = Link::Follow);
    bool IsOpen() const { return mOpen; }

    // Writes at the current position. False once any write has failed: a failure sticks until
    // the file is committed or discarded, and the commit then fails.
    bool Write(const void* data, size_t count);
    // Position and size in bytes, counting what waits in the buffer.
    uint64_t Tell() const;
    uint64_t Size() const;
    bool Seek(uint64_t position);

    // For a stream that writes the file itself (gzip): the bytes written so far go to the
    // file, and a second descriptor of it comes back for the stream to write through and
    // close. INVALID_FILE on failure.
    platform::FileDescriptor Duplicate();
    // Records a failure found outside (the stream's close): the commit then fails.
    void MarkFailed(const std::string& reason);

    // Writes what is buffered, flushes the file to the disk, gives it the target's
    // permissions and renames it over the target. False, with the old file kept and the new
    // one removed, when anything failed since Open. A target (followed, not one to replace)
    // that already holds exactly the new content, all of it still in the buffer, is flushed
    // to the disk and left alone: its time and its place stay, no new file was made. Content
    // that begins as the target does stays in the buffer, piece by piece, as long as it
    // matches (up to kHoldLimit); once it differs it goes to the new file in the same pieces
    // of kBufferSize, one system write each, as it would have gone.
    bool Commit();
    // Drops the new content; the target stays as it was.
    void Discard();

    // Why the last Open or Commit failed; "" when nothing did.
    const std::string& GetError() const { return mError; }
    // The file the commit replaces, and the new file being written (exact paths; "" while
    // none is made).
    const std::string& GetTargetPath() const { return mTargetPath; }
    const std::string& GetTemporaryPath() const { return mTemporaryPath; }

    // Saves size bytes as the whole new content of name in one call; false on any failure.
    static bool Save(const char* name, const void* data, size_t size, std::string* error = nullptr,
                     Link link = Link::Follow);

    // For tests: the count-th system write of any atomic file from now on (1 the next one)
    // fails as a full disk would; 0 turns it off. What a stream wrote through Duplicate counts
    // as one write, made at the commit.
    static void FailSystemWrite(int32_t count);

private:
    // Sends the buffer to the file, in pieces of at most kBufferSize; false when a system
    // write failed. Nothing is held back after it.
    bool Flush();
    // Whether the buffer's last full piece is what the target holds at the same place, so that
    // the buffer can go on being held back.
    bool TargetHoldsTheLastPiece();
    // Closes the target's descriptor kept for the comparison.
    void CloseTarget();
    // Notes the first failure, with the system's reason.
    void Fail(const std::string& what, int code);
    // Makes the new file beside the target with the target's permissions; false, with the
    // failure noted, when it cannot be made.
    bool MakeNewFile();
    // Closes and removes the new file.
    void Remove();
    // What is at the target's name; a link there counts as nothing when it is to be replaced.
    std::filesystem::file_status TargetStatus() const;
    // Whether the target holds exactly the bytes of the buffer, the whole new content, now;
    // it is then flushed to the disk as the new file would have been.
    bool TargetHoldsTheBuffer() const;

    platform::FileDescriptor mFile = platform::INVALID_FILE;
    // The target, read to compare the held pieces; open only while they are held.
    platform::FileDescriptor mTarget = platform::INVALID_FILE;
    std::string mTargetPath;
    std::string mTemporaryPath;
    std::string mError;
    std::vector<unsigned char> mBuffer;
    // Where the buffer's first byte goes, and the furthest byte the file holds.
    uint64_t mFilePosition = 0;
    uint64_t mFileSize = 0;
    bool mTargetExists = false;
    // Everything written so far is in the buffer and is the target's own first bytes.
    bool mHolding = false;
    // A stream writes the new file through a descriptor of its own: the buffer is not all.
    bool mDuplicated = false;
    Link mLink = Link::Follow;
    // Between a successful Open and the commit or discard, whether or not the new file is made.
    bool mOpen = false;
    bool mFailed = false;
};
