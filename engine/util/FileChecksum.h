// A 32-bit weighted sum of a data file's bytes, by which the machines of a multiplayer game
// check that they hold the same files. Enciphered files are summed as their plain content,
// so a plain and an enciphered copy of one file agree. Two machines agree only when they
// pass the same pair of parameters.
#pragma once

#include <cstdint>

// modulusSeed selects the modulus and weightSeed the starting weight. False, with result 0,
// when the file cannot be opened.
bool FileChecksum(const char* name, uint8_t modulusSeed, uint8_t weightSeed, int32_t& result);
