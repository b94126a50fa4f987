/*
 * Feeds shader constants to the driver through a cache of the register values, so that a value
 * already in place is not sent again. Start makes an object current, SetViewConstants loads scene
 * and view, and then the shader records' ApplyConstants pass each draw item to the current object,
 * which fills the groups named by the shader's flags. Scene, view and item data come from the
 * reader callbacks in sReaders. The last view, node and material are remembered to skip whole
 * groups, and SetViewConstants forgets them. Shaders without a driver handle get device transforms
 * or render states in place of matrix and blend registers.
 */
#include "engine/device/zelkShaderConstants.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkShader.h"
#include "framework/DialogAssert.h"
#include "platform/GraphicsDriver.h"

#include <cstring>
#include <string>

using namespace platform;

namespace
{

constexpr float kConstIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kConstZero[4] = {0, 0, 0, 0};
// The engine's transform types (SetTransform) of the fixed-function path.
constexpr int32_t kConstTransformWorld = 1;
constexpr int32_t kConstTransformView = 2;
constexpr int32_t kConstTransformProjection = 4;
// With this bit an item's world matrix is multiplied into the matrix in c0 to c3; without it the
// view-projection matrix goes there alone.
constexpr uint32_t kConstMoveableItem = 0x8000;
constexpr uint32_t kConstOmniInstance = 0x4000000;
constexpr uint32_t kConstSpotInstance = 0x2000000;
// First registers of the light arrays, one register per light: light k has its position in c(72 +
// k). Omni colours start at 84, or at 136 for shaders of level 3.
constexpr int32_t kConstLightPositions = 72;
constexpr int32_t kConstSpotColours = 80;
constexpr int32_t kConstOmniColours11 = 84;
constexpr int32_t kConstSpotDirections = 88;
constexpr int32_t kConstOmniColours20 = 136;
// Shaders of this level are compiled with "vs_2_0".
constexpr int32_t kConstLevelVs20 = 3;

// a x b for matrices of rows as stored.
void ConstMultiply(const float* a, const float* b, float* out)
{
    // The product is built in a local array so that out may be one of the operands, as
    // SetShadowProjection does with its second product.
    float result[16];
    for (int32_t row = 0; row < 4; ++row)
    {
        for (int32_t column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int32_t k = 0; k < 4; ++k)
                sum += a[row * 4 + k] * b[k * 4 + column];
            result[row * 4 + column] = sum;
        }
    }
    std::memcpy(out, result, sizeof(result));
}

} // namespace

zelkConstantReaders zelkShaderConstants::sReaders;
zelkShaderConstants* zelkShaderConstants::sCurrent = nullptr;

zelkShaderConstants::zelkShaderConstants(zelkGraphicsDevice* device, GraphicsDriver* driver,
                                         zelkDeviceStatistics* statistics)
    : mDevice(device), mDriver(driver), mStatistics(statistics)
{
    std::memset(mVertex, 0, sizeof(mVertex));
    std::memset(mPixel, 0, sizeof(mPixel));
    std::memset(mIntegers, 0, sizeof(mIntegers));
}

zelkShaderConstants::~zelkShaderConstants()
{
    // Another object may have been started since; it stays current when this one goes.
    if (sCurrent == this)
        sCurrent = nullptr;
}

void zelkShaderConstants::Start(int32_t vertexShaderLevel, int32_t pixelShaderLevel)
{
    sCurrent = this;
    mVertexShaderLevel = vertexShaderLevel;
    mPixelShaderLevel = pixelShaderLevel;
    // Zeroes the cache for c0 to c95 and pixel c0 to c7 without sending anything, so the driver's
    // registers must be zero at this point: a zero written next counts as already there and is
    // skipped.
    std::memset(mVertex, 0, sizeof(float) * 4 * 96);
    std::memset(mPixel, 0, sizeof(float) * 4 * 8);
}

