// The car's keyword-line files read a line of any length whole: the tail of a long comment is
// no line of its own, and a key past the first 511 bytes of a line is found.
#include "app/dynamics/HeadModel.h"
#include "app/render/DamageRules.h"
#include "app/render/Deformable.h"
#include "app/vehicle/DamageFile.h"
#include "app/vehicle/EngineFile.h"
#include "app/vehicle/TireBrand.h"
#include "app/vehicle/VehicleLoadData.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/physics/RigidBody.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace qorv
{
namespace
{

// A reader of one file kind: the lines its key stands after, a pair that sets what read gives
// back to 7, and what read gives back when the pair was not read.
struct LongLineReader
{
    const char* name;
    // Stands directly before the tested line, with no empty line between, so that the section or
    // list it opens is still open there.
    const char* head;
    const char* pair;
    // A plain function pointer, so the lambdas below can capture nothing; each builds its own
    // objects, which keeps one read from showing in the next.
    double (*read)(const std::string& path);
    // Must differ from 7, or a skipped pair would look like one that was read.
    double unset;
};

const LongLineReader kLongLineReaders[] = {
    {"engine", "", "FuelConsumption=7",
     [](const std::string& path)
     {
         VehicleLoadData load;
         VehicleSetup setup;
         load.fuelConsumption = -1.0;
         ReadEngineFile(path.c_str(), load, setup);
         return load.fuelConsumption;
     },
     -1.0},
    {"damage", "[PHYSICAL]\n", "FrontWingDetach=7",
     [](const std::string& path)
     {
         VehicleDamage damage;
         damage.frontWingDetach = -1.0f;
         ReadDamageFile(path.c_str(), damage);
         return static_cast<double>(damage.frontWingDetach);
     },
     -1.0},
    {"damage rules", "", "DefaultLimit=7",
     [](const std::string& path)
     {
         DamageRules rules;
         // The rules hold the limit squared: 7 is stored as 49 and the root below brings it back.
         // The starting 1 is its own square.
         rules.defaultLimitSq = 1.0f;
         ReadDamageRules(path.c_str(), rules);
         return std::sqrt(static_cast<double>(rules.defaultLimitSq));
     },
     1.0},
    {"gear ratios", "[FINAL_DRIVE]\nRatio=(12,41)\n", "Bevel=(7,40)",
     [](const std::string& path)
     {
         VehicleSetup setup;
         // The load leaves the bevel alone when the file gives none, so the -1 survives and marks
         // the pair as not read.
         setup.mGearTable.bevel.left = -1;
         setup.LoadGearFile(path.c_str());
         return static_cast<double>(setup.mGearTable.bevel.left);
     },
     -1.0},
    {"tyre", "[SLIPCURVE]\nName=\"Lat\"\nData:\n0 0.5 1 0.8\n\n[COMPOUND]\nName=\"A\"\nALL:\n", "Radius=7",
     [](const std::string& path)
     {
         TireBrand brand;
         brand.Load(path.c_str());
         // The head opens compound A, and ALL: makes the pair count for the rear left wheel looked
         // at here. Without a compound the result is -1 instead of a read through a null pointer.
         const TireCompound* compound = brand.GetCompound(0);
         return compound != nullptr ? compound->wheel[W_RL].radius : -1.0;
     },
     TireCompoundWheel{}.radius},
    {"head", "", "HeadMass=7",
     [](const std::string& path)
     {
         RigidBody head;
         head.Init("driver_head", 5.0, {0.025, 0.025, 0.025});
         HeadModel model;
         model.Load(&head, path.c_str(), {}, {});
         return head.mMass;
     },
     5.0},
};

// length must not be below head.size(): the subtraction is unsigned and would wrap to a huge
// count. With "//" and 511 the result is the two slashes and 509 x's.
std::string PaddedTo(const std::string& head, size_t length)
{
    return head + std::string(length - head.size(), 'x');
}

TEST(LongLineReaders, ALongLineIsReadWhole)
{
    // Cut into pieces of 511 bytes, the first line would have a second piece that starts with the
    // space and the pair, and the second line's pair would open the third piece at byte 1022. Read
    // whole, both pairs are still part of the comment.
    const struct
    {
        const char* name;
        std::string (*line)(const std::string& pair);
        bool read;
    } cases[] = {
        {"a comment's tail at byte 511", [](const std::string& pair) { return PaddedTo("//", 511) + " " + pair; },
         false},
        {"a comment's tail two rooms on", [](const std::string& pair) { return PaddedTo("//", 1021) + " " + pair; },
         false},
        {"a key past byte 511", [](const std::string& pair) { return PaddedTo("PAD=", 700) + " " + pair; }, true},
        {"a key after a long comment", [](const std::string& pair) { return PaddedTo("//", 900) + "\n" + pair; },
         true},
    };
    test::TempDir dir;
    for (const LongLineReader& reader : kLongLineReaders)
    {
        for (const auto& c : cases)
        {
            const std::string path = dir.Write("Car.DAT", reader.head + c.line(reader.pair) + "\n\n");
            EXPECT_EQ(c.read ? 7.0 : reader.unset, reader.read(path)) << reader.name << ": " << c.name;
        }
    }
}

} // namespace
} // namespace qorv
