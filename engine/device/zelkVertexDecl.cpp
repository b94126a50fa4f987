/*
 * Spells out the built-in vertex layouts as constant element tables and pairs each with its name
 * in one row table indexed by zelkVertexLayout. Lookups go from an index to its name or table, or
 * scan the rows back from a name or a table's address to the index. The tables are put together
 * from macro blocks with hand-written byte offsets, so each block must start where the one before
 * it ends.
 */
#include "engine/device/zelkVertexDecl.h"

#include "framework/DialogAssert.h"

#include <strings.h>

using namespace platform;

namespace
{

constexpr GraphicsVertexElement Element(uint16_t offset, uint8_t type, uint8_t usage, uint8_t usageIndex)
{
    return GraphicsVertexElement{0, offset, type, 0, usage, usageIndex};
}

// Stream 0xFF with the unused type marks a table's end, as in Direct3D 9, so a table can be walked
// without a count.
constexpr GraphicsVertexElement kLayoutEnd = {0xFF, 0, GDECLTYPE_UNUSED, 0, 0, 0};

// Position, normal and two packed colours fill bytes 0 to 31 (12 + 12 + 4 + 4), so what follows
// starts at 32.
#define ZELK_LAYOUT_LIT_HEAD                                                                                   \
    Element(0, GDECLTYPE_FLOAT3, GDECLUSAGE_POSITION, 0), Element(12, GDECLTYPE_FLOAT3, GDECLUSAGE_NORMAL, 0),  \
        Element(24, GDECLTYPE_D3DCOLOR, GDECLUSAGE_COLOR, 0), Element(28, GDECLTYPE_D3DCOLOR, GDECLUSAGE_COLOR, 1)
// Four two-float sets, 32 bytes in all; (4, 64) gives sets 4 to 7 at offsets 64, 72, 80 and 88.
#define ZELK_LAYOUT_TEXCOORDS(first, at)                                                                       \
    Element(at, GDECLTYPE_FLOAT2, GDECLUSAGE_TEXCOORD, first),                                                 \
        Element(at + 8, GDECLTYPE_FLOAT2, GDECLUSAGE_TEXCOORD, first + 1),                                     \
        Element(at + 16, GDECLTYPE_FLOAT2, GDECLUSAGE_TEXCOORD, first + 2),                                    \
        Element(at + 24, GDECLTYPE_FLOAT2, GDECLUSAGE_TEXCOORD, first + 3)
#define ZELK_LAYOUT_BUMP                                                                                       \
    Element(32, GDECLTYPE_FLOAT3, GDECLUSAGE_TANGENT, 0), Element(44, GDECLTYPE_FLOAT3, GDECLUSAGE_BINORMAL, 0)
// Starts at 32 like the bump block, so a table can hold only one of the two; it is 16 bytes long,
// which puts the coordinates at 48 instead of 56.
#define ZELK_LAYOUT_BLEND                                                                                      \
    Element(32, GDECLTYPE_FLOAT3, GDECLUSAGE_BLENDWEIGHT, 0), Element(44, GDECLTYPE_UBYTE4, GDECLUSAGE_BLENDINDICES, 0)

// Equal in content to kGShade and kPShade but a separate array, because ZelkVertexLayoutOfTable
// tells layouts apart by address; one shared array would give the first row's index for all three.
const GraphicsVertexElement kNShade[] = {ZELK_LAYOUT_LIT_HEAD, ZELK_LAYOUT_TEXCOORDS(0, 32), kLayoutEnd};
const GraphicsVertexElement kGShade[] = {ZELK_LAYOUT_LIT_HEAD, ZELK_LAYOUT_TEXCOORDS(0, 32), kLayoutEnd};
const GraphicsVertexElement kPShade[] = {ZELK_LAYOUT_LIT_HEAD, ZELK_LAYOUT_TEXCOORDS(0, 32), kLayoutEnd};
const GraphicsVertexElement kPShadeEx[] = {ZELK_LAYOUT_LIT_HEAD, ZELK_LAYOUT_TEXCOORDS(0, 32),
                                           ZELK_LAYOUT_TEXCOORDS(4, 64), kLayoutEnd};
const GraphicsVertexElement kPShadeBump[] = {ZELK_LAYOUT_LIT_HEAD, ZELK_LAYOUT_BUMP, ZELK_LAYOUT_TEXCOORDS(0, 56),
                                             kLayoutEnd};
const GraphicsVertexElement kPShadeBumpEx[] = {ZELK_LAYOUT_LIT_HEAD, ZELK_LAYOUT_BUMP, ZELK_LAYOUT_TEXCOORDS(0, 56),
                                               ZELK_LAYOUT_TEXCOORDS(4, 88), kLayoutEnd};
const GraphicsVertexElement kAShade[] = {ZELK_LAYOUT_LIT_HEAD, ZELK_LAYOUT_BLEND, ZELK_LAYOUT_TEXCOORDS(0, 48),
                                         kLayoutEnd};
const GraphicsVertexElement kAShadeEx[] = {ZELK_LAYOUT_LIT_HEAD, ZELK_LAYOUT_BLEND, ZELK_LAYOUT_TEXCOORDS(0, 48),
                                           ZELK_LAYOUT_TEXCOORDS(4, 80), kLayoutEnd};
const GraphicsVertexElement kSShade[] = {ZELK_LAYOUT_LIT_HEAD, kLayoutEnd};
const GraphicsVertexElement kSShadeTex[] = {ZELK_LAYOUT_LIT_HEAD,
                                            Element(32, GDECLTYPE_FLOAT2, GDECLUSAGE_TEXCOORD, 0), kLayoutEnd};
const GraphicsVertexElement kSShadeProj[] = {Element(0, GDECLTYPE_FLOAT3, GDECLUSAGE_POSITION, 0),
                                             Element(12, GDECLTYPE_FLOAT2, GDECLUSAGE_TEXCOORD, 0), kLayoutEnd};
const GraphicsVertexElement kSShadeProjTex[] = {Element(0, GDECLTYPE_FLOAT3, GDECLUSAGE_POSITION, 0),
                                                Element(12, GDECLTYPE_FLOAT2, GDECLUSAGE_TEXCOORD, 0), kLayoutEnd};

#undef ZELK_LAYOUT_LIT_HEAD
#undef ZELK_LAYOUT_TEXCOORDS
#undef ZELK_LAYOUT_BUMP
#undef ZELK_LAYOUT_BLEND

struct LayoutRow
{
    const char* name;
    const GraphicsVertexElement* table;
};

// In creation order (zelkVertexLayout).
const LayoutRow kLayoutRows[ZELK_VERTEX_LAYOUTS] = {
    {"NSHADEDECL", kNShade},         {"SSHADEDECL", kSShade},
    {"SSHADETEXDECL", kSShadeTex},   {"SSHADEPROJDECL", kSShadeProj},
    {"SSHADEPROJTEXDECL", kSShadeProjTex}, {"GSHADEDECL", kGShade},
    {"PSHADEDECL", kPShade},         {"PSHADEEXDECL", kPShadeEx},
    {"PSHADEBUMPDECL", kPShadeBump}, {"PSHADEBUMPEXDECL", kPShadeBumpEx},
    {"ASHADEDECL", kAShade},         {"ASHADEEXDECL", kAShadeEx},
};

// Bytes per declaration type, GDECLTYPE_FLOAT1 .. GDECLTYPE_UNUSED.
const int32_t kDeclarationTypeBytes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8, 0};

} // namespace

