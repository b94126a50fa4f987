// The head tracker's client library, loaded at run time from the path the settings give: its
// signature checked against this program's identification, then its entry points resolved.
// Each wrapper calls its entry point and answers 4 (no library) while the point is unresolved;
// 0 is success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qorv
{

constexpr int32_t NPCLIENT_MISSING = 4;
// The data record NP_GetData fills: status (uint16, 0 when sound) at 0, frame signature
// (uint16) at 2, roll, pitch, yaw, x, y, z (floats) at 8..28, further values up to 68 bytes.
constexpr size_t NPCLIENT_DATA_SIZE = 68;
// NP_GetSignature fills two texts of 200 characters: the library's and the application's.
constexpr size_t NPCLIENT_SIGNATURE_TEXT = 200;
// The data flags of NP_RequestData: roll, pitch, yaw, x, y and z.
constexpr uint16_t NPCLIENT_POSE_FLAGS = 1 + 2 + 4 + 16 + 32 + 64;

// What this program registers with the tracker software and expects the library to sign
// with: an identification between the two, not a protection.
extern const uint16_t kNPClientProfileId;
extern const char* const kNPClientLibrarySignature;
extern const char* const kNPClientApplicationSignature;

// 0 when the library at path loaded, signed as expected and was resolved; 4 otherwise (and
// every wrapper then answers 4).
int32_t NPClient_Load(const std::string& path);
// Forgets the library: every wrapper answers 4 again.
void NPClient_Unload();

int32_t NPClient_RegisterWindowHandle(int32_t window);
int32_t NPClient_UnregisterWindowHandle();
int32_t NPClient_RegisterProgramProfileID(uint16_t profile);
int32_t NPClient_QueryVersion(uint16_t* version);
int32_t NPClient_RequestData(uint16_t flags);
int32_t NPClient_GetData(uint8_t (&record)[NPCLIENT_DATA_SIZE]);
int32_t NPClient_ReCenter();
int32_t NPClient_StartDataTransmission();
int32_t NPClient_StopDataTransmission();

} // namespace qorv
