// Vehicle files with their data files in a fresh season folder.
#pragma once

#include "app/support/DataFolderFixture.h"

#include <string>

namespace test
{

class VehicleFixture : public DataFolderFixture
{
protected:
    // The data-file lines every test car carries; the files they name lie in the team folder.
    static constexpr const char* kDataLines = "HDVehicle=\"Car.HDC\"\nHeadPhysics=\"Car.HED\"\n"
                                              "Graphics=\"Car.CAS\"\nSounds=\"Car.AUD\"\n";

    // Writes Teams/Maker/Team/<name> with body and the data files kDataLines names; returns
    // the vehicle file's path.
    std::string WriteCar(const std::string& name, const std::string& body)
    {
        for (const char* data : {"Car.HED", "Car.CAS", "Car.AUD"})
            Write(std::string("Teams/Maker/Team/") + data, "// data\n");
        // A definition the loader takes: a car has a mass and inertias above 0.
        Write("Teams/Maker/Team/Car.HDC", "// data\n[GENERAL]\nMass=1000.0\nInertia=(1000,1100,300)\n");
        return Write("Teams/Maker/Team/" + name, std::string(kDataLines) + body);
    }
    std::string TeamFolder() const { return Season() + "Teams\\Maker\\Team\\"; }
};

} // namespace test
