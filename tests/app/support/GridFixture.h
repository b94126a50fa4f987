// A vehicle list of small test cars in a fresh season folder, with the slots, the game
// database and the player file put back after each test.
#pragma once

#include "app/player/GameDatabase.h"
#include "app/player/SceneList.h"
#include "app/player/VehMan.h"
#include "app/support/RaceField.h"
#include "app/support/VehicleFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace test
{

struct TestCar
{
    std::string file;
    std::string number;
    std::string classes;
    std::string driver;
    int comparativeTime = 80;
    std::string make = "Aurel";
    std::string team = "Works";
};

class GridFixture : public VehicleFixture
{
protected:
    void SetUp() override
    {
        VehicleFixture::SetUp();
        mField = std::make_unique<RaceField>(1);
    }
    void TearDown() override
    {
        mField.reset();
        qorv::gVehMan.LoadVehicles(nullptr, 0);
        qorv::gSceneList.Clear();
        VehicleFixture::TearDown();
    }

    // Writes the cars and loads them as the vehicle list (sorted by number); returns the
    // vehicle files' paths in the order given.
    std::vector<std::string> LoadCars(const std::vector<TestCar>& cars)
    {
        std::vector<std::string> paths;
        for (const TestCar& car : cars)
            paths.push_back(WriteCar(car.file, "Number=" + car.number + "\nClasses=\"" + car.classes +
                                                   "\"\nDriver=\"" + car.driver + "\"\nComparativeTime=" +
                                                   std::to_string(car.comparativeTime) + "\nMake=\"" + car.make +
                                                   "\"\nTeam=\"" + car.team + "\"\n"));
        std::vector<const char*> texts;
        for (const std::string& path : paths)
            texts.push_back(path.c_str());
        qorv::gVehMan.LoadVehicles(texts.data(), static_cast<int32_t>(texts.size()));
        return paths;
    }
    // A top-level game-database node with children name = value.
    static void AddTable(const char* node, const std::vector<std::pair<std::string, std::string>>& children)
    {
        DataNode* parent = qorv::gGameDatabase.AddNode(node, nullptr, nullptr, nullptr);
        for (const auto& [name, value] : children)
            qorv::gGameDatabase.AddNode(name.c_str(), value.c_str(), nullptr, parent);
    }

    // A scene whose season-race entry holds body; it becomes the current scene.
    void AddTrack(const std::string& name, const std::string& body)
    {
        Write("Locations/" + name + "/" + name + ".gdb", name + "\n{\n" + body + "}\n");
        std::string path = Write("Locations/" + name + "/" + name + ".trk", "");
        qorv::gSceneList.AddScene(path.data());
        qorv::gSceneList.SetCurrent(qorv::gSceneList.NumScenes() - 1);
    }

    std::unique_ptr<RaceField> mField;
};

} // namespace test
