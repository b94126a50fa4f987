// Small engine operations the game's rendering and UI code call directly: the reflective
// shader table, the surface a texture stage draws, views created at the head of a scene's
// list, the search for mesh sections by material name and clipped 2D line drawing.
#pragma once

#include "engine/device/zelkGraphicsDevice.h"

#include <cstdint>

class zelkInstance;
class zelkScene;
class zelkView;
struct zelkMeshSection;
struct zelkSurface;
struct zelkTexture;
class zelkTextureStage;

struct zelkReflectionShader
{
    const char* shaderSet;
    const char* vertexShader;
    const char* pixelShader;
    int32_t stages;
    int32_t key;
};

// The four rows, then a row whose shader set is null.
const zelkReflectionShader* ZelkGetReflectionShaderTable();
// The first row of the key whose shader set the device knows; null when none.
const zelkReflectionShader* ZelkFindReflectionShader(int32_t key);
// For a section of a mesh on an instance of a scene: the reflective shader set keyed by the
// number of stages of its material at the current level draws it, blending by source alpha
// onto the target (5, 2) in render class 3; without one the section's mesh is hidden.
void ZelkAssignReflectionShader(zelkMeshSection* section);

// The stage draws surface (a render target, say): the surface it drew before loses the
// stage's hold without being released at zero, the new one gains it. Nothing unless both are
// given.
void ZelkSetStageSurface(zelkTextureStage* stage, zelkTexture* surface);

// CreateView with ZELK_VIEW_AT_FRONT, then the flags ORed into the view's; null for a null
// scene or name.
zelkView* ZelkCreateViewAtFront(zelkScene* scene, const char* name, uint32_t flags);

// Writes into sections (maximum entries) the sections whose material name contains text (any
// material for a null text), in mesh order. Returns maximum once that many are found;
// otherwise a null entry follows the last one written and the result is the instance's mesh
// count. Nothing is written for maximum 0.
int32_t ZelkFindSections(const char* text, zelkInstance* instance, zelkMeshSection** sections,
                         int32_t maximum);

// Cuts the line to 0 <= x <= width, 0 <= y <= height, every vertex value interpolated at the
// crossing; false when it lies wholly outside an edge.
bool ZelkClipScreenLine(zelkScreenLine& line, float width, float height);
// Clips the lines to the back buffer and has the device draw those left when the surface is
// drawable; clears the surface's dirty flag. Returns the number of lines handed to the device.
int32_t ZelkDrawScreenLines(zelkSurface* surface, const zelkScreenLine* lines, int32_t style, int32_t count);
