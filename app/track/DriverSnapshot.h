// The driver's part of a slot's saved state: 936 bytes of little-endian 32-bit cells (a byte
// member takes a cell of its own, reserved cells are 0).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

struct DriverSnapshot
{
    static constexpr size_t kSize = 936;

    // The checks that need no track: finite numbers, a terminated script name, a known drive
    // state and wanted branch, a branch not below the main one, and stop counts and indices in
    // range. Null, or the first fault.
    static const char* CheckCells(const uint8_t* record);
};

} // namespace qorv
