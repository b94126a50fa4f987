/*
 * Builds small HVX mesh files in memory, loads them into scene instances and compares the meshes
 * with what went in. The bytes come from a shape turned into a whole file, or from a mesh and its
 * materials given to the writer; they are stored under a file name and read back through an
 * instance. Loads within a test share the scene, the material library and the memory blocks of
 * equal mesh data, and several tests ask which meshes get the same object and when it is copied.
 * Materials stay in the library by name, so tests that vary one between loads clear it first.
 */
#include "engine/graphics/zelkHVXFields.h"
#include "engine/graphics/zelkHVXWriter.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/LittleEndian.h"
#include "support/HVXSamples.h"

#include "EngineWithImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Byte offsets of a written file.
constexpr size_t kHVXSectionCount = ZELK_HVX_LEAD_SIZE + 360;
// Lies inside the header like the section count, eight bytes after it; both are overwritten in a
// good file to spoil it.
constexpr size_t kHVXTriangleCount = ZELK_HVX_LEAD_SIZE + 368;
// The section records follow the header directly, and the triangle records follow them.
constexpr size_t kHVXFirstSection = ZELK_HVX_LEAD_SIZE + ZELK_HVX_HEADER_SIZE;

class zelkHVXTest : public test::EngineWithScene
{
protected:
    zelkInstance* NewInstance(const char* name, uint32_t flags = 0)
    {
        zelkInstance* instance = nullptr;
        // Only an EXPECT, because an ASSERT returns without a value and cannot stand in a function
        // that has a result.
        EXPECT_EQ(mScene->CreateInstance(&instance, name, flags), 0);
        return instance;
    }

    // Writes bytes as name and loads it into a new instance; the result of the load.
    int32_t Load(const std::string& name, const std::vector<uint8_t>& bytes, zelkInstance** out = nullptr)
    {
        AddFile(name, bytes);
        // A running number names the instances I0, I1 and so on, so repeated loads of one file
        // stay apart in the scene. The instance is handed out before the load, which lets a test
        // look at it after a failure.
        zelkInstance* instance = NewInstance(("I" + std::to_string(mLoads++)).c_str());
        if (out != nullptr)
            *out = instance;
        return instance->LoadMesh(name.c_str());
    }

    int32_t mLoads = 0;
};

