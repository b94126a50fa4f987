/*
 * Runs the device's shader choice on plain structs instead of real mesh sections and checks which
 * shader set, level, flags and stage addressing come out. The device reaches a section through the
 * installed zelkSectionAccess, and the fake one here turns the opaque pointer back into a
 * FakeSection. The fixture installs that access and registers the named sets before a choice is
 * made. Choose then sets the shader level and returns the altered copy, so the caller's section
 * can be used again.
 */
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkSectionShader.h"
#include "platform/RecordingGraphicsDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

// A section and its material as plain values.
struct FakeSection
{
    // Indexed directly by level. The tests fill entries 1 to 3 and leave entry 0 empty.
    std::string names[4];
    std::string material = "ROAD";
    uint32_t flags = 0;
    zelkShader* shader = nullptr;
    int32_t level = 0;
    bool firstStageOnly = false;
    bool reflected = false;
    int32_t stageCount = 0;
    // One {u, v, w} triple per stage; its size shows how many stages were given addressing.
    std::vector<std::vector<int32_t>> addressing;
};

// Stands between the device and FakeSection: getters read the plain fields, setters write them,
// and the two special operations leave a mark that the tests can check.
class FakeAccess : public zelkSectionAccess
{
public:
    // The pointer must be one that Choose or a test made from a FakeSection. It is valid solely
    // for passing through this access, as no real zelkMeshSection lies behind it.
    static FakeSection& Of(zelkMeshSection* section) { return *reinterpret_cast<FakeSection*>(section); }
    const char* ShaderName(zelkMeshSection* s, int32_t level) override { return Of(s).names[level].c_str(); }
    const char* MaterialName(zelkMeshSection* s) override { return Of(s).material.c_str(); }
    uint32_t Flags(zelkMeshSection* s) override { return Of(s).flags; }
    void SetFlags(zelkMeshSection* s, uint32_t flags) override { Of(s).flags = flags; }
    zelkShader* Shader(zelkMeshSection* s) override { return Of(s).shader; }
    void SetShader(zelkMeshSection* s, zelkShader* shader) override { Of(s).shader = shader; }
    void SetLevel(zelkMeshSection* s, int32_t level) override { Of(s).level = level; }
    void UseFirstStageAtLevelOne(zelkMeshSection* s) override { Of(s).firstStageOnly = true; }
    void AssignReflectionShader(zelkMeshSection* s) override
    {
        // Sets shader and level itself, so a reflecting material's result comes from here and not
        // from SetShader and SetLevel.
        Of(s).reflected = true;
        Of(s).shader = reflection;
        Of(s).level = 3;
    }
    int32_t StageCount(zelkMeshSection* s) override { return Of(s).stageCount; }
    void SetStageAddressing(zelkMeshSection* s, int32_t stage, int32_t u, int32_t v, int32_t w) override
    {
        // Sizes the list to the stage just set, so stages are expected in rising order: setting
        // stage 0 after stage 1 would drop the later entry.
        Of(s).addressing.resize(static_cast<size_t>(stage) + 1);
        Of(s).addressing[static_cast<size_t>(stage)] = {u, v, w};
    }
    // Filled in by the fixture once the reflection set has been created; until then a reflecting
    // section would get a null shader.
    zelkShader* reflection = nullptr;
};

struct SectionShaderChoice : ::testing::Test
{
    platform::RecordingGraphicsDriver driver;
    zelkDirectX device{&driver};
    FakeAccess access;

    SectionShaderChoice()
    {
        // The access is static and shared by devices, so the separate null device in the last test
        // goes through this fake as well.
        zelkSectionAccess::sInstalled = &access;
        device.InitShaders();
        // Sets on the built-in shaders, and one whose vertex shader reads bump vertices.
        auto* bump = new zelkVertexShader("vs_bump", "", 1, 0, 0);
        // The bump declaration on this vertex shader is what marks a set as reading bump vertices,
        // which decides whether section flag 4 survives the choice.
        bump->mDeclarationTable = device.GetVertexDeclaration("PSHADEBUMPDECL");
        device.AddVertexShader(bump);
        zelkPixelShader* clamp = device.AddPixelShader(new zelkPixelShader("ps_clamp", "", 3, 0), 2);
        // Different values on different axes, u = 1 on sampler 0 and v = 2 on sampler 1, reveal a
        // mix-up of stages or of axes.
        clamp->GetSampler(0)->mAddressU = 1;
        clamp->GetSampler(1)->mAddressV = 2;
        for (const char* name : {"L0DIFFUSET0", "L0BUMPT0", "L2REFRACTIONT0", "L1DIFFUSET0", "L1SPECULART0"})
            device.CreateShaderSet(name, 1, "", "default", "default", nullptr, true);
        device.CreateShaderSet("L2CARPAINT", 3, "", "vs_bump", "ps_clamp", nullptr, true);
        access.reflection = device.CreateShaderSet("L2REFLECT", 3, "", "default", "default", nullptr, true);
    }
    // The installed pointer refers to a member of this fixture, so it has to be withdrawn before
    // that member is destroyed.
    ~SectionShaderChoice() override { zelkSectionAccess::sInstalled = nullptr; }

