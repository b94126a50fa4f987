// The twelve built-in vertex layouts the programmable vertex shaders read their vertices
// through, named in the shader definition files ("NSHADEDECL" and the like). Each layout has
// exactly one element table, and the engine identifies a layout by the table's address.
#pragma once

#include "platform/GraphicsDriver.h"

#include <cstdint>

// The layouts in the order the device creates their declarations.
enum zelkVertexLayout : int32_t
{
    ZELK_LAYOUT_NSHADE = 0,
    ZELK_LAYOUT_SSHADE,
    ZELK_LAYOUT_SSHADETEX,
    ZELK_LAYOUT_SSHADEPROJ,
    ZELK_LAYOUT_SSHADEPROJTEX,
    ZELK_LAYOUT_GSHADE,
    ZELK_LAYOUT_PSHADE, // shares GSHADEDECL's declaration object
    ZELK_LAYOUT_PSHADEEX,
    ZELK_LAYOUT_PSHADEBUMP,
    ZELK_LAYOUT_PSHADEBUMPEX,
    ZELK_LAYOUT_ASHADE,
    ZELK_LAYOUT_ASHADEEX,
    ZELK_VERTEX_LAYOUTS,
};

// Elements a layout's table may hold, end element included.
constexpr int32_t ZELK_MAX_LAYOUT_ELEMENTS = 65;

const char* ZelkVertexLayoutName(int32_t layout);
const platform::GraphicsVertexElement* ZelkVertexLayoutTable(int32_t layout);
// The layout of a name, compared without case; -1 for none.
int32_t ZelkFindVertexLayout(const char* name);
// The layout whose table this is (by address); -1 for none.
int32_t ZelkVertexLayoutOfTable(const void* table);
// The vertex size in bytes of count elements; a type beyond the end type raises the assertion
// "false" and counts 0.
int32_t ZelkVertexElementsSize(const platform::GraphicsVertexElement* elements, uint32_t count);

// A declaration object the device made from a layout's table; handle 0 while none exists.
struct zelkVertexDeclaration
{
    platform::GraphicsHandle handle = 0;
};