// Carries each shape through the writer and the loader, then measures the result against the mesh
// built from the same shape.
TEST_F(zelkHVXTest, WriterFilesLoadWithTheirSectionsVerticesAndTriangles)
{
    struct Case
    {
        const char* what;
        test::HVXShape shape;
        bool oldFormat;
        int32_t primitiveType;
        // Counts triangles, not indices: a list of 12 gives 12 / 3 = 4, a strip of 12 gives 12 - 2
        // = 10.
        int32_t primitiveCount;
        // Bytes per vertex; the bump stream makes it 88 instead of 64.
        int32_t stride;
    };
    const Case cases[] = {
        {"one-section list", {"BAND", 1, true, false, 6}, false, ZELK_PRIMITIVE_LIST, 2, 64},
        {"strip of 12", {"BAND", 1, false, false, 12}, false, ZELK_PRIMITIVE_STRIP, 10, 64},
        {"list of 12", {"BAND", 1, true, false, 12}, false, ZELK_PRIMITIVE_LIST, 4, 64},
        {"bump stream", {"BAND", 2, true, true, 6, 0, 2}, false, ZELK_PRIMITIVE_LIST, 2, 88},
        {"version 2.02", {"BAND", 3, true, false, 9, 2, 2}, true, ZELK_PRIMITIVE_LIST, 3, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto expected = test::MakeHVXMesh(c.shape);
        zelkInstance* instance = nullptr;
        ASSERT_EQ(Load("band.hvx", test::MakeHVXFile(c.shape, c.oldFormat), &instance), 0) << LastError();
        ASSERT_EQ(instance->GetMeshCount(), 1);
        const zelkMesh& mesh = *instance->GetMesh(0);
        EXPECT_STREQ(mesh.GetName(), "BAND");
        ASSERT_EQ(mesh.GetSectionCount(), c.shape.sections);
        for (int32_t s = 0; s < c.shape.sections; ++s)
        {
            const zelkMeshSection& section = *mesh.GetSection(s);
            EXPECT_EQ(section.primitiveType, c.primitiveType);
            EXPECT_EQ(section.primitiveCount, c.primitiveCount);
            EXPECT_EQ(section.Stride(), c.stride);
            EXPECT_EQ(section.flags & ZELK_SECTION_STREAM_BITS, 0u);
            // Its indices reach the device's index buffer.
            EXPECT_NE(section.flags & ZELK_SECTION_HAS_INDICES, 0u);
            EXPECT_NE(section.shader, nullptr);
            ASSERT_NE(section.material, nullptr);
            // The sections take the materials in turn: three sections over two materials use ROAD,
            // ROAD1, ROAD.
            EXPECT_STREQ(section.material->GetName(), s % c.shape.materials == 0 ? "ROAD" : "ROAD1");
        }
        const int32_t count = expected->GetVertexCount();
        EXPECT_EQ(mesh.GetVertexCount(), count);
        // The first number past the end gives null, and the one before it must still give a
        // vertex.
        EXPECT_EQ(mesh.GetVertex(count, ZELK_VERTEX_OWN_STRIDE), nullptr);
        const uint8_t* last = mesh.GetVertex(count - 1, ZELK_VERTEX_OWN_STRIDE);
        ASSERT_NE(last, nullptr);
        float u = 0.0f;
        // The texture coordinate sits at another offset in the 88-byte vertex. The last vertex
        // carries the index count less one, so 6 indices give u = 5, and reading at a wrong stride
        // would most likely give something else.
        std::memcpy(&u, last + (c.stride == 88 ? ZELK_VERTEX_UV0_88 : ZELK_VERTEX_UV0_64), 4);
        EXPECT_EQ(u, static_cast<float>(c.shape.indices - 1));
        EXPECT_EQ(mesh.GetVertex(count - 1).x, expected->GetVertex(count - 1).x);
        ASSERT_EQ(mesh.GetTriangleCount(), expected->GetTriangleCount());
        // Comparing the last record also catches a wrong record size, whose error adds up over the
        // records before it.
        const zelkMeshTriangle& t = *mesh.GetTriangle(mesh.GetTriangleCount() - 1);
        const zelkMeshTriangle& e = *expected->GetTriangle(expected->GetTriangleCount() - 1);
        EXPECT_EQ(t.section, e.section);
        EXPECT_EQ(t.vertex[2], e.vertex[2]);
        EXPECT_EQ(t.axis, e.axis);
        EXPECT_EQ(t.centroid.x, e.centroid.x);
        EXPECT_EQ(mesh.GetNodeCount(), c.shape.nodes);
        // The instance stands at the file's placement.
        float x = 0, y = 0, z = 0, a = 0, b = 0, r = 0;
        instance->GetPositionAndOrientation(&x, &y, &z, &a, &b, &r);
        EXPECT_EQ(x, 10.0f);
        EXPECT_EQ(z, -3.0f);
        EXPECT_FLOAT_EQ(b, 0.5f);
    }
}

// Loads into a child instance. The 2 sections of 6 vertices and 6 indices add 12 to both totals of
// the parent CAR, while the child's own vertex total stays at 0.
TEST_F(zelkHVXTest, TheMeshTakesThePathsNameAndTheTopmostInstanceCounts)
{
    const test::HVXShape shape{"STORED", 2, true, false, 6};
    zelkInstance* car = NewInstance("CAR", 0x10);
    zelkInstance* wheel = NewInstance("WHEEL", 0x10);
    car->AttachChild(wheel);
    AddFile("wheel.hvx", test::MakeHVXFile(shape));
    ASSERT_EQ(wheel->LoadMesh("wheel.hvx"), 0) << LastError();
    // The name inside the file is STORED, and it does not survive the load.
    EXPECT_STREQ(wheel->GetMesh(0)->GetName(), "WHEEL");
    EXPECT_EQ(car->GetVertexTotal(), 12);
    EXPECT_EQ(car->GetIndexTotal(), 12);
    EXPECT_EQ(wheel->GetVertexTotal(), 0);
    EXPECT_NE(wheel->GetMesh(0)->GetSection(1)->flags & ZELK_SECTION_MOVEABLE, 0u);
}

TEST_F(zelkHVXTest, AnUnknownVersionIsRefusedWithBothTexts)
{
    const auto mesh = test::MakeHVXMesh({});
    const auto road = test::MakeHVXMaterial("ROAD");
    zelkHVXWriteOptions options;
    // Only the version text is replaced; the mesh and the material are written as for a good file.
    options.versionText = "HALVEX_HVX_3.00";
    EXPECT_EQ(Load("future.hvx", ZelkWriteHVX(*mesh, {road.get()}, options)), -1);
    const std::string text = LastError();
    // What stands between this opening and the dashes is left open; the file's own version and the
    // file name must come after it.
    EXPECT_EQ(text.find("Wrong HVX version ("), 0u) << text;
    EXPECT_NE(text.find(" -- HALVEX_HVX_3.00) for file future.hvx"), std::string::npos) << text;
    // The refusal comes before the materials are taken in, so ROAD has not reached the library.
    EXPECT_EQ(gMaterialLibrary.GetMaterialCount(), 0);
}

// Starts from one good file and spoils one value, or cuts the end off, in each case. The exact
// text is compared, so a case also fails when a different check from the intended one catches the
// damage.
TEST_F(zelkHVXTest, EveryBrokenCountIndexAndReferenceFailsTheLoadWithItsText)
{
    const test::HVXShape shape{"BAND", 2, true, false, 6};
    const std::vector<uint8_t> good = test::MakeHVXFile(shape);
    // Skips two section records, as many as the shape has sections.
    const size_t triangles = kHVXFirstSection + 2 * ZELK_HVX_SECTION_SIZE;
    struct Case
    {
        const char* what;
        // Spoils the file in place. Lambdas without captures convert to this plain pointer, so the
        // offset of the first triangle record comes in as an argument.
        void (*mend)(std::vector<uint8_t>&, size_t triangles);
        const char* text;
    };
    // Several values are the first bad ones: a section has vertices 0 to 5, so 6 fails, and with 4
    // planes index 4 fails. Section reference 170 falls between two sections, and 680 lies past
    // the second. The large counts would not fit 32 bits once multiplied by a record size:
    // 0x10000000 triangles of 36 bytes are over 9 billion bytes. The cut in the streams keeps 4
    // triangles of 36 bytes, 4 planes of 16 and 100 bytes more; 2 sections of 6 indices make those
    // 4 triangles.
    const Case cases[] = {
        {"no sections", [](std::vector<uint8_t>& f, size_t) { PutInt(f.data(), kHVXSectionCount, 0); },
         "Mesh has no tripstrips BAND"},
        {"negative sections", [](std::vector<uint8_t>& f, size_t) { PutInt(f.data(), kHVXSectionCount, -1); },
         "Mesh has no tripstrips BAND"},
        {"sections past the file",
         [](std::vector<uint8_t>& f, size_t) { PutInt(f.data(), kHVXSectionCount, 0x7FFFFFFF); },
         "Corrupt HVX file broken.hvx (section count)"},
        {"triangles past the file",
         [](std::vector<uint8_t>& f, size_t) { PutInt(f.data(), kHVXTriangleCount, 0x10000000); },
         "Corrupt HVX file broken.hvx (triangle count)"},
        {"no geometry stream",
         [](std::vector<uint8_t>& f, size_t) { PutU32(f.data(), kHVXFirstSection, ZELK_SECTION_TEXTURE_STREAM_0); },
         "Geometry stream not present"},
        {"no texture stream 0",
         [](std::vector<uint8_t>& f, size_t) { PutU32(f.data(), kHVXFirstSection, ZELK_SECTION_GEOMETRY_STREAM); },
         "Texture stream 0 not present"},
        {"negative vertex count", [](std::vector<uint8_t>& f, size_t) { PutInt(f.data(), kHVXFirstSection + 8, -4); },
         "Corrupt HVX file broken.hvx (section counts)"},
        {"more indices than bytes",
         [](std::vector<uint8_t>& f, size_t) { PutInt(f.data(), kHVXFirstSection + 36, 1 << 28); },
         "Corrupt HVX file broken.hvx (section streams)"},
        {"triangle vertex", [](std::vector<uint8_t>& f, size_t t) { f[t + 4] = 6; },
         "Corrupt HVX file broken.hvx (triangle vertex)"},
        {"section reference off the step", [](std::vector<uint8_t>& f, size_t t) { PutU32(f.data(), t + 8, 170); },
         "Corrupt HVX file broken.hvx (triangle section)"},
        {"section reference past the count", [](std::vector<uint8_t>& f, size_t t) { PutU32(f.data(), t + 8, 680); },
         "Corrupt HVX file broken.hvx (triangle section)"},
        {"plane index", [](std::vector<uint8_t>& f, size_t t) { PutU32(f.data(), t + 12, 4); },
         "Corrupt HVX file broken.hvx (triangle plane)"},
        {"material index", [](std::vector<uint8_t>& f, size_t) { PutInt(f.data(), kHVXFirstSection + 4, 1); },
         "Mismatching materialID"},
        {"negative material index",
         [](std::vector<uint8_t>& f, size_t) { PutInt(f.data(), kHVXFirstSection + 4, -1); },
         "Mismatching materialID"},
        {"cut in the header", [](std::vector<uint8_t>& f, size_t) { f.resize(300); },
         "Corrupt HVX file broken.hvx (header)"},
        {"cut in the streams", [](std::vector<uint8_t>& f, size_t t) { f.resize(t + 4 * 36 + 4 * 16 + 100); },
         "Corrupt HVX file broken.hvx (section streams)"},
        {"cut in the material list", [](std::vector<uint8_t>& f, size_t) { f.resize(f.size() - 10); },
         "Error reading material lib from HVX file broken.hvx"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, since the changes are made in place and some of them shorten
        // the file.
        std::vector<uint8_t> file = good;
        c.mend(file, triangles);
        zelkInstance* instance = nullptr;
        EXPECT_EQ(Load("broken.hvx", file, &instance), -1);
        EXPECT_EQ(LastError(), c.text);
        // A failed load leaves the instance without a mesh, not with a half-built one.
        EXPECT_EQ(instance->GetMeshCount(), 0);
    }
    // No file was added under this name, which gives a text of its own, apart from those for
    // damaged files.
    EXPECT_EQ(NewInstance("MISSING")->LoadMesh("missing.hvx"), -1);
    EXPECT_EQ(LastError(), "Error loading mesh file missing.hvx to memory");
}

TEST_F(zelkHVXTest, MeshesNamingOneMaterialShareIt)
{
    zelkInstance* first = nullptr;
    zelkInstance* second = nullptr;
    ASSERT_EQ(Load("a.hvx", test::MakeHVXFile({"A"}), &first), 0) << LastError();
    ASSERT_EQ(Load("b.hvx", test::MakeHVXFile({"B"}), &second), 0) << LastError();
    // Compares addresses: the second load takes the material the first one left under that name
    // instead of adding an equal one.
    EXPECT_EQ(first->GetMesh(0)->GetSection(0)->material, second->GetMesh(0)->GetSection(0)->material);
    EXPECT_EQ(gMaterialLibrary.GetMaterialCount(), 1);
}

// The flagged material names a default map, def_shadmap.dds. If there is a map file named after
// the mesh, the mesh gets a copy of the material that uses that file; the copy is called after the
// material and the mesh, here WALL_PITS. The original stays in the library beside it.
TEST_F(zelkHVXTest, APerMeshShadowMapMaterialIsCopiedOnceAndReused)
{
    auto mesh = test::MakeHVXMesh({"PITS"});
    auto shaded = test::MakeHVXMaterial("WALL", "L0NOLIGHTING", ZELK_MATERIAL_SHADOW_MAP);
    shaded->GetTextureStage(0)->SetName("def_shadmap.dds");
    const std::vector<uint8_t> file = ZelkWriteHVX(*mesh, {shaded.get()});
    // This file sets PITS apart from GARAGE further down, which has no map of its own and keeps
    // WALL.
    AddFile("PITS_shadmap.dds", {1, 2, 3, 4});
    zelkInstance* first = nullptr;
    zelkInstance* second = nullptr;
    ASSERT_EQ(Load("pits.hvx", file, &first), 0) << LastError();
    ASSERT_EQ(Load("pits.hvx", file, &second), 0) << LastError();
    const zelkMaterial* used = first->GetMesh(0)->GetSection(0)->material;
    EXPECT_STREQ(used->GetName(), "WALL_PITS");
    EXPECT_STREQ(used->GetTextureStage(0)->mName, "PITS_shadmap.dds");
    // The second load takes the copy made by the first, so the library does not grow with each
    // mesh of that name.
    EXPECT_EQ(second->GetMesh(0)->GetSection(0)->material, used);
    EXPECT_EQ(gMaterialLibrary.GetMaterialCount(), 2); // WALL and its one copy

    // Without the mesh's own map the material is used as it is.
    auto other = test::MakeHVXMesh({"GARAGE"});
    zelkInstance* third = nullptr;
    ASSERT_EQ(Load("garage.hvx", ZelkWriteHVX(*other, {shaded.get()}), &third), 0) << LastError();
    EXPECT_STREQ(third->GetMesh(0)->GetSection(0)->material->GetName(), "WALL");
}

TEST_F(zelkHVXTest, RenderClassesAndSectionFlagsFollowTheMaterialAndMesh)
{
    struct Case
    {
        // The material flags choose the render class, and 0x20 also makes the mesh transparent:
        // 0x100 alone gives class 0 and with 0x20 class 1, while 0x1000 goes from 5 to 6. The mesh
        // flags leave the class at 2 and come back as flags of the section.
        uint32_t materialFlags;
        uint32_t meshFlags;
        int32_t renderClass;
        uint32_t sectionFlags;
        bool transparent;
    };
    const Case cases[] = {
        {0x0, 0x0, 2, 0, false},
        {0x100, 0x0, 0, 0, false},
        {0x1000, 0x0, 5, 0, false},
        {0x20, 0x0, 4, 0, true},
        {0x20 | 0x100, 0x0, 1, 0, true},
        {0x20 | 0x1000, 0x0, 6, 0, true},
        {0x20 | 0x20000, 0x0, 3, 0, true},
        {0x0, ZELK_MESH_TO_SECTION_A, 2, ZELK_SECTION_FROM_MESH_A, false},
        {0x0, ZELK_MESH_TO_SECTION_B, 2, ZELK_SECTION_FROM_MESH_B, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.materialFlags << " " << c.meshFlags);
        // The material is called PAINT in each case, and a load reuses a material the library
        // holds under that name. Without the clearing, the second case would still see the flags
        // of the first.
        gMaterialLibrary.Clear(true);
        auto mesh = test::MakeHVXMesh({"BOX"});
        mesh->SetFlags(mesh->GetFlags() | c.meshFlags);
        auto material = test::MakeHVXMaterial("PAINT", "L0NOLIGHTING", c.materialFlags);
        material->mEmissive = {0.0f, 0.0f, 0.5f};
        zelkInstance* instance = nullptr;
        ASSERT_EQ(Load("box.hvx", ZelkWriteHVX(*mesh, {material.get()}), &instance), 0) << LastError();
        const zelkMesh& loaded = *instance->GetMesh(0);
        const zelkMeshSection& section = *loaded.GetSection(0);
        EXPECT_EQ(section.renderClass, c.renderClass);
        // Masked to the two bits under test, because the section carries other flags as well, two
        // of which are checked next.
        EXPECT_EQ(section.flags & (ZELK_SECTION_FROM_MESH_A | ZELK_SECTION_FROM_MESH_B), c.sectionFlags);
        EXPECT_NE(section.flags & ZELK_SECTION_FOURTH_COLOUR, 0u);
        EXPECT_NE(section.flags & ZELK_SECTION_MATERIAL_BOUND, 0u);
        EXPECT_EQ(loaded.HasFlag(ZELK_MESH_TRANSPARENT), c.transparent);
        // 0x900 is 0x100 with the bit 0x800 added, which the transparent cases alone have.
        EXPECT_EQ(section.material->GetLevelShader(0), c.transparent ? 0x900 : 0x100);
    }
}

// Two sections naming one material would normally share it. In a ghost scene each gets a material
// object of its own, blended with the factors ONE and INVSRCALPHA although the file's material did
// not ask for it.
TEST_F(zelkHVXTest, AGhostSceneGivesEverySectionItsOwnSeeThroughMaterial)
{
    mScene->SetFlags(mScene->GetFlags() | ZELK_SCENE_GHOST);
    // With 62 letters, the underscore already fills the 63 characters the name is cut to. Whatever
    // follows it is lost, so both copies bear the same name and yet must be two objects.
    const std::string longName(62, 'M');
    auto mesh = test::MakeHVXMesh({"GHOST", 2});
    auto material = test::MakeHVXMaterial(longName.c_str());
    zelkInstance* instance = nullptr;
    ASSERT_EQ(Load("ghost.hvx", ZelkWriteHVX(*mesh, {material.get()}), &instance), 0) << LastError();
    const zelkMesh& loaded = *instance->GetMesh(0);
    const zelkMaterial* first = loaded.GetSection(0)->material;
    const zelkMaterial* second = loaded.GetSection(1)->material;
    ASSERT_NE(first, second);
    for (const zelkMaterial* m : {first, second})
    {
        EXPECT_EQ(std::string(m->GetName()).rfind(longName + "_", 0), 0u) << m->GetName();
        EXPECT_EQ(std::strlen(m->GetName()), 63u); // cut, not refused
        EXPECT_EQ(m->mSrcBlend, ZELK_BLEND_ONE);
        EXPECT_EQ(m->mDstBlend, ZELK_BLEND_INVSRCALPHA);
        EXPECT_NE(m->mFlags & ZELK_MATERIAL_BLENDED, 0u);
        EXPECT_EQ(m->GetTextureStage(0)->mAlphaRef, 1);
        // The two values overlap in 0x800, so the result is 0x901: the 0x900 of a transparent
        // section with the lowest bit added.
        EXPECT_EQ(m->GetLevelShader(0), 0x900 | 0x801);
    }
    // The same class that the material flag 0x20 alone gives in an ordinary scene.
    EXPECT_EQ(loaded.GetSection(0)->renderClass, 4);
}

TEST_F(zelkHVXTest, SectionsGetTheirShadersOnTheNullDevice)
{
    Restart(ZELK_STARTUP_NULL_DEVICE); // the engine's release took the scene with it
    // Load creates its instance in mScene, so the pointer has to be filled again before the first
    // load.
    ASSERT_EQ(ZelkCreateScene(&mScene), 0);
    zelkInstance* instance = nullptr;
    ASSERT_EQ(Load("band.hvx", test::MakeHVXFile({"BAND", 3}), &instance), 0) << LastError();
    for (int32_t s = 0; s < 3; ++s)
        EXPECT_NE(instance->GetMesh(0)->GetSection(s)->shader, nullptr) << s;

    // The null device draws every section with its one set at level 1, whatever the
    // material names.
    auto mesh = test::MakeHVXMesh({});
    auto odd = test::MakeHVXMaterial("ODD", "NOSUCHSHADER");
    zelkInstance* oddInstance = nullptr;
    ASSERT_EQ(Load("odd.hvx", ZelkWriteHVX(*mesh, {odd.get()}), &oddInstance), 0) << LastError();
    const zelkMeshSection* section = oddInstance->GetMesh(0)->GetSection(0);
    EXPECT_EQ(section->shader, gZELK->mGDev->FindShader("L0NOLIGHTING", 0));
    EXPECT_EQ(section->material->mShaderLevel, 1);
}

TEST_F(zelkHVXTest, StagesTakeTheAddressingAndFiltersTheirShaderDescribes)
{
    zelkShader* shader = gZELK->mGDev->FindShader("L0NOLIGHTING", 0);
    ASSERT_NE(shader, nullptr);
    // The sampler belongs to the shader, not to a material, so changes made here reach the
    // materials that are loaded afterwards.
    zelkSamplerState* sampler = shader->PixelShader(0)->GetSampler(0);
    ASSERT_NE(sampler, nullptr);
    struct Case
    {
        int32_t address[3];
        uint8_t linear, trilinear;
        // What the stage must hold after the load: 0, 1 and 2 pass through unchanged, while -1 and
        // 3 both become 0.
        int32_t modes[3];
    };
    const Case cases[] = {
        {{1, 2, 0}, 0, 1, {1, 2, 0}}, {{-1, 3, 2}, 1, 0, {0, 0, 2}}, // none and unknown modes wrap
    };
    for (const Case& c : cases)
    {
        // Forces the material to be built anew; a reused one would keep the stage settings taken
        // from the previous case's sampler.
        gMaterialLibrary.Clear(true);
        sampler->mAddressU = c.address[0];
        sampler->mAddressV = c.address[1];
        sampler->mAddressW = c.address[2];
        sampler->mLinear = c.linear;
        sampler->mTrilinear = c.trilinear;
        zelkInstance* instance = nullptr;
        ASSERT_EQ(Load("band.hvx", test::MakeHVXFile({"BAND"}), &instance), 0) << LastError();
        const zelkMaterial& material = *instance->GetMesh(0)->GetSection(0)->material;
        // The first stage in use is asked for at the current level rather than taken to be stage
        // 0.
        const zelkTextureStage& stage = *material.GetTextureStage(material.GetFirstStage(ZELK_CURRENT_LEVEL));
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(stage.mSamplerModes[k], c.modes[k]) << c.address[k];
        EXPECT_EQ(stage.mSamplerSwitch[0], c.linear);
        EXPECT_EQ(stage.mSamplerSwitch[1], c.trilinear);
    }
}

// The scene's list holds plain mesh pointers. A mesh must therefore stand in it no more than once,
// and must be out of it before it is freed, or the list would point at dead memory.
TEST_F(zelkHVXTest, AMeshWithAnimatedTexturesJoinsTheScenesListOnceUntilItsRelease)
{
    auto flat = test::MakeHVXMaterial("FLAT");
    auto flicker = test::MakeHVXMaterial("FLICKER");
    // Two frames on its stages make the material animated; FLAT keeps the counts it was made with,
    // and its mesh stays off the list.
    for (int32_t i = 0; i < flicker->GetTotalStageCount(); ++i)
        flicker->GetTextureStage(i)->mFrameCount = 2;
    zelkInstance* plain = NewInstance("PLAIN");
    zelkMesh* still = plain->AddMesh(test::MakeHVXMesh({"STILL"}));
    // Binds straight from a list of materials, without a file. The mesh already belongs to an
    // instance, and through it to the scene whose list it might join.
    ASSERT_EQ(still->BindMaterials({flat.get()}), 0) << LastError();
    EXPECT_TRUE(mScene->GetAnimatedMeshes().empty());

    zelkInstance* sign = NewInstance("SIGN");
    zelkMesh* board = sign->AddMesh(test::MakeHVXMesh({"BOARD", 2}));
    ASSERT_EQ(board->BindMaterials({flicker.get()}), 0) << LastError();
    EXPECT_TRUE(board->HasFlag(ZELK_MESH_ANIMATED_TEXTURES));
    EXPECT_EQ(mScene->GetAnimatedMeshes(), std::vector<zelkMesh*>{board});
    // Binding the same mesh again succeeds but must not enter it a second time.
    ASSERT_EQ(board->BindMaterials({flicker.get()}), 0);
    EXPECT_EQ(mScene->GetAnimatedMeshes().size(), 1u);

    // Releasing also undoes the binding: the section loses its material and its bound flag, and
    // the mesh can be bound afresh, as happens below.
    board->ReleaseBuffers();
    EXPECT_TRUE(mScene->GetAnimatedMeshes().empty());
    EXPECT_EQ(board->GetSection(0)->material, nullptr);
    EXPECT_EQ(board->GetSection(0)->flags & ZELK_SECTION_MATERIAL_BOUND, 0u);

    // Destroying the instance takes its mesh out of the list before freeing it.
    ASSERT_EQ(board->BindMaterials({flicker.get()}), 0);
    ZelkDestroyInstance(sign);
    EXPECT_TRUE(mScene->GetAnimatedMeshes().empty());
}

// What a mesh read from a file holds, as bytes: every section's vertices, the triangle
// records, the planes and the node records.
std::vector<std::vector<uint8_t>> MeshBytes(const zelkMesh& mesh)
{
    // Holds copies of the bytes, so a snapshot taken before a change can be compared with the mesh
    // after it.
    std::vector<std::vector<uint8_t>> out;
    for (const auto& section : mesh.GetSections())
        out.emplace_back(section->vertices.begin(), section->vertices.end());
    // Takes a buffer of records as raw bytes, which needs no comparison operator on the record
    // types. The vectors come out in a fixed order, sections first, so two snapshots can be
    // compared as a whole.
    const auto bytes = [&](const auto& buffer)
    {
        const auto* at = reinterpret_cast<const uint8_t*>(buffer.data());
        out.emplace_back(at, at + buffer.size() * sizeof(buffer[0]));
    };
    bytes(mesh.mTriangles);
    bytes(mesh.mPlanes);
    bytes(mesh.mNodes);
    return out;
}

// Sharing goes by content, not by path: the three files lie in different folders, two of them with
// equal bytes and the third with 12 indices per section instead of 9.
TEST_F(zelkHVXTest, MeshesReadFromEqualBytesHoldOneCopyOfTheirVerticesAndIndices)
{
    const test::HVXShape body{"BODY", 2, true, false, 9, 2};
    const test::HVXShape other{"BODY", 2, true, false, 12, 2};
    zelkInstance* first = nullptr;
    zelkInstance* second = nullptr;
    zelkInstance* third = nullptr;
    ASSERT_EQ(Load("team1/body.hvx", test::MakeHVXFile(body), &first), 0) << LastError();
    ASSERT_EQ(Load("team2/body.hvx", test::MakeHVXFile(body), &second), 0) << LastError();
    ASSERT_EQ(Load("team3/body.hvx", test::MakeHVXFile(other), &third), 0) << LastError();
    for (int32_t s = 0; s < 2; ++s)
    {
        const zelkMeshSection& a = *first->GetMesh(0)->GetSection(s);
        const zelkMeshSection& b = *second->GetMesh(0)->GetSection(s);
        const zelkMeshSection& c = *third->GetMesh(0)->GetSection(s);
        // SameBlock asks whether both use the same memory; equal contents in two blocks would not
        // be enough.
        EXPECT_TRUE(a.vertices.SameBlock(b.vertices)) << s;
        EXPECT_TRUE(a.indices.SameBlock(b.indices)) << s;
        EXPECT_FALSE(a.vertices.SameBlock(c.vertices)) << s;
        EXPECT_FALSE(a.indices.SameBlock(c.indices)) << s;
    }
    const zelkMesh& a = *first->GetMesh(0);
    const zelkMesh& b = *second->GetMesh(0);
    const zelkMesh& c = *third->GetMesh(0);
    EXPECT_TRUE(a.mTriangles.SameBlock(b.mTriangles));
    EXPECT_TRUE(a.mPlanes.SameBlock(b.mPlanes));
    EXPECT_TRUE(a.mNodes.SameBlock(b.mNodes));
    EXPECT_FALSE(a.mTriangles.SameBlock(c.mTriangles));
    EXPECT_FALSE(a.mPlanes.SameBlock(c.mPlanes));
    // The node records of both files are equal bytes: one copy serves all three.
    EXPECT_TRUE(a.mNodes.SameBlock(c.mNodes));
}

// Every way a mesh's vertices are changed in place (a dent moves positions, normals and
// colours through GetVertexBytes; lights recolour; a new origin shifts them) changes that
// mesh alone: the others read from the same file keep what they loaded, and so does a mesh
// read after the change.
TEST_F(zelkHVXTest, AChangeToOneMeshsVerticesLeavesTheOthersReadFromTheSameFileAsLoaded)
{
    struct Case
    {
        const char* what;
        void (*change)(zelkMesh&);
    };
    const Case cases[] = {
        {"a dent through the vertex's bytes",
         [](zelkMesh& mesh)
         {
             // Writes the position at the start of vertex 1. The mesh cannot see a write through a
             // pointer it has handed out, so a shared block must already be copied when the
             // pointer is asked for.
             const float dented[3] = {9.0f, 9.0f, 9.0f};
             std::memcpy(mesh.GetVertexBytes(1), dented, sizeof dented);
         }},
        {"one vertex's colour", [](zelkMesh& mesh) { mesh.SetVertexColorAt(2, 0xFF00FF00u); }},
        {"every vertex's colour", [](zelkMesh& mesh) { mesh.SetVertexColor(0xFF0000FFu); }},
        {"a new origin", [](zelkMesh& mesh) { mesh.ShiftVertices(1.0f, 2.0f, 3.0f); }},
        {"the triangles refitted to a moved vertex",
         [](zelkMesh& mesh)
         {
             // The vertex is moved first, because the triangle data is then worked out from the
             // new position.
             const float moved[3] = {0.0f, 5.0f, 0.0f};
             std::memcpy(mesh.GetVertexBytes(0), moved, sizeof moved);
             mesh.BuildTriangleInfo();
         }},
    };
    const test::HVXShape body{"BODY", 2, true, false, 9, 2};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        zelkInstance* dented = nullptr;
        zelkInstance* clean = nullptr;
        ASSERT_EQ(Load("body.hvx", test::MakeHVXFile(body), &dented), 0) << LastError();
        ASSERT_EQ(Load("body.hvx", test::MakeHVXFile(body), &clean), 0) << LastError();
        // Taken before the change, as the state both the untouched mesh and the later loads are
        // held to.
        const auto loaded = MeshBytes(*clean->GetMesh(0));
        c.change(*dented->GetMesh(0));
        // Proves that the change did something; otherwise the comparison after it would pass for
        // nothing.
        EXPECT_NE(MeshBytes(*dented->GetMesh(0)), loaded);
        EXPECT_EQ(MeshBytes(*clean->GetMesh(0)), loaded);
        // One holder means that the changed mesh has left the shared block and has the vertices of
        // its first section to itself.
        EXPECT_EQ(dented->GetMesh(0)->GetSection(0)->vertices.Holders(), 1);
        // A mesh changing what it alone holds withdraws it from sharing: the next read of the
        // file gets the file's bytes, not the changed ones.
        ZelkDestroyInstance(clean);
        // The dented mesh has its own vertices by now and the clean one is gone, so this mesh
        // alone holds the block as loaded. That is the case in which a change could be made
        // without a copy.
        zelkInstance* alone = nullptr;
        ASSERT_EQ(Load("body.hvx", test::MakeHVXFile(body), &alone), 0) << LastError();
        EXPECT_EQ(MeshBytes(*alone->GetMesh(0)), loaded);
        c.change(*alone->GetMesh(0));
        // Loaded while the changed mesh is still alive. If its block were still on offer for the
        // file's bytes, this mesh would receive the altered vertices.
        zelkInstance* later = nullptr;
        ASSERT_EQ(Load("body.hvx", test::MakeHVXFile(body), &later), 0) << LastError();
        EXPECT_EQ(MeshBytes(*later->GetMesh(0)), loaded);
        // Ends the case with none of its meshes alive, so the next one does not start with blocks
        // held over from this one.
        ZelkDestroyInstance(dented);
        ZelkDestroyInstance(alone);
        ZelkDestroyInstance(later);
    }
}

TEST_F(zelkHVXTest, AMeshUnloadedWhileAnotherSharesItsVerticesLeavesTheOthersWhole)
{
    // A strip with the bump stream this time, where the sharing tests above use lists without it.
    const test::HVXShape body{"BODY", 1, false, true, 12};
    zelkInstance* gone = nullptr;
    zelkInstance* kept = nullptr;
    ASSERT_EQ(Load("body.hvx", test::MakeHVXFile(body), &gone), 0) << LastError();
    ASSERT_EQ(Load("body.hvx", test::MakeHVXFile(body), &kept), 0) << LastError();
    const auto loaded = MeshBytes(*kept->GetMesh(0));
    // Checked first, because finding one holder after the destruction means something only if
    // there were two before it.
    ASSERT_EQ(kept->GetMesh(0)->GetSection(0)->vertices.Holders(), 2);
    ZelkDestroyInstance(gone);
    // Refers to the mesh inside kept, so it is valid only until kept is destroyed at the end.
    const zelkMesh& mesh = *kept->GetMesh(0);
    EXPECT_EQ(mesh.GetSection(0)->vertices.Holders(), 1);
    EXPECT_EQ(MeshBytes(mesh), loaded);
    EXPECT_EQ(mesh.GetSection(0)->indices.size(), 12u);
    // The one left still offers its vertices to the next read, and a dent then copies them.
    zelkInstance* next = nullptr;
    ASSERT_EQ(Load("body.hvx", test::MakeHVXFile(body), &next), 0) << LastError();
    EXPECT_TRUE(next->GetMesh(0)->GetSection(0)->vertices.SameBlock(mesh.GetSection(0)->vertices));
    // Two meshes hold the block again, so the recolouring has to work on a copy and leave the kept
    // mesh as it was loaded.
    next->GetMesh(0)->SetVertexColor(0u);
    EXPECT_EQ(MeshBytes(mesh), loaded);
    ZelkDestroyInstance(kept);
    ZelkDestroyInstance(next);
}

} // namespace
