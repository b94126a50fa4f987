#include "tools/fontgen/SampleFont.h"

#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"

#include <cstring>
#include <filesystem>
#include <fstream>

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
    "44655", "20222", "10116", "45655", "62227", "06755", "00655", "00252", "06564", "03531", "05644", "03636",
    "27223", "00557", "00552", "00577", "00525", "05316", "07247", "32623", "22222", "62326", "03600", "77777",
};
static_assert(std::size(kSampleFontFace) == kSampleFontColumns * kSampleFontRows);

constexpr uint32_t kSampleGrid = 0xFFFF0000u;
constexpr uint32_t kSampleBackground = 0xFF000000u;
constexpr uint32_t kSampleMarker = 0xFF00FF00u;
constexpr uint32_t kSampleInk = 0xFFFFFFFFu;
// Each face pixel is drawn as 2 x 2.
constexpr int32_t kSampleFaceScale = 2;

} // namespace

zelkImage MakeSampleFontImage()
{
    const int32_t width = kSampleFontColumns * kSampleFontCellWidth + 1;
    const int32_t height = kSampleFontRows * kSampleFontCellHeight + 1;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    auto set = [&](int32_t x, int32_t y, uint32_t colour) { pixels[static_cast<size_t>(y * width + x)] = colour; };
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
            set(x, y, x % kSampleFontCellWidth == 0 || y % kSampleFontCellHeight == 0 ? kSampleGrid : kSampleBackground);
    }
    for (int32_t i = 0; i < kSampleFontColumns * kSampleFontRows; ++i)
    {
        const int32_t left = (i % kSampleFontColumns) * kSampleFontCellWidth + 1;
        const int32_t top = (i / kSampleFontColumns) * kSampleFontCellHeight + 1;
        set(left + kSampleFontGlyphWidth, top, kSampleMarker);
        for (int32_t row = 0; row < 5; ++row)
        {
            const int32_t bits = kSampleFontFace[i][row] - '0';
            for (int32_t column = 0; column < 3; ++column)
            {
                if ((bits & (4 >> column)) == 0)
                    continue;
                for (int32_t d = 0; d < kSampleFaceScale * kSampleFaceScale; ++d)
                    set(left + column * kSampleFaceScale + d % kSampleFaceScale,
                        top + 1 + row * kSampleFaceScale + d / kSampleFaceScale, kSampleInk);
            }
        }
    }
    // The key colours, in the second row from the bottom at the right.
    set(width - 1, height - 2, kSampleGrid);
    set(width - 2, height - 2, kSampleBackground);
    set(width - 3, height - 2, kSampleMarker);

    zelkImage image;
    image.info = {0, width, height, ZELK_FORMAT_A8R8G8B8, 1, 1};
    image.pixels.resize(pixels.size() * 4);
    std::memcpy(image.pixels.data(), pixels.data(), image.pixels.size());
    return image;
}

std::vector<uint8_t> MakeSampleFont()
{
    return ZelkWriteTGA(MakeSampleFontImage(), false);
}

bool WriteContentFile(const std::string& root, const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path file = std::filesystem::path(root) / "content" / path;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !bytes.empty() && static_cast<bool>(out);
}

bool WriteSampleFont(const std::string& root)
{
    return WriteContentFile(root, kSampleFontPath, MakeSampleFont());
}

} // namespace fontgen
