/*
 * Turns ARGB words into a PNG file through zlib, reads such files back and scores how alike two
 * images are. Writing builds unfiltered RGBA rows, deflates them into one block and wraps it in
 * checksummed chunks. Reading runs the other way: it walks the chunks, joins the compressed data,
 * inflates it and undoes the row filters from top to bottom, since a row may be predicted from the
 * one above it. The two directions share only the signature and the big-endian helpers, and no
 * state survives a call.
 */
#include "support/PngImage.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace test
{

namespace
{

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t GetBigEndian(const uint8_t* bytes)
{
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// The length counts the data alone while the CRC covers type and data, so start is taken after the
// length has been written.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Picks the neighbour nearest to a + b - c, with ties going to a, then b. For a=10, b=20, c=12 the
// estimate is 18, the distances are 8, 2 and 6, and the result is 20.
uint8_t Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

} // namespace

bool WritePng(const std::string& path, const PngImage& image)
{
    std::vector<uint8_t> rows;
    rows.reserve(static_cast<size_t>(image.height) * (image.width * 4 + 1));
    for (uint32_t y = 0; y < image.height; ++y)
    {
        // Each row starts with its filter byte; 0 means the bytes follow unpredicted.
        rows.push_back(0);
        for (uint32_t x = 0; x < image.width; ++x)
        {
            const uint32_t argb = image.pixels[static_cast<size_t>(y) * image.width + x];
            // PNG wants R, G, B, A in byte order, so 0x80112233 becomes 11 22 33 80.
            rows.insert(rows.end(), {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                     static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)});
        }
    }
    // The worst-case size goes in; compress2 replaces it with the real length, to which packed is
    // then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 9) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> file(kPngSignature, kPngSignature + 8);
    std::vector<uint8_t> header;
    PutBigEndian(header, image.width);
    PutBigEndian(header, image.height);
    // Bit depth 8, colour type 6 (RGBA), then the standard compression, filter method and no
    // interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

bool ReadPng(const std::string& path, PngImage* image)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 8 || std::memcmp(file.data(), kPngSignature, 8) != 0)
        return false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
    std::vector<uint8_t> packed;
    // 12 is a chunk's length, type and CRC fields. The loop condition also keeps the subtraction
    // in the length check from wrapping.
    for (size_t at = 8; at + 12 <= file.size();)
    {
        const uint32_t length = GetBigEndian(&file[at]);
        if (length > file.size() - at - 12)
            return false;
        const uint8_t* type = &file[at + 4];
        const uint8_t* data = &file[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13)
        {
            width = GetBigEndian(data);
            height = GetBigEndian(data + 4);
            // 8-bit RGB or RGBA, no interlacing.
            if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0)
                return false;
            channels = data[9] == 6 ? 4 : 3;
        }
        else if (std::memcmp(type, "IDAT", 4) == 0)
        {
            // The compressed stream may be split over several IDAT chunks, so they are joined in
            // file order before inflating.
            packed.insert(packed.end(), data, data + length);
        }
        at += 12 + size_t{length};
    }
    if (channels == 0 || width == 0 || height == 0 || width > 16384 || height > 16384)
        return false;
    const size_t stride = size_t{width} * channels;
    std::vector<uint8_t> rows((stride + 1) * height);
    uLongf rowsSize = static_cast<uLongf>(rows.size());
    // The inflated data must fill the rows exactly; a shorter or longer stream is refused.
    if (uncompress(rows.data(), &rowsSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        rowsSize != rows.size())
        return false;
    // A row of zeros stands in above the first row.
    std::vector<uint8_t> previous(stride, 0);
    std::vector<uint8_t> current(stride, 0);
    // Failures before this point leave image untouched; an unknown filter further down leaves it
    // partly filled.
    image->width = width;
    image->height = height;
    image->pixels.assign(size_t{width} * height, 0);
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint8_t filter = rows[y * (stride + 1)];
        const uint8_t* raw = &rows[y * (stride + 1) + 1];
        for (size_t i = 0; i < stride; ++i)
        {
            const int left = i >= channels ? current[i - channels] : 0;
            const int up = previous[i];
            const int upLeft = i >= channels ? previous[i - channels] : 0;
            int predicted = 0;
            switch (filter)
            {
            case 0:
                break;
            case 1:
                predicted = left;
                break;
            case 2:
                predicted = up;
                break;
            case 3:
                predicted = (left + up) / 2;
                break;
            case 4:
                predicted = Paeth(left, up, upLeft);
                break;
            default:
                return false;
            }
            // The sum wraps modulo 256: raw 250 with prediction 10 gives 4.
            current[i] = static_cast<uint8_t>(raw[i] + predicted);
        }
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = &current[size_t{x} * channels];
            const uint32_t alpha = channels == 4 ? p[3] : 0xFF;
            image->pixels[size_t{y} * width + x] = (alpha << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        }
        // The finished row becomes the one above; the old buffer is overwritten before left reads
        // from it.
        std::swap(previous, current);
    }
    return true;
}

double ShareOfMatchingPixels(const PngImage& a, const PngImage& b, int32_t tolerance)
{
    if (a.width != b.width || a.height != b.height || a.pixels.empty() || a.pixels.size() != b.pixels.size())
        return 0.0;
    size_t matching = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
    {
        bool close = true;
        for (int shift = 0; shift < 32; shift += 8)
        {
            const int32_t difference = static_cast<int32_t>((a.pixels[i] >> shift) & 0xFF) -
                                       static_cast<int32_t>((b.pixels[i] >> shift) & 0xFF);
            // One channel out of tolerance, alpha included, rules out the whole pixel.
            close = close && std::abs(difference) <= tolerance;
        }
        matching += close ? 1 : 0;
    }
    return static_cast<double>(matching) / static_cast<double>(a.pixels.size());
}

} // namespace test
