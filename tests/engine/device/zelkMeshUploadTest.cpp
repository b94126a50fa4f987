/*
 * Uploads small two-section meshes through a device that talks to a recording driver, then checks
 * the sections' buffer ranges, the driver's call log and the bytes in the driver's memory. The
 * mesh's flags and its moveable field decide whether an upload reuses, refills or replaces
 * buffers. Reference counts tie a shared buffer to the sections that hold ranges in it, and the
 * driver's count of live buffers shows when one is really gone. Tests clear the call log just
 * before the call they want to examine.
 */
#include "engine/device/zelkDirectX.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/DeviceMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

struct MeshUpload : ::testing::Test
{
    // Two sections of three vertices and indices with recognisable bytes.
    MeshUpload()
    {
        // Section 0 is filled with byte 0x10 and indices 0, 1, 2; section 1 with 0x11 and 3, 4, 5.
        // A range copied to the wrong place therefore shows up in a single byte or index.
        for (int32_t s = 0; s < 2; ++s)
        {
            zelkSectionData& section = mesh.AddSection(3, 3, ZELK_SECTION_HAS_INDICES);
            section.vertices.assign(section.vertices.size(), static_cast<uint8_t>(0x10 + s));
            for (int32_t i = 0; i < 3; ++i)
                section.indices.Edit()[i] = static_cast<uint16_t>(i + 3 * s);
        }
    }

