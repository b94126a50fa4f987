// A head tracker's client library for the tests: the twelve entry points of the tracker's
// library, answering what a test scripts through the FakeHeadTracker_ functions and counting
// the calls made to them.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

namespace
{

struct FakeTrackerState
{
    char mSignature[400] = {};
    // Entry point name -> the result it answers (0 unless scripted).
    std::map<std::string, int> mResults;
    std::map<std::string, int> mCalls;
    uint8_t mRecord[68] = {};
};

FakeTrackerState& Fake()
{
    static FakeTrackerState state;
    return state;
}

int FakeCall(const char* entry)
{
    FakeTrackerState& fake = Fake();
    ++fake.mCalls[entry];
    const auto result = fake.mResults.find(entry);
    return result != fake.mResults.end() ? result->second : 0;
}

void FakePut(size_t offset, const void* bytes, size_t size)
{
    std::memcpy(Fake().mRecord + offset, bytes, size);
}

} // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT void FakeHeadTracker_Reset()
{
    Fake() = FakeTrackerState{};
}

FAKE_EXPORT void FakeHeadTracker_SetSignature(const char* library, const char* application)
{
    char* signature = Fake().mSignature;
    std::memset(signature, 0, 400);
    std::strncpy(signature, library, 199);
    std::strncpy(signature + 200, application, 199);
}

FAKE_EXPORT void FakeHeadTracker_SetResult(const char* entry, int result)
{
    Fake().mResults[entry] = result;
}

FAKE_EXPORT int FakeHeadTracker_Calls(const char* entry)
{
    return Fake().mCalls[entry];
}

// The next data record: status, frame signature, then roll, pitch, yaw, x, y, z in raw units.
FAKE_EXPORT void FakeHeadTracker_SetData(uint16_t status, uint16_t frame, const float pose[6])
{
    FakePut(0, &status, 2);
    FakePut(2, &frame, 2);
    FakePut(8, pose, 6 * sizeof(float));
}

FAKE_EXPORT int NP_GetSignature(char* signature)
{
    std::memcpy(signature, Fake().mSignature, 400);
    return FakeCall("NP_GetSignature");
}

FAKE_EXPORT int NP_RegisterWindowHandle(int32_t)
{
    return FakeCall("NP_RegisterWindowHandle");
}

FAKE_EXPORT int NP_UnregisterWindowHandle()
{
    return FakeCall("NP_UnregisterWindowHandle");
}

FAKE_EXPORT int NP_RegisterProgramProfileID(uint16_t)
{
    return FakeCall("NP_RegisterProgramProfileID");
}

FAKE_EXPORT int NP_QueryVersion(uint16_t* version)
{
    *version = 0x0400;
    return FakeCall("NP_QueryVersion");
}

FAKE_EXPORT int NP_RequestData(uint16_t)
{
    return FakeCall("NP_RequestData");
}

FAKE_EXPORT int NP_GetData(void* record)
{
    std::memcpy(record, Fake().mRecord, sizeof(Fake().mRecord));
    return FakeCall("NP_GetData");
}

FAKE_EXPORT int NP_StartCursor()
{
    return FakeCall("NP_StartCursor");
}

FAKE_EXPORT int NP_StopCursor()
{
    return FakeCall("NP_StopCursor");
}

FAKE_EXPORT int NP_ReCenter()
{
    return FakeCall("NP_ReCenter");
}

FAKE_EXPORT int NP_StartDataTransmission()
{
    return FakeCall("NP_StartDataTransmission");
}

FAKE_EXPORT int NP_StopDataTransmission()
{
    return FakeCall("NP_StopDataTransmission");
}
