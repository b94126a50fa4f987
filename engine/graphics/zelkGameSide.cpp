/*
 * Helpers that work on scenes, materials and surfaces through the engine's device. For
 * reflections, a material's stage count selects a table row, and the section gets that row's
 * shader with additive blending, or its mesh is hidden. Screen lines are copied, clipped to the
 * back buffer and handed to the device in one batch. The rest finds sections by material name,
 * creates views and changes a stage's texture.
 */
#include "engine/graphics/zelkGameSide.h"

#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkTextureStage.h"
#include "engine/graphics/zelkView.h"

#include <cstring>
#include <vector>

namespace
{

// The material state bits that turn blending by the material's factors on, and adding.
constexpr int32_t kBlendingOn = 0x800;
constexpr int32_t kAddingOn = 0x1000;

// The row with a null shader set ends the table, and the search stops there, so new rows must go
// before it.
const zelkReflectionShader kReflectionShaders[] = {
    {"L2DiffuseT0Reflect", "vs20_diffuseT0Reflect", "ps20_diffuseT0Reflect", 1, 1},
    {"L2DiffuseT0T1Reflect", "vs20_diffuseT0T1Reflect", "ps20_diffuseT0T1Reflect", 2, 2},
    {"L2DiffuseT0T1Reflect", "vs20_diffuseT0T1Reflect", "ps20_diffuseT0T1Reflect", 2, 3},
    {"L2DiffuseT0T1Reflect", "vs20_diffuseT0T1Reflect", "ps20_diffuseT0T1Reflect", 2, 4},
    {nullptr, nullptr, nullptr, 0, 0},
};

// Blends the four bytes separately, so none carries into its neighbour. Adding 0.5 rounds: 0 and
// 255 at t = 0.5 give 128. t must lie between 0 and 1, as it does for the cuts made in
// ZelkClipScreenLine.
uint32_t LerpColour(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 32; shift += 8)
    {
        const float ca = static_cast<float>((a >> shift) & 0xFF);
        const float cb = static_cast<float>((b >> shift) & 0xFF);
        out |= (static_cast<uint32_t>(ca + (cb - ca) * t + 0.5f) & 0xFF) << shift;
    }
    return out;
}

zelkScreenVertex LerpVertex(const zelkScreenVertex& a, const zelkScreenVertex& b, float t)
{
    zelkScreenVertex v;
    v.x = a.x + (b.x - a.x) * t;
    v.y = a.y + (b.y - a.y) * t;
    v.z = a.z + (b.z - a.z) * t;
    v.rhw = a.rhw + (b.rhw - a.rhw) * t;
    v.colour = LerpColour(a.colour, b.colour, t);
    v.u = a.u + (b.u - a.u) * t;
    v.v = a.v + (b.v - a.v) * t;
    return v;
}

// Signed distance inside an edge: >= 0 is inside.
struct ScreenEdge
{
    float sx;
    float sy;
    float offset;
    float Inside(const zelkScreenVertex& v) const { return sx * v.x + sy * v.y + offset; }
};

} // namespace

const zelkReflectionShader* ZelkGetReflectionShaderTable()
{
    return kReflectionShaders;
}

const zelkReflectionShader* ZelkFindReflectionShader(int32_t key)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    for (const zelkReflectionShader* row = kReflectionShaders; row->shaderSet != nullptr; ++row)
    {
        // A row whose shader set the device cannot find is passed over, and the search goes on to
        // later rows with the same key.
        if (row->key == key && device != nullptr && device->FindShader(row->shaderSet, 0) != nullptr)
            return row;
    }
    return nullptr;
}

void ZelkAssignReflectionShader(zelkMeshSection* section)
{
    zelkMesh* mesh = section != nullptr ? section->mesh : nullptr;
    const zelkInstance* instance = mesh != nullptr ? mesh->GetInstance() : nullptr;
    if (instance == nullptr || instance->GetScene() == nullptr)
        return;
    // The game's own materials: the section's binding hands them out as const.
    auto* material = const_cast<zelkMaterial*>(section->material);
    // A missing material gives key 0, which no usable row carries, so the function returns before
    // the material is written to below.
    const int32_t key = material != nullptr ? material->GetStageCount(ZELK_CURRENT_LEVEL) : 0;
    const zelkReflectionShader* row = ZelkFindReflectionShader(key);
    zelkGraphicsDevice* device = gZELK->mGDev;
    zelkShader* shader = row != nullptr && device != nullptr ? device->FindShader(row->shaderSet, 0) : nullptr;
    if (shader == nullptr)
    {
        // The whole mesh is hidden, not just this section.
        mesh->SetFlags(mesh->GetFlags() | ZELK_MESH_HIDDEN);
        return;
    }
    // The mirror is added onto the road by its opacity: the factors take effect with blending on.
    material->mSrcBlend = ZELK_BLEND_SRCALPHA;
    material->mDstBlend = ZELK_BLEND_ONE;
    // Only these two bits of level 0 change. The edit is to the material itself, so other sections
    // using it change too.
    material->SetLevelShader((material->GetLevelShader(0) | kBlendingOn) & ~kAddingOn, 0);
    section->shader = shader;
    section->renderClass = 3;
}

