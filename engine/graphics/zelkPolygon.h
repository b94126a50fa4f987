// A polygon: a small vertex list with one texture, drawn directly into the screen or into a
// surface between the begin and the end of a scene. Screen polygons hold pre-transformed
// vertices in pixels, world polygons untransformed, unlit 64-byte vertices. CreatePolygon
// registers each polygon with the engine, which frees those left at its release.
#pragma once

#include "engine/device/zelkGraphicsDevice.h"

#include <cstdint>
#include <vector>

class zelkShader;
class zelkView;
struct zelkSurface;
struct zelkVertexBuffer;

enum zelkPolygonFlag : uint32_t
{
    ZELK_POLYGON_TRIANGLE_LIST = 0x1, // else a fan of two triangles (a quad of 4 vertices)
    ZELK_POLYGON_BUFFER_VALID = 0x10,
    ZELK_POLYGON_CHANGED = 0x20,
};

enum zelkPolygonVertexType : int32_t
{
    ZELK_POLYGON_NO_VERTICES = 0,
    ZELK_POLYGON_SCREEN = 1,
    ZELK_POLYGON_WORLD = 2,
};

constexpr int32_t ZELK_WORLD_VERTEX_SIZE = 64;
constexpr int32_t ZELK_SCREEN_VERTEX_SIZE = 28;
static_assert(sizeof(zelkScreenVertex) == ZELK_SCREEN_VERTEX_SIZE);

class zelkPolygon
{
public:
    zelkPolygon() = default;
    ~zelkPolygon();
    zelkPolygon(const zelkPolygon&) = delete;
    zelkPolygon& operator=(const zelkPolygon&) = delete;

    // Screen or world vertices: room for count of them (earlier ones dropped); other types
    // change nothing. 0.
    int32_t SetVertexType(int32_t type, int32_t count);
    // Screen polygons only. An index at or past the vertex count raises the count to index + 1,
    // growing the room to exactly that when it is smaller. 0 or -1.
    int32_t SetScreenVertex(int32_t index, float x, float y, float z, float u, float v, uint32_t colour);
    // Any out may be null. An index outside the room or a polygon without screen vertices: -1.
    int32_t GetVertex(int32_t index, float* x, float* y, float* z, float* u, float* v, uint32_t* colour);
    // The diffuse colour of every vertex in use. 0.
    int32_t SetColor(uint32_t colour);
    void SetTexture(zelkSurface* texture) { mTexture = texture; }
    void SetDrawFlags(uint32_t drawFlags, uint32_t textureFlags);
    void ClearVertices() { mVertexCount = 0; }
    // Drops the polygon's use of its device buffer and marks the vertices for refilling.
    void ReleaseBuffer();
    // Draws into target (the back buffer when it is the device's screen surface) through view,
    // or through the engine's polygon view without one. Inside a scene only. The vertex count
    // when there are none, 0 when drawn, -1 without a device buffer.
    int32_t Draw(zelkSurface* target, zelkView* view);

    uint32_t GetFlags() const { return mFlags; }
    void SetFlags(uint32_t flags) { mFlags = flags; }
    int32_t GetVertexType() const { return mVertexType; }
    int32_t GetCapacity() const { return mCapacity; }
    int32_t GetVertexCount() const { return mVertexCount; }
    void SetCullMode(int32_t mode) { mCullMode = mode; }
    zelkShader* GetShader() const { return mShader; }
    zelkSurface* GetTexture() const { return mTexture; }

private:
    friend int32_t CreatePolygon(const void*, zelkPolygon**, int32_t, zelkSurface*, uint32_t, uint32_t);

    int32_t Stride() const;
    zelkScreenVertex* ScreenVertices() { return reinterpret_cast<zelkScreenVertex*>(mVertices.data()); }

    uint32_t mFlags = 0;
    int32_t mVertexType = ZELK_POLYGON_NO_VERTICES;
    uint32_t mDrawFlags = 0;
    uint32_t mTextureFlags = 0;
    int32_t mCullMode = 2;
    int32_t mCapacity = 0;
    int32_t mVertexCount = 0;
    int32_t mBufferOffset = 0;
    zelkVertexBuffer* mBuffer = nullptr;
    zelkSurface* mTexture = nullptr;
    zelkShader* mShader = nullptr;
    // Stride() bytes a vertex, mCapacity of them.
    std::vector<uint8_t> mVertices;
};

// Makes and registers a polygon with room for 4 vertices of the type (none for type 0), the
// texture, the shader of the type and the two flag words. 0, or -1 for a null out.
int32_t CreatePolygon(const void* caller, zelkPolygon** out, int32_t vertexType, zelkSurface* texture,
                      uint32_t drawFlags, uint32_t textureFlags);
// Unregisters and frees the polygon. 0, or -1 for null.
int32_t DestroyPolygon(const void* caller, zelkPolygon* polygon);
// Every registered polygon gives its buffer back and is rebuilt when next drawn.
void ZelkReleasePolygonBuffers();
// How many polygons the engine holds.
int32_t ZelkPolygonCount();