const char* ZelkVertexLayoutName(int32_t layout)
{
    // The rows are indexed directly, so their order must match the enum.
    return layout >= 0 && layout < ZELK_VERTEX_LAYOUTS ? kLayoutRows[layout].name : nullptr;
}

const GraphicsVertexElement* ZelkVertexLayoutTable(int32_t layout)
{
    return layout >= 0 && layout < ZELK_VERTEX_LAYOUTS ? kLayoutRows[layout].table : nullptr;
}

int32_t ZelkFindVertexLayout(const char* name)
{
    // A null name skips the loop and gives -1; "pshadebumpdecl" stops at row 8,
    // ZELK_LAYOUT_PSHADEBUMP.
    for (int32_t layout = 0; name != nullptr && layout < ZELK_VERTEX_LAYOUTS; ++layout)
    {
        if (strcasecmp(name, kLayoutRows[layout].name) == 0)
            return layout;
    }
    return -1;
}

int32_t ZelkVertexLayoutOfTable(const void* table)
{
    for (int32_t layout = 0; table != nullptr && layout < ZELK_VERTEX_LAYOUTS; ++layout)
    {
        // Only addresses are compared: a copy of a table, even with equal elements, is not found.
        if (table == kLayoutRows[layout].table)
            return layout;
    }
    return -1;
}

// Adds up type sizes and ignores offsets, so the sum is the vertex size only for elements without
// gaps or overlap, as in the tables above: kPShadeBump gives 12 + 12 + 4 + 4 + 12 + 12 + 4 * 8 =
// 88. Null elements give 0, and the end element adds 0.
int32_t ZelkVertexElementsSize(const GraphicsVertexElement* elements, uint32_t count)
{
    int32_t size = 0;
    for (uint32_t i = 0; elements != nullptr && i < count; ++i)
    {
        // The byte table ends at the unused type, so a greater one would index past it.
        if (elements[i].type > GDECLTYPE_UNUSED)
        {
            DIALOG_ASSERT(false);
            continue;
        }
        size += kDeclarationTypeBytes[elements[i].type];
    }
    return size;
}