// Null values write zeros. A range that runs past the last register is cut there, and a first
// register out of range gives null. Otherwise the answer points into the cache itself, so later
// writes show through it.
const float* zelkShaderConstants::SetVertexShaderConstants(int32_t first, const float* values, int32_t count)
{
    if (first < 0 || first >= ZELK_VERTEX_REGISTERS)
        return nullptr;
    for (int32_t i = 0; i < count && first + i < ZELK_VERTEX_REGISTERS; ++i)
    {
        const float* value = values != nullptr ? values + i * 4 : kConstZero;
        float* cached = mVertex[first + i];
        // Compares bytes, not numbers: 0.0 and -0.0 count as different, and the all-ones pattern
        // of an invalidated register differs from any ordinary value, which forces the send.
        if (std::memcmp(cached, value, sizeof(float) * 4) == 0)
        {
            ++mStatistics->vertexConstantsSkipped;
            continue;
        }
        ++mStatistics->vertexConstantsSent;
        const int32_t result = mDriver->SetVertexShaderConstantF(static_cast<uint32_t>(first + i), value, 1);
        if (values != nullptr)
            DIALOG_ASSERT_TEXT(result == GRAPHICS_OK,
                               "Failed to set vertexshader constant. Register C(" << first + i << ")");
        else
            DIALOG_ASSERT_TEXT(result == GRAPHICS_OK,
                               "Failed to set vertexshader constant. Startregister is C(" << first + i << ")");
        std::memcpy(cached, value, sizeof(float) * 4);
    }
    return mVertex[first];
}

void zelkShaderConstants::ClearVertexShaderConstants(int32_t first, int32_t count)
{
    SetVertexShaderConstants(first, nullptr, count);
}

// Same rules as for the vertex registers, with the pixel cache and its own pair of counters.
const float* zelkShaderConstants::SetPixelShaderConstants(int32_t first, const float* values, int32_t count)
{
    if (first < 0 || first >= ZELK_PIXEL_REGISTERS)
        return nullptr;
    for (int32_t i = 0; i < count && first + i < ZELK_PIXEL_REGISTERS; ++i)
    {
        const float* value = values != nullptr ? values + i * 4 : kConstZero;
        float* cached = mPixel[first + i];
        if (std::memcmp(cached, value, sizeof(float) * 4) == 0)
        {
            ++mStatistics->pixelConstantsSkipped;
            continue;
        }
        ++mStatistics->pixelConstantsSent;
        const int32_t result = mDriver->SetPixelShaderConstantF(static_cast<uint32_t>(first + i), value, 1);
        DIALOG_ASSERT_TEXT(result == GRAPHICS_OK,
                           "Failed to set pixelshader constant. Register C(" << first + i << ")");
        std::memcpy(cached, value, sizeof(float) * 4);
    }
    return mPixel[first];
}

// Covers integer register i0 alone. Callers pass (count, 0, 1, 0), which a vs_2_0 loop reads as
// iteration count, start value and step.
void zelkShaderConstants::SetVertexShaderIntegers(const int32_t values[4])
{
    if (std::memcmp(mIntegers, values, sizeof(mIntegers)) == 0)
        return;
    std::memcpy(mIntegers, values, sizeof(mIntegers));
    mDriver->SetVertexShaderConstantI(0, values, 1);
}

// All ones is a NaN as a float and -1 as an integer, so the next ordinary value for each register
// is sent. The remembered view, node and material are left alone; until SetViewConstants resets
// them, a group may still be skipped as unchanged.
void zelkShaderConstants::InvalidateVertexShaderConstants()
{
    std::memset(mVertex, 0xFF, sizeof(mVertex));
    std::memset(mIntegers, 0xFF, sizeof(mIntegers));
}

void zelkShaderConstants::InvalidatePixelShaderConstants()
{
    std::memset(mPixel, 0xFF, sizeof(mPixel));
}

