// The constants of the enciphered data-file format. Files written by one build are read by
// every other one, so these values never change.
#pragma once

#include <cstdint>

// The Blowfish key of every enciphered data file.
inline constexpr unsigned char kDataFileKey[] = {0x6F, 0x70, 0x26, 0x56, 0xFF, 0x74, 0x26, 0x4D, 0xCB, 0xA4,
                                                 0x30, 0x3F, 0xCC, 0xB3, 0x97, 0xFB, 0x11, 0xFA, 0x2D, 0xFC};
inline constexpr int32_t kDataFileKeyLength = sizeof(kDataFileKey);
static_assert(kDataFileKeyLength == 20);

// Each plaintext byte is XOR-ed with this before it is enciphered, and after it is deciphered.
inline constexpr unsigned char kDataFileByteMask = 0x45;
