// Writes images as files the image reader takes (tests' images and generated textures): DDS
// in any engine format with its mip chain and cube faces; BMP from P8 (with its palette),
// X1R5G5B5, R5G6B5, R8G8B8, X8R8G8B8 and A8R8G8B8; TGA from X1R5G5B5, R8G8B8 and A8R8G8B8,
// plain or run-length. The pixels are laid out as the reader gives them (zelkImageFile.h).
#pragma once

#include "engine/device/zelkImageFile.h"

#include <cstdint>
#include <vector>

// Each is empty when the image's format does not fit the file kind or its pixels do not
// match its size, format, mip levels and faces.
std::vector<uint8_t> ZelkWriteDDS(const zelkImage& image);
std::vector<uint8_t> ZelkWriteBMP(const zelkImage& image);
std::vector<uint8_t> ZelkWriteTGA(const zelkImage& image, bool runLength);