    // Takes the section by value and hands the changed copy back. The cast address is that of the
    // local copy, which stays valid for the whole call.
    FakeSection Choose(int32_t shaderLevel, FakeSection section)
    {
        device.mShaderLevel = shaderLevel;
        EXPECT_EQ(device.SelectSectionShader(reinterpret_cast<zelkMeshSection*>(&section)), 0);
        return section;
    }
};

// A row gives the names for levels 1 to 3, and the choice takes the highest level that both the
// hardware and a usable name allow. Row 3 shows this: L2CARPAINT is out of reach at 514, so the
// level 2 name wins. When no name will do, a default set is used at level 1, picked by flags and
// material name.
TEST_F(SectionShaderChoice, LevelsPlaceholdersAndFallbacks)
{
    const struct
    {
        int32_t shaderLevel;
        const char* level1;
        const char* level2;
        const char* level3;
        const char* material;
        uint32_t flags;
        const char* chosen;
        int32_t level;
        bool firstStageOnly;
    } rows[] = {
        {1032, "P000", "N001", "L2CARPAINT", "ROAD", 0, "L2CARPAINT", 3, false},
        {1028, "P000", "N001", "N002", "ROAD", 0, "L1DIFFUSET0", 1, false},           // both placeholders
        {514, "P000", "L1SPECULART0", "L2CARPAINT", "ROAD", 0, "L1SPECULART0", 2, false}, // level 3 needs level-2 hardware
        {257, "P000", "L1SPECULART0", "L2CARPAINT", "ROAD", 0, "L1DIFFUSET0", 1, false},  // level-0 hardware skips level 2
        {1032, "L0NOLIGHTING", "", "N002", "ROAD", 0, "L0DIFFUSET0", 1, true},          // a placeholder falls back
        {514, "UNKNOWN", "N001", "N002", "RAINSCREEN_00053", 0, "L2REFRACTIONT0", 1, true},
        {514, "UNKNOWN", "N001", "N002", "RAINSCREEN_00053", 8, "L0BUMPT0", 1, true},   // the bump flag first
        {514, "UNKNOWN", "N001", "N002", "rainscreen_00053", 0, "L0DIFFUSET0", 1, true},
    };
    for (const auto& row : rows)
    {
        FakeSection section;
        section.names[1] = row.level1;
        section.names[2] = row.level2;
        section.names[3] = row.level3;
        section.material = row.material;
        section.flags = row.flags;
        const FakeSection chosen = Choose(row.shaderLevel, section);
        // Stops before the name is read through a null shader.
        ASSERT_NE(chosen.shader, nullptr) << row.chosen;
        EXPECT_STREQ(chosen.shader->GetName(), row.chosen) << row.shaderLevel;
        EXPECT_EQ(chosen.level, row.level) << row.chosen;
        EXPECT_EQ(chosen.firstStageOnly, row.firstStageOnly) << row.chosen;
        EXPECT_FALSE(chosen.reflected);
    }
}

TEST_F(SectionShaderChoice, ReflectionBumpStreamAndAddressing)
{
    FakeSection section;
    section.names[1] = "P000";
    section.names[3] = "L2CARPAINT";
    section.flags = 0x4 | 0x8;
    // One stage more than the two that receive addressing, so the size check below proves that the
    // third is left alone.
    section.stageCount = 3;
    // The carpaint set reads bump vertices: flag 4 stays, and the samplers' addressing goes to
    // the material's first two stages.
    FakeSection chosen = Choose(1032, section);
    EXPECT_EQ(chosen.flags, 0xCu);
    ASSERT_EQ(chosen.addressing.size(), 2u);
    EXPECT_EQ(chosen.addressing[0], (std::vector<int32_t>{1, 0, 0}));
    EXPECT_EQ(chosen.addressing[1], (std::vector<int32_t>{0, 2, 0}));

    // A reflecting material is handed to the reflection shader, which does not read bump
    // vertices: flag 4 is cleared.
    section.material = "CAR_RREFLECT_BODY";
    // The original section still carries 0x4 | 0x8 = 0xC, because the first choice changed a copy.
    // Clearing flag 4 now leaves 0x8.
    chosen = Choose(1032, section);
    EXPECT_TRUE(chosen.reflected);
    EXPECT_STREQ(chosen.shader->GetName(), "L2REFLECT");
    EXPECT_EQ(chosen.level, 3);
    EXPECT_EQ(chosen.flags, 0x8u);

    // The null device: always the level-0 default at level 1.
    zelkGraphicsDevice null;
    // This device holds its own shaders and needs its own initialisation; the sets created by the
    // fixture belong to the other device.
    null.InitShaders();
    FakeSection plain;
    // A name that the fixture's device would accept at level 3, so the result shows that the null
    // device ignores it.
    plain.names[3] = "L2CARPAINT";
    EXPECT_EQ(null.SelectSectionShader(reinterpret_cast<zelkMeshSection*>(&plain)), 0);
    EXPECT_STREQ(plain.shader->GetName(), "L0NOLIGHTING");
    EXPECT_EQ(plain.level, 1);
}

} // namespace