    // Counts log entries that start with the name and its opening bracket. The bracket keeps a
    // longer call name with the same beginning out of the count.
    int32_t CallsNamed(const char* name) const
    {
        const std::string prefix = std::string(name) + "(";
        return static_cast<int32_t>(std::count_if(driver.Calls().begin(), driver.Calls().end(),
                                                  [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
    }

    // Looks up the driver's memory behind the section's buffer and steps to the section's range at
    // 64 bytes a vertex, so firstVertex 3 gives offset 192. The section must already have a vertex
    // buffer; the result is null when the driver has no memory for it.
    const uint8_t* VertexBytes(const zelkSectionData& section)
    {
        std::vector<uint8_t>* memory = driver.BufferMemory(section.vertexBuffer->single->object);
        return memory != nullptr ? memory->data() + section.firstVertex * 64 : nullptr;
    }

    // Runs while mesh, device and driver all still exist. Members are destroyed in reverse order,
    // the mesh first, so releasing here comes before the sections disappear.
    void TearDown() override { device.ReleaseAllBuffers(); }

    platform::RecordingGraphicsDriver driver;
    zelkDirectX device{&driver};
    DeviceMesh mesh;
};

TEST_F(MeshUpload, AStaticMeshGetsItsBuffersOnceAndItsDataInThem)
{
    ASSERT_EQ(device.UploadMesh(&mesh), 1);
    EXPECT_EQ(mesh.GetFlags() & ZELK_MESH_UPLOAD_FLAGS, uint32_t{ZELK_MESH_UPLOADED});
    const zelkSectionData& first = *mesh.GetSectionData(0);
    const zelkSectionData& second = *mesh.GetSectionData(1);
    ASSERT_NE(first.vertexBuffer, nullptr);
    EXPECT_EQ(first.vertexBuffer, second.vertexBuffer); // one pooled buffer, two ranges
    EXPECT_EQ(second.firstVertex, 3);
    EXPECT_EQ(second.firstIndex, 3);
    // Each of the two sections holds one reference for its range.
    EXPECT_EQ(first.vertexBuffer->refCount, 2);
    EXPECT_EQ(VertexBytes(second)[0], 0x11);
    // The shared index buffer keeps the section's own values: its range begins at index 3, where
    // 3, 4, 5 were stored.
    EXPECT_EQ(second.indexBuffer->data[3], 3);
    EXPECT_EQ(second.indexBuffer->data[5], 5);

    // Without the keep flag the loop runs again, but no buffer is made anew.
    driver.Clear();
    ASSERT_EQ(device.UploadMesh(&mesh), 1);
    EXPECT_EQ(CallsNamed("TestCooperativeLevel"), 1);
    EXPECT_EQ(CallsNamed("CreateVertexBuffer") + CallsNamed("CreateIndexBuffer"), 0);
    EXPECT_EQ(mesh.GetSectionData(1)->firstVertex, 3);

    // With it the mesh counts as uploaded and nothing is asked.
    mesh.SetFlags(mesh.GetFlags() | ZELK_MESH_KEEP_UPLOAD);
    // Emptied again so that even the cooperative level query, which the previous upload made,
    // would be noticed.
    driver.Clear();
    EXPECT_EQ(device.UploadMesh(&mesh), 1);
    EXPECT_TRUE(driver.Calls().empty());
}

// The first upload places the ranges and ties the buffer to the mesh's key. The second has to
// write the changed vertices into the same place, without touching the neighbouring section or the
// indices.
TEST_F(MeshUpload, AMovingMeshIsRefilledAtItsOwnRangeOnEveryCall)
{
    mesh.moveable = true;
    mesh.key = 77;
    ASSERT_EQ(device.UploadMesh(&mesh), 1);
    zelkSectionData& second = *mesh.GetSectionData(1);
    EXPECT_TRUE(second.vertexBuffer->keyed);
    EXPECT_EQ(second.vertexBuffer->key, 77);
    device.UnlockStaticBuffers(0);
    // New bytes in section 1 alone let the refill be told apart from what the first upload left
    // behind.
    second.vertices.assign(second.vertices.size(), uint8_t{0x55});
    driver.Clear();
    ASSERT_EQ(device.UploadMesh(&mesh), 1);
    // The second range begins at vertex 3 and holds 3 vertices, so offset and size are both 3 * 64
    // = 192 bytes.
    const std::string lock = "LockVertexBuffer(" + std::to_string(second.vertexBuffer->single->object) + ",192,192,";
    EXPECT_EQ(std::count_if(driver.Calls().begin(), driver.Calls().end(),
                            [&](const std::string& call) { return call.rfind(lock, 0) == 0; }),
              1);
    EXPECT_EQ(VertexBytes(second)[0], 0x55);
    EXPECT_EQ(VertexBytes(*mesh.GetSectionData(0))[0], 0x10); // the other range is untouched
    EXPECT_EQ(CallsNamed("LockIndexBuffer"), 0);
}

// A skinned mesh is rebuilt once a frame: each rebuild's new exclusive buffers take the place
// of the last ones, which go, so a mesh drawn for a long time holds as many buffers as at first.
TEST_F(MeshUpload, ARebuildTakesNewRangesAndLetsTheOldBuffersGo)
{
    mesh.SetFlags(ZELK_MESH_REBUILD_BUFFERS);
    ASSERT_EQ(device.UploadMesh(&mesh), 1);
    const zelkVertexBuffer* first = mesh.GetSectionData(0)->vertexBuffer;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->refCount, 1); // the range handed to the section
    // The count after the first upload is the baseline. If a rebuild kept its old buffer, ten
    // frames would raise it by at least ten.
    const size_t live = driver.LiveBuffers();
    for (int frame = 0; frame < 10; ++frame)
    {
        ASSERT_EQ(device.UploadMesh(&mesh), 1);
        ASSERT_NE(mesh.GetSectionData(0)->vertexBuffer, nullptr);
        EXPECT_EQ(mesh.GetSectionData(0)->vertexBuffer->refCount, 1);
    }
    EXPECT_EQ(driver.LiveBuffers(), live); // new exclusive ranges for the old, no new index buffers
    device.ReleaseMeshBuffers(&mesh);
    EXPECT_EQ(mesh.GetSectionData(0)->vertexBuffer, nullptr);
}

// The cooperative level is asked before anything else, and a lost device ends the upload there: it
// returns 0 and leaves the sections without buffers and the mesh without the uploaded flag.
TEST_F(MeshUpload, ALostDeviceUploadsNothing)
{
    driver.cooperativeLevel = platform::GRAPHICS_DEVICE_LOST;
    driver.Clear();
    EXPECT_EQ(device.UploadMesh(&mesh), 0);
    EXPECT_EQ(driver.Calls(), (std::vector<std::string>{"TestCooperativeLevel()"}));
    EXPECT_EQ(mesh.GetSectionData(0)->vertexBuffer, nullptr);
    EXPECT_EQ(mesh.GetFlags() & ZELK_MESH_UPLOADED, 0u);
}

TEST_F(MeshUpload, ASharedBufferGoesWithItsLastSection)
{
    ASSERT_EQ(device.UploadMesh(&mesh), 1);
    device.UnlockStaticBuffers(0);
    DeviceMesh other;
    other.AddSection(3, 3, ZELK_SECTION_HAS_INDICES);
    ASSERT_EQ(device.UploadMesh(&other), 1); // the pool is unlocked: a buffer of its own
    const size_t live = driver.LiveBuffers();
    device.ReleaseMeshBuffers(&other);
    // The second mesh had one vertex and one index buffer to itself, so both go with its single
    // section. The first mesh's pair stays, still with a reference from each of its two sections.
    EXPECT_EQ(driver.LiveBuffers(), live - 2);
    zelkVertexBuffer* shared = mesh.GetSectionData(0)->vertexBuffer;
    EXPECT_EQ(shared->refCount, 2);
    device.ReleaseMeshBuffers(&mesh);
    // Releasing the first mesh drops both references at once, which frees the other two buffers: 2
    // + 2 = 4 below the count taken earlier.
    EXPECT_EQ(driver.LiveBuffers(), live - 4);
    EXPECT_EQ(mesh.GetSectionData(1)->vertexBuffer, nullptr);
    EXPECT_EQ(mesh.GetFlags() & ZELK_MESH_UPLOAD_FLAGS, 0u);
}

TEST_F(MeshUpload, AForcedSectionUploadTakesDynamicRanges)
{
    zelkSectionData& section = *mesh.GetSectionData(0);
    // With 0 as the second argument the call still returns 1, yet the section gets no buffer. The
    // return value alone does not tell that data was uploaded.
    EXPECT_EQ(device.UploadSection(&section, 0), 1);
    EXPECT_EQ(section.vertexBuffer, nullptr);
    ASSERT_EQ(device.UploadSection(&section, 1), 1);
    ASSERT_NE(section.vertexBuffer, nullptr);
    // A forced upload leaves its buffer unlocked, unlike the static path above, where the tests
    // call UnlockStaticBuffers themselves.
    EXPECT_EQ(section.vertexBuffer->flags & ZELK_BUFFER_LOCKED, 0u);
    EXPECT_EQ(VertexBytes(section)[0], 0x10);
}

} // namespace