// The fixed-function counterpart of the matrix registers. If the view cannot be read, the values
// are not touched and identity matrices take their place.
void zelkShaderConstants::SetTransforms(const float* world, const zelkView* view)
{
    zelkViewConstants values;
    const bool known = view != nullptr && sReaders.view != nullptr && sReaders.view(view, &values);
    mDevice->SetTransform(kConstTransformWorld, world);
    mDevice->SetTransform(kConstTransformView, known ? values.view : kConstIdentity);
    mDevice->SetTransform(kConstTransformProjection, known ? values.projection : kConstIdentity);
}

void zelkShaderConstants::SetViewConstants(const zelkScene* scene, const zelkView* view)
{
    // The registers of view and world are overwritten below, so the first item must load its own
    // again even if it has the same node as the last one drawn. A new scene can also change the
    // light direction, which is why the material is forgotten too.
    mLastView = nullptr;
    mLastNode = nullptr;
    mLastMaterial = nullptr;
    if (scene != nullptr)
    {
        mScene = scene;
        // Starts from defaults, so that nothing of the previous scene remains where the reader
        // fills no value. A null scene skips this block and keeps the earlier scene's values.
        mSceneValues = zelkSceneConstants();
        if (sReaders.scene != nullptr)
            sReaders.scene(scene, &mSceneValues);
        mDevice->SetBlendFactor(mSceneValues.shadowBlendFactor);
        const float range = mSceneValues.fogEnd - mSceneValues.fogStart;
        // Fog from 100 to 300 gives a range of 200 and c9 = (0.005, 1.5): 1.5 - 0.005 * distance
        // falls from 1 at the start to 0 at the end. Equal start and end give zeros instead of a
        // division by zero.
        const float fog[4] = {range != 0.0f ? 1.0f / range : 0.0f, range != 0.0f ? mSceneValues.fogEnd / range : 0.0f,
                              0.0f, 0.0f};
        SetVertexShaderConstants(9, fog, 1);
        // ApplyVertexConstants leaves out its light groups when the scene has no enabled omni
        // light, so the loop count has to be set to zero here.
        if (mSceneValues.enabledOmniLights <= 0)
        {
            const int32_t none[4] = {0, 0, 1, 0};
            SetVertexShaderIntegers(none);
        }
    }
    zelkViewConstants values;
    if (view != nullptr && sReaders.view != nullptr && sReaders.view(view, &values))
    {
        const float position[4] = {values.position[0], values.position[1], values.position[2], 0.0f};
        SetVertexShaderConstants(8, position, 1);
        // Until an item loads its own matrices, c4 to c7 hold an identity world and c0 to c3 the
        // plain view-projection matrix.
        SetVertexShaderConstants(4, kConstIdentity, 4);
        SetVertexShaderConstants(0, values.viewProjection, 4);
        SetVertexShaderConstants(8, position, 1);
        mDevice->SetTransform(kConstTransformWorld, kConstIdentity);
        mDevice->SetTransform(kConstTransformView, values.view);
        mDevice->SetTransform(kConstTransformProjection, values.projection);
    }
    else
    {
        SetVertexShaderConstants(4, kConstIdentity, 4);
        SetVertexShaderConstants(0, kConstIdentity, 4);
        ClearVertexShaderConstants(8, 1);
        mDevice->SetTransform(kConstTransformView, kConstIdentity);
        mDevice->SetTransform(kConstTransformProjection, kConstIdentity);
    }
    mShadowView = nullptr;
}

// Reads back from the vertex cache: the lighting block that MaterialGroup puts in c12 to c15 goes
// to pixel c0 to c3, and c10 goes to pixel c5. At pixel shader level 256 nothing is sent.
void zelkShaderConstants::SetViewPixelConstants()
{
    if (mPixelShaderLevel == 256)
        return;
    float lighting[4][4];
    std::memcpy(lighting, mVertex[12], sizeof(lighting));
    SetPixelShaderConstants(0, &lighting[0][0], 4);
    SetPixelShaderConstants(5, ShadowRegister(), 1);
}

