// A car's cockpit archive: the vehicle file's path without its extension and "_CPIT.QVF",
// opened while the HUD loads the pictures it may hold.
#pragma once

#include <cstddef>

class zelkMASFile;

namespace qorv
{

class VehData;

// Formats a name of the car's pictures or materials (built from its file, number or instance
// texts, which are data); false, with out empty, when it does not fit, so that a cut name is
// never looked up.
bool FormatCockpitName(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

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