zelkView* ZelkCreateViewAtFront(zelkScene* scene, const char* name, uint32_t flags)
{
    if (scene == nullptr || name == nullptr)
        return nullptr;
    zelkView* view = nullptr;
    scene->CreateView(&view, name, flags | ZELK_VIEW_AT_FRONT);
    // The caller's flags are set again on the finished view, whatever CreateView did with them;
    // ZELK_VIEW_AT_FRONT is passed only to CreateView.
    view->SetFlags(view->GetFlags() | flags);
    return view;
}

// Collects sections whose material name contains text, case-sensitively; a null text takes every
// section that has a material. A full array returns maximum and has no null entry at its end.
int32_t ZelkFindSections(const char* text, zelkInstance* instance, zelkMeshSection** sections,
                         int32_t maximum)
{
    if (maximum <= 0 || instance == nullptr || sections == nullptr)
        return 0;
    int32_t found = 0;
    for (int32_t m = 0; m < instance->GetMeshCount(); ++m)
    {
        const zelkMesh* mesh = instance->GetMesh(m);
        for (int32_t s = 0; s < mesh->GetSectionCount(); ++s)
        {
            zelkMeshSection* section = mesh->GetSection(s);
            if (section->material == nullptr ||
                (text != nullptr && std::strstr(section->material->GetName(), text) == nullptr))
                continue;
            sections[found++] = section;
            if (found == maximum)
                return maximum;
        }
    }
    // found is below maximum here, so the null entry fits. The value returned is the mesh count,
    // not the number of sections found; the null entry marks where the list ends.
    sections[found] = nullptr;
    return instance->GetMeshCount();
}

bool ZelkClipScreenLine(zelkScreenLine& line, float width, float height)
{
    // Inside gives the distance to each side: for the right edge it is width - x, so x = 700 at
    // width 640 gives -60.
    const ScreenEdge edges[] = {{1, 0, 0}, {-1, 0, width}, {0, 1, 0}, {0, -1, height}};
    for (const ScreenEdge& edge : edges)
    {
        const float d0 = edge.Inside(line.v[0]);
        const float d1 = edge.Inside(line.v[1]);
        if (d0 < 0.0f && d1 < 0.0f)
            return false;
        if (d0 >= 0.0f && d1 >= 0.0f)
            continue;
        // The ends lie on opposite sides, so the divisor is not zero. With width 640 and x from
        // 600 to 700, d0 = 40 and d1 = -60 give t = 0.4 and a cut at x = 640.
        const zelkScreenVertex cut = LerpVertex(line.v[0], line.v[1], d0 / (d0 - d1));
        // The outer end is replaced in place, so later edges test the shortened line. A line
        // rejected by a later edge may already have been changed.
        line.v[d0 < 0.0f ? 0 : 1] = cut;
    }
    return true;
}

int32_t ZelkDrawScreenLines(zelkSurface* surface, const zelkScreenLine* lines, int32_t style, int32_t count)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    if (surface == nullptr || device == nullptr)
        return 0;
    const float width = static_cast<float>(device->mBackBufferWidth);
    const float height = static_cast<float>(device->mBackBufferHeight);
    std::vector<zelkScreenLine> kept;
    for (int32_t i = 0; lines != nullptr && i < count; ++i)
    {
        // Clipping works on a copy, leaving the caller's lines untouched.
        zelkScreenLine line = lines[i];
        if (ZelkClipScreenLine(line, width, height))
            kept.push_back(line);
    }
    int32_t drawn = 0;
    if (!kept.empty() && (surface->mFlags & ZELK_SURFACE_RENDER_TARGET) != 0)
    {
        drawn = static_cast<int32_t>(kept.size());
        device->DrawScreenLines(surface, kept.data(), style, drawn);
    }
    // The flag is cleared even when no line was drawn.
    surface->mFlags &= ~uint32_t{ZELK_SURFACE_UP_TO_DATE};
    return drawn;
}

void ZelkSetStageSurface(zelkTextureStage* stage, zelkTexture* surface)
{
    if (stage == nullptr || surface == nullptr)
        return;
    // References are counted on a texture's first frame, so both the old and the new texture are
    // reached through FirstFrame.
    if (stage->mTex != nullptr)
        --stage->mTex->FirstFrame()->mRefCount;
    stage->mTex = surface->FirstFrame();
    ZelkAddTextureRef(stage->mTex);
}
