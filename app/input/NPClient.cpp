/*
 * Binds the tracker library's exports to function pointers and forwards calls to them. One library
 * handle and one set of entry points serve the whole program, as function-local statics that exist
 * from their first use, whatever the order of other globals. NPClient_Load fills the set after the
 * signature check, NPClient_Unload empties it, and the wrappers test their pointer at each call,
 * so calling them with nothing loaded is allowed.
 */
#include "app/input/NPClient.h"

#include "platform/SharedLibrary.h"

#include <cstring>

namespace qorv
{

const uint16_t kNPClientProfileId = 13302;
const char* const kNPClientLibrarySignature = "Chicane head tracker client library";
const char* const kNPClientApplicationSignature = "Chicane touring car simulation";

namespace
{

using NPVoidCall = int (*)();
using NPWindowCall = int (*)(int32_t);
using NPWordCall = int (*)(uint16_t);
using NPWordOutCall = int (*)(uint16_t*);
using NPRecordCall = int (*)(void*);

// A pointer is null until NPClient_Load resolves it and again after NPClient_Unload; the null is
// what makes a wrapper answer 4.
struct NPEntryPoints
{
    NPWindowCall mRegisterWindowHandle = nullptr;
    NPVoidCall mUnregisterWindowHandle = nullptr;
    NPWordCall mRegisterProgramProfileID = nullptr;
    NPWordOutCall mQueryVersion = nullptr;
    NPWordCall mRequestData = nullptr;
    NPRecordCall mGetData = nullptr;
    NPVoidCall mStartCursor = nullptr;
    NPVoidCall mStopCursor = nullptr;
    NPVoidCall mReCenter = nullptr;
    NPVoidCall mStartDataTransmission = nullptr;
    NPVoidCall mStopDataTransmission = nullptr;
};

platform::SharedLibrary& NPLibrary()
{
    static platform::SharedLibrary library;
    return library;
}

NPEntryPoints& NPEntries()
{
    static NPEntryPoints entries;
    return entries;
}

// The pointer's own type decides the cast, so each member of NPEntryPoints must match the export's
// real signature; the compiler cannot check it.
template <typename Call>
void NPResolve(Call& call, const char* name)
{
    call = reinterpret_cast<Call>(NPLibrary().Symbol(name));
}

// Each text of the record equals its expected one within its 200 characters.
bool NPSignedAsExpected(const char (&record)[2 * NPCLIENT_SIGNATURE_TEXT])
{
    // The second text starts at byte 200. strncmp stops at a terminator or after 200 characters,
    // so bytes behind a terminator do not count.
    return std::strncmp(record, kNPClientLibrarySignature, NPCLIENT_SIGNATURE_TEXT) == 0 &&
           std::strncmp(record + NPCLIENT_SIGNATURE_TEXT, kNPClientApplicationSignature, NPCLIENT_SIGNATURE_TEXT) ==
               0;
}

} // namespace

int32_t NPClient_Load(const std::string& path)
{
    // Drops a library loaded earlier, so that a failure below leaves no pointer into it.
    NPClient_Unload();
    platform::SharedLibrary& library = NPLibrary();
    if (!library.Open(path))
        return NPCLIENT_MISSING;
    NPRecordCall getSignature = nullptr;
    NPResolve(getSignature, "NP_GetSignature");
    char signature[2 * NPCLIENT_SIGNATURE_TEXT] = {};
    // Tested left to right: a library without the export is refused before the call, and the texts
    // are compared only when the call answered 0. The other entry points are not looked up until
    // this has passed.
    if (getSignature == nullptr || getSignature(signature) != 0 || !NPSignedAsExpected(signature))
    {
        library.Close();
        return NPCLIENT_MISSING;
    }
    NPEntryPoints& entries = NPEntries();
    // A null from Symbol is no failure here: the load still answers 0, and only that entry point's
    // wrapper answers 4.
    NPResolve(entries.mRegisterWindowHandle, "NP_RegisterWindowHandle");
    NPResolve(entries.mUnregisterWindowHandle, "NP_UnregisterWindowHandle");
    NPResolve(entries.mRegisterProgramProfileID, "NP_RegisterProgramProfileID");
    NPResolve(entries.mQueryVersion, "NP_QueryVersion");
    NPResolve(entries.mRequestData, "NP_RequestData");
    NPResolve(entries.mGetData, "NP_GetData");
    // Resolved for completeness; the game never moves the desktop cursor by head.
    NPResolve(entries.mStartCursor, "NP_StartCursor");
    NPResolve(entries.mStopCursor, "NP_StopCursor");
    NPResolve(entries.mReCenter, "NP_ReCenter");
    NPResolve(entries.mStartDataTransmission, "NP_StartDataTransmission");
    NPResolve(entries.mStopDataTransmission, "NP_StopDataTransmission");
    return 0;
}

void NPClient_Unload()
{
    // The pointers are cleared before the library closes, so none is left pointing into unloaded
    // code.
    NPEntries() = NPEntryPoints{};
    NPLibrary().Close();
}

int32_t NPClient_RegisterWindowHandle(int32_t window)
{
    const NPWindowCall call = NPEntries().mRegisterWindowHandle;
    return call != nullptr ? call(window) : NPCLIENT_MISSING;
}

int32_t NPClient_UnregisterWindowHandle()
{
    const NPVoidCall call = NPEntries().mUnregisterWindowHandle;
    return call != nullptr ? call() : NPCLIENT_MISSING;
}

int32_t NPClient_RegisterProgramProfileID(uint16_t profile)
{
    const NPWordCall call = NPEntries().mRegisterProgramProfileID;
    return call != nullptr ? call(profile) : NPCLIENT_MISSING;
}

int32_t NPClient_QueryVersion(uint16_t* version)
{
    const NPWordOutCall call = NPEntries().mQueryVersion;
    return call != nullptr ? call(version) : NPCLIENT_MISSING;
}

int32_t NPClient_RequestData(uint16_t flags)
{
    const NPWordCall call = NPEntries().mRequestData;
    return call != nullptr ? call(flags) : NPCLIENT_MISSING;
}

// The array reference makes the compiler hold callers to a buffer of exactly 68 bytes.
int32_t NPClient_GetData(uint8_t (&record)[NPCLIENT_DATA_SIZE])
{
    const NPRecordCall call = NPEntries().mGetData;
    return call != nullptr ? call(record) : NPCLIENT_MISSING;
}

int32_t NPClient_ReCenter()
{
    const NPVoidCall call = NPEntries().mReCenter;
    return call != nullptr ? call() : NPCLIENT_MISSING;
}

int32_t NPClient_StartDataTransmission()
{
    const NPVoidCall call = NPEntries().mStartDataTransmission;
    return call != nullptr ? call() : NPCLIENT_MISSING;
}

int32_t NPClient_StopDataTransmission()
{
    const NPVoidCall call = NPEntries().mStopDataTransmission;
    return call != nullptr ? call() : NPCLIENT_MISSING;
}

} // namespace qorv
