// Immediate drawing on the hardware device: coloured lines in the world and on the screen, boxes
// and axis crosses through the device's own line buffers, an instance's debug overlays, and the
// named occlusion queries.
#include "engine/device/zelkDirectX.h"

#include "engine/device/zelkDrawAccess.h"
#include "engine/device/zelkLastError.h"
#include "engine/device/zelkMeshData.h"
#include "framework/DialogAssert.h"

#include <cstring>
#include <initializer_list>

using namespace platform;

namespace
{

// The colour that leaves each end the colour of its line record.
constexpr uint32_t kLineRecordColours = 0x18273645;
// Two vertices a line: 512 lines fill exactly the 1024 vertices of kLineBufferVertices, so raising
// this needs a larger buffer.
constexpr int32_t kWorldLineBatch = 512;
constexpr int32_t kScreenLineBatch = 32;
constexpr int32_t kWorldLineStride = 64;
constexpr int32_t kScreenLineStride = 28;
constexpr uint32_t kLineViewApply = 0x11E;
constexpr uint32_t kLineClippingState = 136;

// A line record: start x, y, z, end x, y, z, start colour, end colour.
struct LineRecord
{
    // DrawLineRecords lays this struct over the caller's float array, so the field order and the
    // size of 32 bytes are the input format itself: six floats, then two colours in the place of
    // floats seven and eight.
    float start[3];
    float end[3];
    uint32_t colours[2];
};

// Writes only the leading position floats (three in the world, four on the screen) and the colour
// at its byte offset. The other bytes of the vertex keep what the buffer held.
void WriteLineVertex(uint8_t* vertex, const float* position, int32_t axes, uint32_t colour, int32_t colourOffset)
{
    std::memcpy(vertex, position, sizeof(float) * static_cast<size_t>(axes));
    std::memcpy(vertex + colourOffset, &colour, sizeof(colour));
}

const float kLineIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Debug overlays: a batch of normals closes once it holds this many vertices (a vertex adds at
// most six, so a batch never outgrows the line buffer).
constexpr int32_t kNormalBatchClose = 1018;
// A batch grows by two vertices at a time, so before a mesh vertex is added it holds at most 1016.
// Six more make 1022, which still fits in 1024.
constexpr int32_t kLineBufferVertices = 1024;
constexpr uint32_t kNormalColour = 0xA0A0A0;
constexpr uint32_t kTangentColour = 0xFF0000;
constexpr uint32_t kBinormalColour = 0x00FF00;
// A vertex with a tangent frame: the tangent at float 8, the binormal at float 11.
constexpr int32_t kTangentFrameStride = 88;
// The tangent takes floats 8 to 10 and the binormal 11 to 13, so reading a frame needs the first
// 14 floats, or 56 bytes.
constexpr int32_t kTangentFloat = 8;
constexpr int32_t kBinormalFloat = 11;
// Position and normal lead every vertex.
constexpr int32_t kNormalFloat = 3;
// Six floats, position and normal, are 24 bytes. A section with smaller vertices has no normal to
// draw and is skipped.
constexpr int32_t kLeastDebugStride = 24;

// A stable colour per record: its address mixed. Mesh boxes set bit 23, instance axes clear
// it, so a box and an axis cross never share a colour.
uint32_t DebugColour(const void* record, bool mesh)
{
    // The shift drops the low address bits before the multiplication spreads the rest. An address
    // of 0x10 gives 1 x 2654435761 = 0x9E3779B1, whose low 23 bits are 0x3779B1: the box colour is
    // then 0xFFB779B1 and the axes colour 0xFF3779B1.
    const auto mixed = static_cast<uint32_t>((reinterpret_cast<uintptr_t>(record) >> 4) * 2654435761u);
    return 0xFF000000u | (mixed & 0x7FFFFF) | (mesh ? 0x800000u : 0u);
}

// point x matrix for a row-vector matrix stored by rows.
void TransformRowPoint(const float* point, const float* matrix, float* out)
{
    // The point counts as having w = 1, so elements 12 to 14 are added as the translation. The
    // output must not overlap the input, because each axis is written while the later ones still
    // read the whole point.
    for (int32_t axis = 0; axis < 3; ++axis)
        out[axis] = point[0] * matrix[axis] + point[1] * matrix[4 + axis] + point[2] * matrix[8 + axis] +
                    matrix[12 + axis];
}

} // namespace

// Common set-up of the line drawing: blend state, stage 0 off, clipping on, identity world matrix,
// then the named set and the line buffer. The result can be null, so it is checked before
// constants are applied through it.
zelkVertexShader* zelkDirectX::SetLineState(const char* setName, zelkVertexBuffer* buffer)
{
    SetStateFlags(0x100, 0x10002, 0);
    mStages[0].Disable();
    SetRenderState(kLineClippingState, 1);
    // Line ends arrive already in world space. This also overwrites any world matrix set earlier,
    // so a caller that wants its own must set it after this call.
    SetCachedTransform(GTS_WORLD, kLineIdentity);
    zelkShader* set = FindShader(setName, 0);
    if (set == nullptr)
        return nullptr;
    SetVertexShader(nullptr, set, 0, 0);
    SetGeometry(nullptr, buffer);
    return set->VertexShader(ZELKSV_BASE, 0);
}

// Splits the records into batches that each fill the buffer from its start: 1200 lines go out as
// 512, 512 and 176. A failed lock ends the call, and the batches drawn before it stand.
void zelkDirectX::DrawLineRecords(zelkView* view, const float* lines, uint32_t colour, int32_t count)
{
    if (lines == nullptr || count <= 0 || mWorldLineBuffer == nullptr)
        return;
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    if (view != nullptr && access != nullptr)
        access->Apply(view, kLineViewApply);
    zelkVertexShader* vs = SetLineState("L0NOLIGHTING", mWorldLineBuffer);
    if (vs != nullptr)
        vs->ApplyConstants(view, nullptr);
    const auto* records = reinterpret_cast<const LineRecord*>(lines);
    for (int32_t done = 0; done < count;)
    {
        const int32_t batch = count - done < kWorldLineBatch ? count - done : kWorldLineBatch;
        if (!LockVertexRange(mWorldLineBuffer, 0, 2 * batch, ZELK_STREAM_WORLD_VERTEX, GLOCK_NOOVERWRITE))
            return;
        uint8_t* vertices = mWorldLineBuffer->data;
        for (int32_t i = 0; i < batch && vertices != nullptr; ++i)
        {
            const LineRecord& line = records[done + i];
            // The marker value means that each end takes its colour from the record; any other
            // value colours both ends of every line alike.
            const bool own = colour == kLineRecordColours;
            WriteLineVertex(vertices + (2 * i) * kWorldLineStride, line.start, 3, own ? line.colours[0] : colour, 24);
            WriteLineVertex(vertices + (2 * i + 1) * kWorldLineStride, line.end, 3, own ? line.colours[1] : colour,
                            24);
        }
        UnlockVertexBuffer(mWorldLineBuffer, ZELK_STREAM_WORLD_VERTEX);
        // The lock counts vertices but the draw counts lines, hence 2 * batch there and batch
        // here.
        mLastResult = mDriver->DrawPrimitive(GPT_LINELIST, 0, static_cast<uint32_t>(batch));
        ReportDrawResult();
        done += batch;
    }
}

void zelkDirectX::DrawWorldLines(zelkView* view, int32_t, const float* lines, uint32_t colour, int32_t count)
{
    DrawLineRecords(view, lines, colour, count);
}

void zelkDirectX::DrawWorldLine(zelkView* view, int32_t, const float* start, const float* end, uint32_t colour)
{
    if (start == nullptr || end == nullptr)
        return;
    // Both record colours hold the wanted colour, so the line comes out the same even if that
    // colour equals the marker value.
    LineRecord line{{start[0], start[1], start[2]}, {end[0], end[1], end[2]}, {colour, colour}};
    DrawLineRecords(view, &line.start[0], colour, 1);
}

// Works like DrawLineRecords with a smaller buffer and no view: 70 lines go out as 32, 32 and 6.
// The surface argument is not used.
void zelkDirectX::DrawScreenLines(zelkSurface*, const zelkScreenLine* lines, int32_t colour, int32_t count)
{
    if (lines == nullptr || count <= 0 || mScreenLineBuffer == nullptr)
        return;
    SetLineState("L0SCREENT0", mScreenLineBuffer);
    // Set at the driver directly so that mZEnable still holds the value to restore after the loop.
    mDriver->SetRenderState(GRS_ZENABLE, 0);
    const auto wanted = static_cast<uint32_t>(colour);
    for (int32_t done = 0; done < count;)
    {
        const int32_t batch = count - done < kScreenLineBatch ? count - done : kScreenLineBatch;
        // Leaves the loop and not the method, because the depth state must still be restored
        // below.
        if (!LockVertexRange(mScreenLineBuffer, 0, 2 * batch, ZELK_STREAM_SCREEN_VERTEX, GLOCK_DISCARD))
            break;
        uint8_t* vertices = mScreenLineBuffer->data;
        for (int32_t i = 0; i < batch && vertices != nullptr; ++i)
        {
            for (int32_t end = 0; end < 2; ++end)
            {
                const zelkScreenVertex& from = lines[done + i].v[end];
                // Four floats take 16 bytes, which is why the colour of a screen vertex sits at
                // offset 16 and not at 24 as in the world layout.
                const float position[4] = {from.x, from.y, 0.0f, 1.0f};
                WriteLineVertex(vertices + (2 * i + end) * kScreenLineStride, position, 4,
                                wanted == kLineRecordColours ? from.colour : wanted, 16);
            }
        }
        UnlockVertexBuffer(mScreenLineBuffer, ZELK_STREAM_SCREEN_VERTEX);
        mLastResult = mDriver->DrawPrimitive(GPT_LINELIST, 0, static_cast<uint32_t>(batch));
        ReportDrawResult();
        done += batch;
    }
    mDriver->SetRenderState(GRS_ZENABLE, mZEnable);
}

void zelkDirectX::DrawScreenLine(zelkSurface* surface, const float* start, const float* end, uint32_t colour)
{
    if (start == nullptr || end == nullptr)
        return;
    zelkScreenLine line;
    line.v[0].x = start[0];
    line.v[0].y = start[1];
    line.v[1].x = end[0];
    line.v[1].y = end[1];
    DrawScreenLines(surface, &line, static_cast<int32_t>(colour), 1);
}

// Uploads the points and draws them either as a box through the edge indices or as plain pairs,
// where 6 points make 3 lines. A box needs exactly 8 corners, in the order mBoxEdgeIndices
// expects. The count is not split into batches, so it must fit the line buffer.
void zelkDirectX::DrawDebugPoints(const float* points, int32_t count, uint32_t colour, bool box)
{
    if (points == nullptr || mWorldLineBuffer == nullptr)
        return;
    // SetLineState turns off stage 0 only; the textures and the second stage are cleared here.
    mSamplers[0].Unbind();
    mSamplers[1].Unbind();
    mStages[1].Disable();
    zelkVertexShader* vs = SetLineState("L0NOLIGHTING", mWorldLineBuffer);
    if (vs != nullptr)
        vs->ApplyConstants(mCurrentView, nullptr);
    if (!LockVertexRange(mWorldLineBuffer, 0, count, ZELK_STREAM_WORLD_VERTEX, GLOCK_NOOVERWRITE))
        return;
    for (int32_t i = 0; i < count && mWorldLineBuffer->data != nullptr; ++i)
        WriteLineVertex(mWorldLineBuffer->data + i * kWorldLineStride, points + 3 * i, 3, colour, 24);
    UnlockVertexBuffer(mWorldLineBuffer, ZELK_STREAM_WORLD_VERTEX);
    if (box)
    {
        SetIndexBuffer(mBoxEdgeIndices);
        // Twelve edges of two ends each read 24 indices, all of them referring to the 8 corners
        // just written.
        mLastResult = mDriver->DrawIndexedPrimitive(GPT_LINELIST, 0, 0, 8, 0, 12);
    }
    else
        mLastResult = mDriver->DrawPrimitive(GPT_LINELIST, 0, static_cast<uint32_t>(count / 2));
    ReportDrawResult();
}

void zelkDirectX::DrawDebugBox(int32_t, const float* corners, uint32_t colour)
{
    DrawDebugPoints(corners, 8, colour, true);
}

void zelkDirectX::DrawDebugAxes(int32_t, const float* points, uint32_t colour)
{
    DrawDebugPoints(points, 6, colour, false);
}

// Relies on DrawDebugObject having checked the access object and the line buffer and having set
// the line state and world matrix. One batch may run across several sections, since it closes by
// vertex count and not at a section's end.
void zelkDirectX::DrawDebugNormals(zelkMesh* mesh, float scale)
{
    zelkMeshData* data = zelkDrawAccess::sInstalled->MeshData(mesh);
    if (data == nullptr)
        return;
    int32_t used = 0;
    bool locked = false;
    // The buffer must be unlocked before the draw reads it. Resetting the count makes the next
    // vertex lock again and write from the start.
    const auto closeBatch = [&]
    {
        UnlockVertexBuffer(mWorldLineBuffer, ZELK_STREAM_WORLD_VERTEX);
        locked = false;
        mLastResult = mDriver->DrawPrimitive(GPT_LINELIST, 0, static_cast<uint32_t>(used / 2));
        ReportDrawResult();
        used = 0;
    };
    // Makes no bounds check of its own: the test after each mesh vertex keeps room for its lines.
    // The direction is not normalised, so a longer vector draws a longer line.
    const auto addLine = [&](const float* from, const float* along, float length, uint32_t colour)
    {
        const float to[3] = {from[0] + length * along[0], from[1] + length * along[1],
                             from[2] + length * along[2]};
        WriteLineVertex(mWorldLineBuffer->data + used * kWorldLineStride, from, 3, colour, 24);
        WriteLineVertex(mWorldLineBuffer->data + (used + 1) * kWorldLineStride, to, 3, colour, 24);
        used += 2;
    };
    for (int32_t s = 0; s < data->GetSectionCount(); ++s)
    {
        const zelkSectionData* section = data->GetSectionData(s);
        if (section == nullptr || section->vertexCount <= 0)
            continue;
        // The stride is what the section's vertices take each, so a short array is never read past.
        const size_t stride = section->vertices.size() / static_cast<size_t>(section->vertexCount);
        // For example, 8800 bytes for 100 vertices give a stride of 88, which is enough for a
        // tangent frame.
        if (stride < kLeastDebugStride)
            continue;
        const bool frame = stride >= kTangentFrameStride;
        for (int32_t v = 0; v < section->vertexCount; ++v)
        {
            // Locking waits for the first usable vertex, so a mesh without any never locks the
            // buffer or issues an empty draw.
            if (!locked)
            {
                if (!LockVertexRange(mWorldLineBuffer, 0, kLineBufferVertices, ZELK_STREAM_WORLD_VERTEX,
                                     GLOCK_NOOVERWRITE))
                    return;
                locked = true;
                if (mWorldLineBuffer->data == nullptr)
                {
                    UnlockVertexBuffer(mWorldLineBuffer, ZELK_STREAM_WORLD_VERTEX);
                    return;
                }
                // Clears the whole vertices, because WriteLineVertex fills only the position and
                // colour of each.
                std::memset(mWorldLineBuffer->data, 0,
                            static_cast<size_t>(kLineBufferVertices * kWorldLineStride));
            }
            float vertex[14] = {};
            std::memcpy(vertex, section->vertices.data() + static_cast<size_t>(v) * stride,
                        frame ? sizeof(vertex) : sizeof(float) * 6);
            addLine(vertex, vertex + kNormalFloat, scale, kNormalColour);
            if (frame)
            {
                addLine(vertex, vertex + kTangentFloat, scale / 2, kTangentColour);
                addLine(vertex, vertex + kBinormalFloat, scale / 2, kBinormalColour);
            }
            // With tangent frames a batch closes after 170 vertices (1020 entries); with normals
            // alone it closes after 509 (1018 entries).
            if (used >= kNormalBatchClose)
                closeBatch();
        }
    }
    // Still locked means that at least one line is waiting, since the lock is taken just before
    // lines are added.
    if (locked)
        closeBatch();
}

// Draws the overlays chosen by the instance's debug flags, then puts back the mesh's state. The
// normals have to come first: they use the world matrix set here, while the box and the axes go
// through DrawDebugPoints, which resets it to identity.
void zelkDirectX::DrawDebugObject(const void* scaleHolder, int32_t, zelkInstance* instance, zelkMesh* mesh)
{
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    if (access == nullptr || instance == nullptr || mesh == nullptr || mWorldLineBuffer == nullptr)
        return;
    zelkDrawInstance placed;
    access->Instance(instance, &placed);
    if ((placed.debugFlags & ZELK_DEBUG_ANY) == 0)
        return;
    // The scale is the first float behind the opaque pointer, copied bytewise; without a holder it
    // is 1.
    float scale = 1.0f;
    if (scaleHolder != nullptr)
        std::memcpy(&scale, scaleHolder, sizeof(scale));
    zelkMeshSection* first = access->MeshSection(mesh, 0);
    zelkVertexShader* vs = SetLineState("L0NOLIGHTING", mWorldLineBuffer);
    // Must follow SetLineState, which has just set the identity matrix. Instances that do not move
    // keep that identity.
    if (placed.moveable)
        SetCachedTransform(GTS_WORLD, placed.world);
    if (vs != nullptr)
        vs->ApplyConstants(mCurrentView, placed.moveable ? first : nullptr);
    if ((placed.debugFlags & ZELK_DEBUG_NORMALS) != 0)
        DrawDebugNormals(mesh, scale);
    // Our instances carry no markers or direction list, so the markers bit draws nothing.
    if ((placed.debugFlags & ZELK_DEBUG_BOUNDS) != 0)
    {
        float corners[24];
        access->BoundsBox(instance, mesh, corners);
        // Less-or-equal lets lines lying exactly on a drawn surface pass the depth test; GCMP_LESS
        // is set again straight after the box.
        SetRenderState(GRS_ZFUNC, GCMP_LESSEQUAL);
        DrawDebugBox(0, corners, DebugColour(mesh, true));
        SetRenderState(GRS_ZFUNC, GCMP_LESS);
    }
    if ((placed.debugFlags & ZELK_DEBUG_AXES) != 0)
    {
        // The cross reaches a tenth past the radius: a radius of 10 gives lines from -11 to 11
        // along each local axis.
        const float reach = 1.1f * placed.radius;
        float points[18];
        for (int32_t axis = 0; axis < 3; ++axis)
        {
            for (const int32_t end : {0, 1})
            {
                float local[3] = {0.0f, 0.0f, 0.0f};
                local[axis] = end == 0 ? -reach : reach;
                // The ends are moved to world space here because DrawDebugPoints draws with an
                // identity world matrix. Each axis fills two neighbouring points: axis 1 fills
                // points 2 and 3, at floats 6 and 9.
                TransformRowPoint(local, placed.world, points + (2 * axis + end) * 3);
            }
        }
        SetRenderState(GRS_ZFUNC, GCMP_LESSEQUAL);
        DrawDebugAxes(0, points, DebugColour(instance, false));
        SetRenderState(GRS_ZFUNC, GCMP_LESS);
    }
    // The mesh's own material and shader again, as its draws left them.
    const zelkMaterial* material = first != nullptr ? access->Material(first) : nullptr;
    if (material == nullptr)
        return;
    zelkDrawStage stage;
    access->Stage(material, first, 0, &stage);
    SetStateFlags(access->StateWord(material), access->BlendPair(material),
                  static_cast<uint32_t>(stage.alphaRef));
    if (zelkShader* shader = access->Shader(first))
        SetVertexShader(first, shader, 0, 0);
}

// Returns 0 and hands out the query, or returns -1 with the last error set and the output null. A
// query enters the list only after the driver has made its hardware object, so a failed one is
// simply deleted. Names are not checked for duplicates.
int32_t zelkDirectX::CreateQuery(const char* name, int32_t type, zelkQuery** out)
{
    if (out != nullptr)
        *out = nullptr;
    auto* query = new zelkQuery(name, type, mDriver);
    if (!mDeviceMade)
    {
        ZelkSetLastError(this, -1, "No HW device available for creating device query");
        delete query;
        return -1;
    }
    mLastResult = mDriver->CreateQuery(static_cast<uint32_t>(type), &query->mQuery);
    if (mLastResult != GRAPHICS_OK)
    {
        DIALOG_BREAK("D3D::CreateQuery::" << GraphicsResultName(mLastResult));
        ZelkSetLastError(this, -1, "D3D::CreateQuery::%s", GraphicsResultName(mLastResult));
        delete query;
        return -1;
    }
    mQueries.Append(query, true);
    if (out != nullptr)
        *out = query;
    return 0;
}

// The comparison ignores case, and a null name finds nothing.
zelkQuery* zelkDirectX::FindQuery(const char* name)
{
    if (name == nullptr)
        return nullptr;
    return mQueries.Find([&](const zelkQuery& query) { return strcasecmp(query.mName, name) == 0; });
}

// The pointer is first looked up in the list by address alone, so one that is no longer listed is
// ignored without being read. The hardware object goes before the list entry, while the query can
// still be reached.
void zelkDirectX::ReleaseQuery(zelkQuery* query)
{
    if (query == nullptr || mQueries.Find([&](const zelkQuery& q) { return &q == query; }) == nullptr)
        return;
    query->mName[0] = '\0';
    query->ReleaseHardware();
    mQueries.Remove(query, true);
}

// Releases one query per call, even if several share the name; an unknown name does nothing.
void zelkDirectX::ReleaseQueryByName(const char* name)
{
    if (zelkQuery* query = FindQuery(name))
        ReleaseQuery(query);
}
