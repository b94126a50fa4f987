// The physical model's figures a car's simple model takes: as the loaded model gives them,
// whether the file was loaded for this car or an earlier car of the same bytes.
#include "app/support/DataFolderFixture.h"
#include "app/vehicle/PhysicalModelFigures.h"
#include "engine/physics/MultibodySystem.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

class PhysicalModelFiguresTest : public test::DataFolderFixture
{
protected:
    static std::string Model(const char* wheelMass, const char* penaltyHeight)
    {
        return std::string("[BODY]\nname=body mass=900 pos=(0,0,0)\n\n[BODY]\nname=fl_wheel mass=") + wheelMass +
               " pos=(0.7,-0.2,-1.2)\n\n[BODY]\nname=rl_wheel mass=20 pos=(0.7,-0.25,1.2)\n\n"
               "[BODY]\nname=rear_axle mass=40 pos=(0,-0.1,1.2)\n\n[BODY]\nname=penalty mass=1 pos=(0," +
               penaltyHeight + ",0)\n";
    }
    static void ExpectSame(const PhysicalModelFigures& want, const PhysicalModelFigures& got)
    {
        const auto same = [](const PhysicalModelFigures::Body& a, const PhysicalModelFigures::Body& b)
        {
            EXPECT_EQ(a.present, b.present);
            EXPECT_EQ(a.mass, b.mass);
            EXPECT_EQ(a.y, b.y);
        };
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            same(want.wheel[w][0], got.wheel[w][0]);
            same(want.wheel[w][1], got.wheel[w][1]);
        }
        same(want.rearAxle, got.rearAxle);
        same(want.penalty, got.penalty);
    }
};

// Each read gives what loading that file's model gives, through the cars of one file, a file
// of the same bytes elsewhere, a file changed since and a broken one (refused at every car).
TEST_F(PhysicalModelFiguresTest, EachReadGivesWhatItsFilesModelGives)
{
    const std::string first = Model("20", "0.25");
    const std::string heavier = Model("35", "0.3");
    const struct
    {
        const char* name;
        const char* file;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"a first car", "A.SP", first, true},
        {"a second car of it", "A.SP", first, true},
        {"the same bytes elsewhere", "Other/B.SP", first, true},
        {"the file changed", "A.SP", heavier, true},
        {"it changed back", "A.SP", first, true},
        {"a broken file", "Broken.SP", "[BODY]\nname=body mass=-1 pos=(0,0,0\n", false},
        {"the broken file again", "Broken.SP", "[BODY]\nname=body mass=-1 pos=(0,0,0\n", false},
        {"no file", "Missing.SP", "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = c.bytes.empty() ? Season() + c.file : Write(c.file, c.bytes);
        PhysicalModelFigures got;
        ASSERT_EQ(c.loads, ReadPhysicalModelFigures(path.c_str(), "", got));
        if (!c.loads)
            continue;
        MultibodySystem loaded;
        ASSERT_EQ(0, loaded.LoadPhysicalModel(path.c_str(), ""));
        const PhysicalModelFigures want = PhysicalModelFigures::Of(loaded);
        ExpectSame(want, got);
        EXPECT_TRUE(got.wheel[W_FL][0].present);
        EXPECT_FALSE(got.wheel[W_FR][0].present);
        EXPECT_EQ(&c.bytes == &cases[3].bytes ? 35.0 : 20.0, got.wheel[W_FL][0].mass);
    }
}

} // namespace
} // namespace qorv
