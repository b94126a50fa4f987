// A car's cockpit archive: the vehicle file's path without its extension and "_CPIT.QVF",
// opened while the HUD loads the pictures it may hold.
#pragma once

#include <cstddef>

class zelkMASFile;

namespace qorv
{

class VehData;

// The longest vehicle path a cockpit archive name is built from.
constexpr size_t kCockpitPathSize = 128;

// The archive's name into out; false (out empty) for an empty path or a name that does not
// fit, which then opens nothing rather than a cut name.
bool GetCockpitArchiveName(const char* vehiclePath, char* out, size_t size);
// The opened archive, or null when the name is not built or the archive does not open.
zelkMASFile* OpenCockpitArchive(const void* owner, const VehData& car);
// Closes what OpenCockpitArchive gave; nothing for null.
void CloseCockpitArchive(const void* owner, zelkMASFile* archive);

} // namespace qorv
