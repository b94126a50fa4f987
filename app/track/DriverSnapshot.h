// The driver's part of a slot's saved state: 936 bytes of little-endian 32-bit cells (a byte
// member takes a cell of its own, reserved cells are 0).
#pragma once

#include <cstddef>

namespace qorv
{

struct DriverSnapshot
{
    static constexpr size_t kSize = 936;
};

} // namespace qorv
