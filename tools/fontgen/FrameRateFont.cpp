#include "tools/fontgen/FrameRateFont.h"

#include "tools/fontgen/SampleFont.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace fontgen
{

namespace
{

constexpr int32_t kFpsFirstCharacter = 32;
constexpr int32_t kFpsLastCharacter = 127;
// Glyph 0 is the empty missing-character glyph; character c is glyph c - 31.
constexpr int32_t kFpsGlyphCount = kFpsLastCharacter - kFpsFirstCharacter + 2;
constexpr int32_t kFpsFaceRows = 5;
constexpr int32_t kFpsFaceColumns = 3;
// Four pixels: the three of the face and one between characters.
constexpr int32_t kFpsAdvance = 4 * kFrameRateFontPixel;
constexpr int32_t kFpsAscent = 6 * kFrameRateFontPixel;
constexpr int32_t kFpsDescent = 2 * kFrameRateFontPixel;
// The face's bottom row sits on the baseline.
constexpr int32_t kFpsFaceTop = kFpsFaceRows * kFrameRateFontPixel;

// TrueType is big-endian throughout.
class BigEndianBytes
{
public:
    void U8(uint32_t value) { mBytes.push_back(static_cast<uint8_t>(value)); }
    void U16(uint32_t value)
    {
        U8(value >> 8);
        U8(value);
    }
    void I16(int32_t value) { U16(static_cast<uint32_t>(value) & 0xFFFFu); }
    void U32(uint32_t value)
    {
        U16(value >> 16);
        U16(value);
    }
    void Tag(std::string_view tag)
    {
        for (char c : tag)
            U8(static_cast<uint8_t>(c));
    }
    void Zeros(size_t count) { mBytes.insert(mBytes.end(), count, 0); }
    void Append(const std::vector<uint8_t>& more) { mBytes.insert(mBytes.end(), more.begin(), more.end()); }
    void PadToFour() { Zeros((4 - mBytes.size() % 4) % 4); }
    void PutU32At(size_t at, uint32_t value)
    {
        for (int32_t i = 0; i < 4; ++i)
            mBytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
    size_t Size() const { return mBytes.size(); }
    const std::vector<uint8_t>& Data() const { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
};

// The sum of the bytes as big-endian 32-bit words, the last one padded with zeros.
uint32_t TableCheckSum(const std::vector<uint8_t>& bytes)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes.size(); i += 4)
    {
        uint32_t word = 0;
        for (size_t j = 0; j < 4; ++j)
            word = word << 8 | (i + j < bytes.size() ? bytes[i + j] : 0u);
        sum += word;
    }
    return sum;
}

// One face row's run of lit pixels, in font units: [left, right) x [bottom, top).
struct FaceBox
{
    int32_t left;
    int32_t bottom;
    int32_t right;
    int32_t top;
};

std::vector<FaceBox> GlyphBoxes(int32_t character)
{
    std::vector<FaceBox> boxes;
    const char* rows = SampleFaceRows(character);
    if (rows == nullptr)
        return boxes;
    for (int32_t row = 0; row < kFpsFaceRows; ++row)
    {
        const int32_t bits = rows[row] - '0';
        const int32_t top = kFpsFaceTop - row * kFrameRateFontPixel;
        for (int32_t column = 0; column < kFpsFaceColumns;)
        {
            if ((bits & (4 >> column)) == 0)
            {
                ++column;
                continue;
            }
            int32_t end = column;
            while (end < kFpsFaceColumns && (bits & (4 >> end)) != 0)
                ++end;
            boxes.push_back(
                {column * kFrameRateFontPixel, top - kFrameRateFontPixel, end * kFrameRateFontPixel, top});
            column = end;
        }
    }
    return boxes;
}

// A simple glyph of one clockwise four-point contour a box, every point on the outline; an
// empty glyph has no bytes.
std::vector<uint8_t> GlyphData(const std::vector<FaceBox>& boxes)
{
    BigEndianBytes glyph;
    if (boxes.empty())
        return glyph.Data();
    FaceBox bounds = boxes.front();
    for (const FaceBox& box : boxes)
        bounds = {std::min(bounds.left, box.left), std::min(bounds.bottom, box.bottom),
                  std::max(bounds.right, box.right), std::max(bounds.top, box.top)};
    glyph.I16(static_cast<int32_t>(boxes.size()));
    glyph.I16(bounds.left);
    glyph.I16(bounds.bottom);
    glyph.I16(bounds.right);
    glyph.I16(bounds.top);
    for (size_t contour = 0; contour < boxes.size(); ++contour)
        glyph.U16(static_cast<uint32_t>(contour * 4 + 3));
    glyph.U16(0); // no instructions
    constexpr uint32_t kOnCurve = 0x01;
    for (size_t point = 0; point < boxes.size() * 4; ++point)
        glyph.U8(kOnCurve);
    // Up the left side, along the top, down the right side: clockwise with y up.
    std::vector<std::array<int32_t, 2>> points;
    for (const FaceBox& box : boxes)
    {
        points.push_back({box.left, box.bottom});
        points.push_back({box.left, box.top});
        points.push_back({box.right, box.top});
        points.push_back({box.right, box.bottom});
    }
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        int32_t previous = 0;
        for (const auto& point : points)
        {
            glyph.I16(point[axis] - previous);
            previous = point[axis];
        }
    }
    return glyph.Data();
}

struct FontTable
{
    const char* tag;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Head(const FaceBox& bounds)
{
    BigEndianBytes head;
    head.U32(0x00010000); // version
    head.U32(0x00010000); // font revision
    head.U32(0);          // check-sum adjustment, set once the file is whole
    head.U32(0x5F0F3CF5); // magic
    // Baseline at y = 0, left side bearing at x = 0, whole pixels per em.
    head.U16(0x000B);
    head.U16(kFrameRateFontEm);
    head.Zeros(16); // created and modified
    head.I16(bounds.left);
    head.I16(bounds.bottom);
    head.I16(bounds.right);
    head.I16(bounds.top);
    head.U16(0); // style
    head.U16(8); // smallest readable pixels per em
    head.I16(2); // left-to-right with neutrals
    head.I16(1); // 32-bit glyph locations
    head.I16(0); // glyph data format
    return head.Data();
}

std::vector<uint8_t> HorizontalHeader()
{
    BigEndianBytes hhea;
    hhea.U32(0x00010000);
    hhea.I16(kFpsAscent);
    hhea.I16(-kFpsDescent);
    hhea.I16(0); // line gap
    hhea.U16(kFpsAdvance);
    hhea.I16(0);                                                   // least left side bearing
    hhea.I16(kFpsAdvance - kFpsFaceColumns * kFrameRateFontPixel); // least right side bearing
    hhea.I16(kFpsFaceColumns * kFrameRateFontPixel);               // largest extent
    hhea.I16(1);                                                   // caret upright
    hhea.I16(0);
    hhea.I16(0);
    hhea.Zeros(8);
    hhea.I16(0); // metric data format
    hhea.U16(kFpsGlyphCount);
    return hhea.Data();
}

std::vector<uint8_t> MaximumProfile(int32_t points, int32_t contours)
{
    BigEndianBytes maxp;
    maxp.U32(0x00010000);
    maxp.U16(kFpsGlyphCount);
    maxp.U16(static_cast<uint32_t>(points));
    maxp.U16(static_cast<uint32_t>(contours));
    maxp.U16(0); // composite points
    maxp.U16(0); // composite contours
    maxp.U16(2); // zones
    maxp.Zeros(18);
    return maxp.Data();
}

std::vector<uint8_t> OS2()
{
    BigEndianBytes os2;
    os2.U16(4); // version
    os2.I16(kFpsAdvance);
    os2.U16(400); // regular
    os2.U16(5);   // medium width
    os2.U16(0);   // installable
    // Sub- and superscripts: half size, below and above.
    for (int32_t shift : {-kFrameRateFontPixel, 3 * kFrameRateFontPixel})
    {
        os2.I16(kFrameRateFontEm / 2);
        os2.I16(kFrameRateFontEm / 2);
        os2.I16(0);
        os2.I16(shift);
    }
    os2.I16(kFrameRateFontPixel);     // strike-out size
    os2.I16(3 * kFrameRateFontPixel); // strike-out position: the face's middle row
    os2.I16(0);                       // family class
    os2.Zeros(10);                    // panose
    os2.U32(1);                       // Basic Latin
    os2.Zeros(12);
    os2.Tag("CHIC");
    os2.U16(0x0040); // regular
    os2.U16(kFpsFirstCharacter);
    os2.U16(kFpsLastCharacter);
    os2.I16(kFpsAscent);
    os2.I16(-kFpsDescent);
    os2.I16(0);
    os2.U16(kFpsAscent);
    os2.U16(kFpsDescent);
    os2.U32(1); // Latin 1
    os2.U32(0);
    os2.I16(3 * kFrameRateFontPixel); // x-height
    os2.I16(kFpsFaceTop);             // capital height
    os2.U16(0);                       // default character
    os2.U16(' ');                     // break character
    os2.U16(1);                       // context
    return os2.Data();
}

std::vector<uint8_t> HorizontalMetrics(const std::vector<std::vector<FaceBox>>& glyphs)
{
    BigEndianBytes hmtx;
    for (const auto& boxes : glyphs)
    {
        int32_t left = 0;
        if (!boxes.empty())
            left = std::min_element(boxes.begin(), boxes.end(),
                                    [](const FaceBox& a, const FaceBox& b) { return a.left < b.left; })
                       ->left;
        hmtx.U16(kFpsAdvance);
        hmtx.I16(left);
    }
    return hmtx.Data();
}

// Windows Unicode characters 32 to 127 in one segment, and the closing segment.
std::vector<uint8_t> CharacterMap()
{
    BigEndianBytes cmap;
    cmap.U16(0); // version
    cmap.U16(1); // one encoding
    cmap.U16(3); // Windows
    cmap.U16(1); // Unicode BMP
    cmap.U32(12);
    constexpr uint32_t kSegments = 2;
    cmap.U16(4);                  // format
    cmap.U16(16 + kSegments * 8); // length
    cmap.U16(0);                  // language
    cmap.U16(kSegments * 2);
    cmap.U16(4); // search range
    cmap.U16(1); // entry selector
    cmap.U16(0); // range shift
    cmap.U16(kFpsLastCharacter);
    cmap.U16(0xFFFF);
    cmap.U16(0); // reserved
    cmap.U16(kFpsFirstCharacter);
    cmap.U16(0xFFFF);
    cmap.I16(1 - kFpsFirstCharacter);
    cmap.I16(1);
    cmap.U16(0);
    cmap.U16(0);
    return cmap.Data();
}

std::vector<uint8_t> Names()
{
    const std::pair<uint32_t, std::string_view> names[] = {
        {1, kFrameRateFontFamily}, {2, "Regular"}, {4, kFrameRateFontFamily}, {6, kFrameRateFontFamily}};
    BigEndianBytes name;
    name.U16(0);
    name.U16(static_cast<uint32_t>(std::size(names)));
    name.U16(static_cast<uint32_t>(6 + std::size(names) * 12));
    uint32_t offset = 0;
    for (const auto& [id, text] : names)
    {
        name.U16(3);      // Windows
        name.U16(1);      // Unicode BMP
        name.U16(0x0409); // English (United States)
        name.U16(id);
        name.U16(static_cast<uint32_t>(text.size() * 2));
        name.U16(offset);
        offset += static_cast<uint32_t>(text.size() * 2);
    }
    for (const auto& entry : names)
        for (char c : entry.second)
            name.U16(static_cast<uint8_t>(c));
    return name.Data();
}

std::vector<uint8_t> PostScript()
{
    BigEndianBytes post;
    post.U32(0x00030000); // no glyph names
    post.U32(0);          // upright
    post.I16(-kFrameRateFontPixel);
    post.I16(kFrameRateFontPixel);
    post.U32(1); // fixed pitch
    post.Zeros(16);
    return post.Data();
}

} // namespace

std::vector<uint8_t> MakeFrameRateFont()
{
    std::vector<std::vector<FaceBox>> glyphs(1);
    for (int32_t c = kFpsFirstCharacter; c <= kFpsLastCharacter; ++c)
        glyphs.push_back(GlyphBoxes(c));

    BigEndianBytes glyf;
    BigEndianBytes loca;
    FaceBox bounds{0, 0, 0, 0};
    int32_t points = 0;
    int32_t contours = 0;
    for (const auto& boxes : glyphs)
    {
        loca.U32(static_cast<uint32_t>(glyf.Size()));
        glyf.Append(GlyphData(boxes));
        glyf.PadToFour();
        contours = std::max(contours, static_cast<int32_t>(boxes.size()));
        points = std::max(points, static_cast<int32_t>(boxes.size() * 4));
        for (const FaceBox& box : boxes)
            bounds = {std::min(bounds.left, box.left), std::min(bounds.bottom, box.bottom),
                      std::max(bounds.right, box.right), std::max(bounds.top, box.top)};
    }
    loca.U32(static_cast<uint32_t>(glyf.Size()));

    // In the order of their tags, as the table directory lists them.
    const FontTable tables[] = {
        {"OS/2", OS2()},
        {"cmap", CharacterMap()},
        {"glyf", glyf.Data()},
        {"head", Head(bounds)},
        {"hhea", HorizontalHeader()},
        {"hmtx", HorizontalMetrics(glyphs)},
        {"loca", loca.Data()},
        {"maxp", MaximumProfile(points, contours)},
        {"name", Names()},
        {"post", PostScript()},
    };
    constexpr uint32_t kTables = std::size(tables);
    BigEndianBytes file;
    file.U32(0x00010000);
    file.U16(kTables);
    file.U16(8 * 16); // search range: 16 times the largest power of two not above the count
    file.U16(3);
    file.U16(kTables * 16 - 8 * 16);
    size_t offset = 12 + kTables * 16;
    size_t headAt = 0;
    for (const FontTable& table : tables)
    {
        file.Tag(table.tag);
        file.U32(TableCheckSum(table.bytes));
        file.U32(static_cast<uint32_t>(offset));
        file.U32(static_cast<uint32_t>(table.bytes.size()));
        if (std::string_view(table.tag) == "head")
            headAt = offset;
        offset += (table.bytes.size() + 3) / 4 * 4;
    }
    for (const FontTable& table : tables)
    {
        file.Append(table.bytes);
        file.PadToFour();
    }
    file.PutU32At(headAt + 8, 0xB1B0AFBAu - TableCheckSum(file.Data()));
    return file.Data();
}

bool WriteFrameRateFont(const std::string& root)
{
    return WriteContentFile(root, kFrameRateFontPath, MakeFrameRateFont());
}

} // namespace fontgen
