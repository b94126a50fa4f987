/*
 * Draws a tiny built-in character face into a glyph grid, turns the grid's image into TGA bytes,
 * and also holds the helper that writes a file below the content folder. A character code is
 * looked up in a string table, its octal digits are unpacked into squares, and those are filled
 * into the grid. The font writer then passes the encoded result to the file helper.
 */
#include "tools/fontgen/SampleFont.h"

#include "engine/device/zelkImageWriter.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fontgen
{

namespace
{

// Characters 32 to 127, each five rows of three pixels from the top, a row one octal digit
// with the left pixel in its high bit.
const char* const kSampleFontFace[] = {
    "00000", "22202", "55000", "57575", "36236", "51245", "25253", "22000", "12221", "42224", "05250", "02720",
    "00024", "00700", "00002", "11244", "75557", "26227", "71747", "71717", "55711", "74717", "74757", "71111",
    "75757", "75717", "02020", "02024", "12421", "07070", "42124", "71202", "75747", "25755", "65656", "34443",
    "65556", "74647", "74644", "34553", "55755", "72227", "11153", "55655", "44447", "57555", "65555", "25552",
    "65644", "25563", "65655", "34216", "72222", "55557", "55552", "55575", "55255", "55222", "71247", "64446",
    "44211", "31113", "25000", "00007", "42000", "03553", "44656", "03443", "11353", "25743", "12722", "35316",
    "44655", "20222", "10116", "45655", "62227", "06755", "00655", "02552", "06564", "03531", "05644", "03636",
    "27223", "00557", "00552", "00577", "00525", "05316", "07247", "32623", "22222", "62326", "03600", "77777",
};
// The table is indexed by character code less 32, so its length must match the 16 x 6 = 96 cells
// that MakeSampleFontImage draws.
static_assert(std::size(kSampleFontFace) == kSampleFontColumns * kSampleFontRows);
constexpr int32_t kFirstFaceCharacter = 32;

constexpr uint32_t kSampleInk = 0xFFFFFFFFu;
// Each face pixel is drawn as 2 x 2.
constexpr int32_t kSampleFaceScale = 2;

} // namespace

const char* SampleFaceRows(int32_t face)
{
    if (face < kFirstFaceCharacter || face >= kFirstFaceCharacter + static_cast<int32_t>(std::size(kSampleFontFace)))
        return nullptr;
    return kSampleFontFace[face - kFirstFaceCharacter];
}

void DrawSampleFace(FontGrid& grid, int32_t glyph, int32_t face, int32_t left, int32_t top, int32_t scale,
                    uint32_t colour)
{
    const char* rows = SampleFaceRows(face);
    if (rows == nullptr)
        return;
    for (int32_t row = 0; row < 5; ++row)
    {
        const int32_t bits = rows[row] - '0';
        for (int32_t column = 0; column < 3; ++column)
        {
            // 4 >> column walks the bits from left to right: digit 6 is binary 110 and fills the
            // left and middle squares.
            if ((bits & (4 >> column)) != 0)
                grid.Fill(glyph, left + column * scale, top + row * scale, scale, scale, colour);
        }
    }
}

zelkImage MakeSampleFontImage()
{
    const int32_t cells = kSampleFontColumns * kSampleFontRows;
    FontGrid grid(kSampleFontCellWidth, kSampleFontCellHeight, cells);
    for (int32_t c = kFirstFaceCharacter; c < kFirstFaceCharacter + cells; ++c)
    {
        grid.SetWidth(c, kSampleFontGlyphWidth);
        // At scale 2 the ink is 6 x 10 pixels, so starting at row 1 it takes rows 1 to 10 of the
        // cell.
        DrawSampleFace(grid, c, c, 0, 1, kSampleFaceScale, kSampleInk);
    }
    return grid.Image();
}

std::vector<uint8_t> MakeSampleFont()
{
    return ZelkWriteTGA(MakeSampleFontImage(), false);
}

bool WriteContentFile(const std::string& root, const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path file = std::filesystem::path(root) / "content" / path;
    std::error_code error;
    // The error is not read here: if the folder is missing afterwards, opening the file fails and
    // the stream reports it.
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes the buffer, so a late write failure also turns the result
    // false.
    out.close();
    // Empty bytes count as a failure, though the file may have been created or emptied by then.
    return !bytes.empty() && static_cast<bool>(out);
}

bool WriteSampleFont(const std::string& root)
{
    return WriteContentFile(root, kSampleFontPath, MakeSampleFont());
}

} // namespace fontgen
