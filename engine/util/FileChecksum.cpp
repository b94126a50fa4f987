/*
 * Adds up a file's bytes, each times a weight that climbs by one per byte and wraps at the
 * modulus, so their order counts too.
 */
#include "engine/util/FileChecksum.h"

#include "engine/util/BlowFishFile.h"

#include <algorithm>

namespace
{

// Fixed in every build that plays together: changing one changes every sum.
constexpr uint8_t kModulusOffset = 0x5D;
constexpr int32_t kMinimumModulus = 0x20;
constexpr int32_t kPieceLength = 1024;
constexpr int32_t kWeightDivisor = 3;

} // namespace

bool FileChecksum(const char* name, uint8_t modulusSeed, uint8_t weightSeed, int32_t& result)
{
    result = 0;
    BlowFishFile file;
    if (!file.ReadOpen(name, SFMODE_BINARY))
        return false;

    // The cast wraps to 8 bits before the minimum applies: seed 0xB0 gives 0x10D, cut to 0x0D,
    // raised to 0x20.
    const int32_t modulus =
        std::max<int32_t>(static_cast<uint8_t>(modulusSeed + kModulusOffset), kMinimumModulus);
    int32_t weight = weightSeed;
    uint32_t sum = 0;
    signed char piece[kPieceLength];
    for (;;)
    {
        const int32_t count = file.Read(piece, kPieceLength);
        for (int32_t i = 0; i < count; ++i)
        {
            // Bytes are signed: 0xFF subtracts its weight, and the unsigned sum wraps.
            sum += static_cast<uint32_t>(weight * piece[i]);
            if (++weight > modulus)
                weight -= modulus;
        }
        // This jump follows each read, so the piece length shapes the sum.
        weight = (modulus / kWeightDivisor + weight) % modulus;
        if (count == 0)
            break;
    }
    file.Close();
    result = static_cast<int32_t>(sum);
    return true;
}
