// Drawing a mesh at once, outside the buckets: a shadow caster's mesh into its projector's map.
#include "engine/device/zelkDirectX.h"

#include "engine/device/zelkDrawAccess.h"
#include "engine/device/zelkMeshData.h"

using namespace platform;

namespace
{

// Stage 0 of an immediate draw on the fixed-function path: the diffuse colour, with the
// texture's alpha when textured.
constexpr int32_t kImmediateColour = 5;
constexpr int32_t kImmediateTexturedAlpha = 3;
constexpr int32_t kImmediatePlainAlpha = 4;
constexpr uint32_t kImmediateFactor = 0xFF000000;
// A textured mesh is blended (source alpha, one), seen from both sides, alpha reference 127.
constexpr uint32_t kImmediateTexturedWord = 0x904;
constexpr uint32_t kImmediateTexturedBlend = 0x20002;
constexpr uint32_t kImmediateTexturedAlphaRef = 127;
constexpr uint32_t kImmediatePlainWord = 0x100;
constexpr uint32_t kImmediatePlainBlend = 0x10002;

} // namespace

// Binds the base variant of the given set, chooses one blend state for the whole mesh, then draws
// it section by section. The projector may be null: the view is then null too, and the constants
// are applied with that null view. Without an installed access object, a mesh or a set, no state
// is touched.
void zelkDirectX::DrawMeshImmediate(zelkProjector* projector, zelkMesh* mesh, const zelkShader* set, int32_t textured)
{
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    if (access == nullptr || mesh == nullptr || set == nullptr)
        return;
    auto* shader = const_cast<zelkShader*>(set);
    SetVertexShader(nullptr, shader, 0, 0);
    // Stage microstates and the texture factor serve the fixed-function path, so they are set only
    // while no pixel shader is bound.
    if (mCurrentPixelShader == 0)
    {
        mStages[0].SetColorMicrostate(kImmediateColour);
        mStages[0].SetAlphaMicrostate(textured != 0 ? kImmediateTexturedAlpha : kImmediatePlainAlpha);
        mTextureFactor = kImmediateFactor;
        SetRenderState(GRS_TEXTUREFACTOR, mTextureFactor);
    }
    if (textured != 0)
        SetStateFlags(kImmediateTexturedWord, kImmediateTexturedBlend, kImmediateTexturedAlphaRef);
    else
        SetStateFlags(kImmediatePlainWord, kImmediatePlainBlend, 0);
    mSamplers[0].SetMipFilter(0);
    // Depth testing goes off straight at the driver, past SetRenderState, and mZEnable keeps the
    // wanted value for the last line to put back. A return added between the two would leave depth
    // testing off.
    mDriver->SetRenderState(GRS_ZENABLE, 0);
    zelkView* view = projector != nullptr ? access->ProjectorView(projector) : nullptr;
    zelkMeshData* data = access->MeshData(mesh);
    zelkVertexShader* vs = shader->VertexShader(ZELKSV_BASE, 0);
    // A zero from UploadMesh skips the drawing but still reaches the line that restores the depth
    // state.
    if (data != nullptr && UploadMesh(data) != 0)
    {
        for (int32_t s = 0; s < data->GetSectionCount(); ++s)
        {
            zelkMeshSection* section = access->MeshSection(mesh, s);
            const zelkSectionData* placed = data->GetSectionData(s);
            // A section lacking either buffer is passed over, and the ones after it still draw.
            if (section == nullptr || placed == nullptr || placed->vertexBuffer == nullptr ||
                placed->indexBuffer == nullptr)
                continue;
            if (textured != 0)
            {
                const zelkMaterial* material = access->Material(section);
                zelkDrawStage stage;
                // The surface is bound only after UpdateTexture has reported success for the
                // texture.
                if (material != nullptr && access->Stage(material, section, 0, &stage) && stage.texture != nullptr &&
                    UpdateTexture(stage.texture) != 0)
                    mSamplers[0].SetTexture(access->Surface(stage.texture));
            }
            SetGeometry(section, nullptr);
            if (vs != nullptr)
                vs->ApplyConstants(view, section);
            DrawItem(section);
        }
    }
    mDriver->SetRenderState(GRS_ZENABLE, mZEnable);
}
