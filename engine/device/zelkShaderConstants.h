// Shader constants: the register caches that send the driver only changed registers, and the
// constant groups the device fills before each draw from the view, the scene and the draw
// item. The engine's scenes, views and items are read through readers it installs; the
// device sees only the plain values below.
//
// Vertex registers: c0-c3 view-projection (moveable items: world times view-projection),
// c4-c7 world, c8 view position, c9 linear fog, c10 copied to pixel c5, c11 the reflection
// code's, c12-c15 the material's lighting block (c14 the negated first directional light),
// c16-c19 view, c20-c23 transposed camera, c24-c39 four shadow projections, c40 shadow
// projection count, c72-c79 light positions, c80-c87 spot colours, c84-c91 omni colours
// ("vs_1_1"), c88-c95 spot directions, c136-c143 omni colours ("vs_2_0"), i0 omni count.
// Pixel registers: c0-c3 lighting block, c4 cube blend, c5 from vertex c10.
#pragma once

#include "engine/device/zelkDeviceStatistics.h"

#include <cstdint>

namespace platform
{
class GraphicsDriver;
}

class zelkGraphicsDevice;
class zelkPixelShader;
class zelkScene;
class zelkVertexShader;
class zelkView;
struct zelkMeshSection;

constexpr int32_t ZELK_VERTEX_REGISTERS = 256;
constexpr int32_t ZELK_PIXEL_REGISTERS = 32;
constexpr int32_t ZELK_ITEM_LIGHTS = 8;
// Bit of the device's flags: the light registers hold no lights.
constexpr uint32_t ZELK_DEVICE_LIGHTS_CLEARED = 0x80000000;

// What the constants need of a scene.
struct zelkSceneConstants
{
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    int32_t enabledOmniLights = 0;
    // The direction of the scene's first directional light; (0, -1, 0) without one.
    float lightDirection[3] = {0.0f, -1.0f, 0.0f};
    // The blend factor word of the scene's shadow colour (luminance x 255 in the top byte).
    uint32_t shadowBlendFactor = 0;
};

// What the constants need of a view: matrices of 16 floats, rows as stored.
struct zelkViewConstants
{
    float viewProjection[16] = {};
    float view[16] = {};
    float projection[16] = {};
    // The camera's placement matrix (the inverse of the view matrix), transposed.
    float cameraTransposed[16] = {};
    float position[3] = {};
    int32_t width = 0;
    int32_t height = 0;
};

// A light of a draw item: colour is already its colour times intensity, times intensity again.
struct zelkItemLight
{
    float position[3] = {};
    float range = 0.0f;
    float colour[3] = {};
    float direction[3] = {};
    float cosHalfCone = 0.0f;
};

// What the constants need of a draw item (a section of an instance).
struct zelkItemConstants
{
    // Identities compared between items; null none.
    const void* node = nullptr;
    const void* material = nullptr;
    bool hasInstance = false;
    // The node's world matrix (identity without a node).
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Item flags (0x8000 moveable) and the instance's flags (0x4000000 omni lights, 0x2000000
    // spot lights).
    uint32_t itemFlags = 0;
    uint32_t instanceFlags = 0;
    int32_t lightCount = 0;
    zelkItemLight lights[ZELK_ITEM_LIGHTS];
    // The material's lighting block: lit ambient (its alpha the material's), lit diffuse, the light
    // direction (written by the device), lit specular with the specular power.
    float lighting[16] = {};
    // The material's stage at the pixel shader's cube stage: its blend amount and colour.
    float cubeBlend = 0.0f;
    uint32_t cubeBlendColour = 0;
};

// Readers the engine installs; a missing one or a false answer leaves the defaults.
struct zelkConstantReaders
{
    bool (*scene)(const zelkScene* scene, zelkSceneConstants* out) = nullptr;
    bool (*view)(const zelkView* view, zelkViewConstants* out) = nullptr;
    bool (*item)(zelkMeshSection* item, int32_t cubeStage, zelkItemConstants* out) = nullptr;
};

class zelkShaderConstants
{
public:
    zelkShaderConstants(zelkGraphicsDevice* device, platform::GraphicsDriver* driver, zelkDeviceStatistics* statistics);
    ~zelkShaderConstants();
    zelkShaderConstants(const zelkShaderConstants&) = delete;
    zelkShaderConstants& operator=(const zelkShaderConstants&) = delete;

    // The constants of the device that started its shaders last (null before).
    static zelkShaderConstants* Current() { return sCurrent; }
    static zelkConstantReaders sReaders;

    // Start-up: this device's constants become current, the levels are published, and c0-c95
    // and pixel c0-c7 are marked as holding zero.
    void Start(int32_t vertexShaderLevel, int32_t pixelShaderLevel);

    // Each register equal to its cache is skipped, each other one sent alone and cached even
    // when the driver fails (which raises the assertion). The address of the first register's
    // cache entry.
    const float* SetVertexShaderConstants(int32_t first, const float* values, int32_t count);
    void ClearVertexShaderConstants(int32_t first, int32_t count);
    const float* SetPixelShaderConstants(int32_t first, const float* values, int32_t count);
    void SetVertexShaderIntegers(const int32_t values[4]);
    // Every byte of the cache to 0xFF: every register is sent again.
    void InvalidateVertexShaderConstants();
    void InvalidatePixelShaderConstants();

    void SetViewConstants(const zelkScene* scene, const zelkView* view);
    void SetViewPixelConstants();
    int32_t ApplyVertexConstants(zelkVertexShader& shader, zelkView* view, zelkMeshSection* item);
    int32_t ApplyPixelConstants(zelkPixelShader& shader, zelkView* view, zelkMeshSection* item);
    // The shader's view-projection group alone for the item (a projection's draw).
    void ApplyViewProjection(zelkVertexShader& shader, const zelkView* view, zelkMeshSection* item);
    void SetShadowPassCount(int32_t count);
    void SetShadowProjection(const zelkView* shadowView, int32_t index);

    const zelkView* GetShadowView() const { return mShadowView; }

private:
    void ViewProjectionGroup(zelkVertexShader& shader, const zelkView* view, const zelkItemConstants& item);
    void ShadowDrawGroup(zelkVertexShader& shader, const zelkView* view, const zelkItemConstants& item);
    void MaterialGroup(const zelkItemConstants& item);
    void OmniLights(zelkVertexShader& shader, const zelkItemConstants& item);
    void SpotLights(const zelkItemConstants& item);
    void NoLights(zelkVertexShader& shader);
    void SetTransforms(const float* world, const zelkView* view);
    // Vertex c10 as pixel c5 takes it: zero while its cache is invalid.
    const float* ShadowRegister() const;

    zelkGraphicsDevice* mDevice;
    platform::GraphicsDriver* mDriver;
    zelkDeviceStatistics* mStatistics;
    float mVertex[ZELK_VERTEX_REGISTERS][4];
    float mPixel[ZELK_PIXEL_REGISTERS][4];
    int32_t mIntegers[4];
    int32_t mVertexShaderLevel = 8;
    int32_t mPixelShaderLevel = 1024;
    // Draw-state references, reset by every view set-up.
    const zelkScene* mScene = nullptr;
    zelkSceneConstants mSceneValues;
    const zelkView* mLastView = nullptr;
    const void* mLastNode = nullptr;
    bool mLastMoveable = false;
    const void* mLastMaterial = nullptr;
    const zelkView* mShadowView = nullptr;

    static zelkShaderConstants* sCurrent;
};