const float* zelkShaderConstants::ShadowRegister() const
{
    // After an invalidation c10 holds the all-ones pattern, which is no value: zero then.
    static const uint8_t invalid[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    return std::memcmp(mVertex[10], invalid, sizeof(invalid)) == 0 ? kConstZero : mVertex[10];
}

// Runs the groups whose bits are set. ZELK_VSC_DEFAULT (0x7) leads to the view-projection and
// material groups; its WORLD bit is not tested here, as the world matrix is loaded along with
// VIEWPROJ. The FOG bit is not tested either, since SetViewConstants loads c9 once per scene.
int32_t zelkShaderConstants::ApplyVertexConstants(zelkVertexShader& shader, zelkView* view, zelkMeshSection* item)
{
    const uint32_t flags = shader.GetConstantFlags();
    if (flags == ZELK_VSC_USERDEFINED)
        return shader.GetCallback() != nullptr ? shader.GetCallback()(&shader, view, item) : 1;
    if (flags == 0)
        return 1;
    zelkItemConstants values;
    if (sReaders.item != nullptr && item != nullptr)
        sReaders.item(item, 0, &values);
    // Spot lights depend on the count of enabled omni lights as well. An instance with both bits
    // is lit as omni, and one with neither has its light registers cleared.
    if ((flags & ZELK_VSC_OMNILIGHT) != 0 && mSceneValues.enabledOmniLights > 0 && mScene != nullptr)
    {
        if ((values.instanceFlags & kConstOmniInstance) != 0)
            OmniLights(shader, values);
        else if ((values.instanceFlags & kConstSpotInstance) != 0)
            SpotLights(values);
        else
            NoLights(shader);
    }
    // Here the view passed in is the shadow's own view, and its matrix goes to the first slot. A
    // shader with both shadow bits gets the projection, not the draw group.
    if ((flags & ZELK_VSC_SHADOWPROJECT) != 0)
        SetShadowProjection(view, 0);
    else if ((flags & ZELK_VSC_SHADOWDRAW) != 0)
        ShadowDrawGroup(shader, view, values);
    if ((flags & ZELK_VSC_VIEWPROJ) != 0)
        ViewProjectionGroup(shader, view, values);
    if ((flags & ZELK_VSC_MATLIGHT) != 0)
        MaterialGroup(values);
    return 1;
}

void zelkShaderConstants::ViewProjectionGroup(zelkVertexShader& shader, const zelkView* view,
                                              const zelkItemConstants& item)
{
    const bool moveable = (item.itemFlags & kConstMoveableItem) != 0;
    // A fixed-function stage takes device transforms. No register changes, so the remembered view
    // and node stay true for the next compiled shader.
    if (shader.mHandle == 0)
    {
        mDevice->SetTransform(kConstTransformWorld, kConstIdentity);
        SetTransforms(item.world, view);
        mShadowView = nullptr;
        return;
    }
    // Items of the same node in the same view share c0 to c8, so nothing is reloaded. The null
    // test matters after a reset: a null view and null node would otherwise match the cleared
    // memory and skip the first load.
    if (view == mLastView && item.node == mLastNode && mLastView != nullptr)
    {
        mShadowView = nullptr;
        return;
    }
    mLastView = view;
    mLastNode = item.node;
    mLastMoveable = moveable;
    SetVertexShaderConstants(4, item.world, 4);
    zelkViewConstants values;
    const bool known = view != nullptr && sReaders.view != nullptr && sReaders.view(view, &values);
    if (known)
    {
        float matrix[16];
        // Vectors are rows here, so the world matrix stands on the left and is applied first.
        if (moveable)
            ConstMultiply(item.world, values.viewProjection, matrix);
        else
            std::memcpy(matrix, values.viewProjection, sizeof(matrix));
        SetVertexShaderConstants(0, matrix, 4);
        // Bump mapping also gets the view matrix in c16 to c19 and the transposed camera matrix in
        // c20 to c23.
        if ((shader.GetConstantFlags() & ZELK_VSC_BUMPMAP) != 0)
        {
            SetVertexShaderConstants(16, values.view, 4);
            SetVertexShaderConstants(20, values.cameraTransposed, 4);
        }
    }
    else
        SetVertexShaderConstants(0, kConstIdentity, 4);
    const float position[4] = {known ? values.position[0] : 0.0f, known ? values.position[1] : 0.0f,
                               known ? values.position[2] : 0.0f, 0.0f};
    SetVertexShaderConstants(8, position, 1);
    mShadowView = nullptr;
}

void zelkShaderConstants::ShadowDrawGroup(zelkVertexShader& shader, const zelkView* view,
                                          const zelkItemConstants& item)
{
    mLastView = view;
    zelkViewConstants values;
    const bool known = view != nullptr && sReaders.view != nullptr && sReaders.view(view, &values);
    // Stricter than in ViewProjectionGroup: the world matrix counts when the item is moveable and
    // also has an instance.
    const bool world = (item.itemFlags & kConstMoveableItem) != 0 && item.hasInstance;
    if (shader.mHandle == 0)
        SetTransforms(world ? item.world : kConstIdentity, view);
    else
    {
        float matrix[16];
        if (!known)
            std::memcpy(matrix, kConstIdentity, sizeof(matrix));
        else if (world)
            ConstMultiply(item.world, values.viewProjection, matrix);
        else
            std::memcpy(matrix, values.viewProjection, sizeof(matrix));
        // Drawing into a shadow loads this one matrix; the world matrix in c4 to c7 and the camera
        // position in c8 stay as they were.
        SetVertexShaderConstants(0, matrix, 4);
    }
    mShadowView = nullptr;
}

void zelkShaderConstants::MaterialGroup(const zelkItemConstants& item)
{
    if (item.material == nullptr)
    {
        // Leaves the registers as they are but forgets the material, so the next item that has one
        // loads it even if it was the last one loaded.
        mLastMaterial = nullptr;
        return;
    }
    if (item.material == mLastMaterial)
        return;
    mLastMaterial = item.material;
    float lighting[16];
    std::memcpy(lighting, item.lighting, sizeof(lighting));
    // Without a first directional light the direction stays (0, -1, 0): straight down.
    for (int32_t i = 0; i < 3; ++i)
        lighting[8 + i] = -mSceneValues.lightDirection[i];
    // The sixteen floats fill c12 to c15, so elements 8 to 10, the reversed light direction, land
    // in c14.xyz. The same block goes to pixel c0 to c3, which puts the direction in pixel c2.xyz.
    SetVertexShaderConstants(12, lighting, 4);
    SetPixelShaderConstants(0, lighting, 4);
}

void zelkShaderConstants::OmniLights(zelkVertexShader& shader, const zelkItemConstants& item)
{
    const int32_t count = item.lightCount < 0 ? 0 : (item.lightCount > ZELK_ITEM_LIGHTS ? ZELK_ITEM_LIGHTS : item.lightCount);
    int32_t colours = kConstOmniColours11;
    // Level 3 shaders get the number of lights in i0, so registers beyond it may keep old values.
    // Other levels get no count, so the slots left over are zeroed: with 2 lights, positions from
    // c74 and colours from c86.
    if (shader.GetLevel() == kConstLevelVs20)
    {
        const int32_t integers[4] = {count, 0, 1, 0};
        SetVertexShaderIntegers(integers);
        colours = kConstOmniColours20;
    }
    else
    {
        ClearVertexShaderConstants(kConstLightPositions + count, ZELK_ITEM_LIGHTS - count);
        ClearVertexShaderConstants(kConstOmniColours11 + count, ZELK_ITEM_LIGHTS - count);
    }
    for (int32_t k = 0; k < count; ++k)
    {
        const zelkItemLight& light = item.lights[k];
        // The fourth components carry the range: 10 gives 100 beside the position and 0.1 beside
        // the colour. A range of 0 gives 0 there instead of a division by zero.
        const float position[4] = {light.position[0], light.position[1], light.position[2], light.range * light.range};
        const float colour[4] = {light.colour[0], light.colour[1], light.colour[2],
                                 light.range != 0.0f ? 1.0f / light.range : 0.0f};
        SetVertexShaderConstants(kConstLightPositions + k, position, 1);
        SetVertexShaderConstants(colours + k, colour, 1);
    }
    // The registers hold lights again, so the next unlit item must clear them in NoLights.
    mDevice->mFlags &= ~ZELK_DEVICE_LIGHTS_CLEARED;
}

void zelkShaderConstants::SpotLights(const zelkItemConstants& item)
{
    const int32_t count = item.lightCount < 0 ? 0 : (item.lightCount > ZELK_ITEM_LIGHTS ? ZELK_ITEM_LIGHTS : item.lightCount);
    for (int32_t k = 0; k < count; ++k)
    {
        const zelkItemLight& light = item.lights[k];
        const float position[4] = {light.position[0], light.position[1], light.position[2], light.range * light.range};
        const float colour[4] = {light.colour[0], light.colour[1], light.colour[2],
                                 light.range != 0.0f ? 1.0f / light.range : 0.0f};
        // Each spot light takes three registers. The first has position c72, colour c80 and
        // direction c88, with the cosine of half the cone in the direction's fourth component.
        const float direction[4] = {light.direction[0], light.direction[1], light.direction[2], light.cosHalfCone};
        SetVertexShaderConstants(kConstLightPositions + k, position, 1);
        SetVertexShaderConstants(kConstSpotColours + k, colour, 1);
        SetVertexShaderConstants(kConstSpotDirections + k, direction, 1);
    }
    // The registers hold lights now, as after omni lights.
    mDevice->mFlags &= ~ZELK_DEVICE_LIGHTS_CLEARED;
}

void zelkShaderConstants::NoLights(zelkVertexShader& shader)
{
    // The device flag saves repeating the clearing for a run of unlit items; OmniLights and
    // SpotLights take it away again.
    if ((mDevice->mFlags & ZELK_DEVICE_LIGHTS_CLEARED) != 0)
        return;
    // A loop count of zero is enough for level 3, so its position and colour registers are left as
    // they are.
    if (shader.GetLevel() == kConstLevelVs20)
    {
        const int32_t none[4] = {0, 0, 1, 0};
        SetVertexShaderIntegers(none);
    }
    else
    {
        ClearVertexShaderConstants(kConstLightPositions, ZELK_ITEM_LIGHTS);
        ClearVertexShaderConstants(kConstOmniColours11, ZELK_ITEM_LIGHTS);
    }
    mDevice->mFlags |= ZELK_DEVICE_LIGHTS_CLEARED;
}

// Loads the matrices and camera position for an item whatever the shader's VIEWPROJ bit says. The
// shortcut for an unchanged view and node applies here too.
void zelkShaderConstants::ApplyViewProjection(zelkVertexShader& shader, const zelkView* view, zelkMeshSection* item)
{
    zelkItemConstants values;
    if (sReaders.item != nullptr && item != nullptr)
        sReaders.item(item, 0, &values);
    ViewProjectionGroup(shader, view, values);
}

// The count goes to c40.x as a float. Its limit of 4 matches the four matrix slots of
// SetShadowProjection, which end at c39.
void zelkShaderConstants::SetShadowPassCount(int32_t count)
{
    DIALOG_ASSERT_TEXT(count >= 1 && count <= 4, "Invalid shadowprojection passes: " << count);
    const float value[4] = {static_cast<float>(count), 0.0f, 0.0f, 0.0f};
    SetVertexShaderConstants(40, value, 1);
}

void zelkShaderConstants::SetShadowProjection(const zelkView* shadowView, int32_t index)
{
    if (index < 0 || index > 3)
    {
        DIALOG_BREAK("Invalid shadowprojection index: " << index);
        return;
    }
    // The view is recorded before its values are read; if it is null or cannot be read, the slot
    // keeps its previous matrix.
    mShadowView = shadowView;
    zelkViewConstants values;
    if (shadowView == nullptr || sReaders.view == nullptr || !sReaders.view(shadowView, &values))
        return;
    const float width = values.width > 0 ? static_cast<float>(values.width) : 1.0f;
    const float height = values.height > 0 ? static_cast<float>(values.height) : 1.0f;
    // Turns clip space into texture space: x from -1..1 to 0..1, y the same but flipped, both
    // moved by half a texel. With a width of 256 the x offset is 0.5 + 0.5 / 256 = 0.501953125, so
    // x = -1 lands on the centre of the first texel. A size of zero or less counts as 1.
    const float adjustment[16] = {0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f + 0.5f / width, 0.5f + 0.5f / height, 0, 1};
    float matrix[16];
    ConstMultiply(values.view, values.projection, matrix);
    ConstMultiply(matrix, adjustment, matrix);
    // Four registers per slot: index 0 starts at c24 and index 3 at c36.
    SetVertexShaderConstants(24 + index * 4, matrix, 4);
}

int32_t zelkShaderConstants::ApplyPixelConstants(zelkPixelShader& shader, zelkView*, zelkMeshSection* item)
{
    const uint32_t flags = shader.GetConstantFlags();
    // The LIGHTING and SPECPOWER bits load nothing here; the lighting registers come from
    // MaterialGroup and SetViewPixelConstants.
    if ((flags & (ZELK_PSC_CUBEMAPBLEND | ZELK_PSC_SHADOWPROJECT)) == 0)
        return 1;
    zelkItemConstants values;
    // The item is read for the shader's cube stage, where the vertex groups pass stage 0.
    if ((flags & ZELK_PSC_CUBEMAPBLEND) != 0 && sReaders.item != nullptr && item != nullptr)
        sReaders.item(item, shader.mCubeStage, &values);
    // A compiled shader finds the blend in pixel c4.w. A fixed-function stage has no registers and
    // gets it as a colour in the texture factor; the shadow value is not passed on in that case.
    if (shader.mHandle != 0)
    {
        if ((flags & ZELK_PSC_CUBEMAPBLEND) != 0)
        {
            const float blend[4] = {0.0f, 0.0f, 0.0f, values.cubeBlend};
            SetPixelShaderConstants(4, blend, 1);
        }
        if ((flags & ZELK_PSC_SHADOWPROJECT) != 0)
            SetPixelShaderConstants(5, ShadowRegister(), 1);
    }
    else if ((flags & ZELK_PSC_CUBEMAPBLEND) != 0)
        mDevice->SetRenderState(GRS_TEXTUREFACTOR, values.cubeBlendColour);
    return 1;
}

// Before the first Start, or once the current object is destroyed, there is nothing to fill, and
// the answer 1 still lets the item be drawn.
int32_t zelkVertexShader::ApplyConstants(zelkView* view, zelkMeshSection* item)
{
    zelkShaderConstants* constants = zelkShaderConstants::Current();
    return constants != nullptr ? constants->ApplyVertexConstants(*this, view, item) : 1;
}

int32_t zelkPixelShader::ApplyConstants(zelkView* view, zelkMeshSection* item)
{
    zelkShaderConstants* constants = zelkShaderConstants::Current();
    return constants != nullptr ? constants->ApplyPixelConstants(*this, view, item) : 1;
}
