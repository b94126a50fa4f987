// Fuzz target for a car's graphics generation file (".CAS", a car mod's own file): any text, as
// the file a car names, is planned for its archives and search paths, expanded into the car's
// scene file for a slot and for the showroom's set file, and that scene's tyre meshes are read
// for the pit crew: no more folders and archives than the crew's scene keeps, and every mesh
// name an ".HVX" of its bounded length.
//
// The car (its ".car" and the files it names, empty but for the generation file) lies in a
// temporary folder of its own. The app tests include this file and run it over
// tests/fuzz/seeds/cargeneration and fixed mutations of those seeds; a libFuzzer build links it
// alone with -fsanitize=fuzzer.
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/race/PitAction.h"
#include "app/render/VehSceneGen.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

void WriteCarGenerationFile(const std::string& path, const void* bytes, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    std::fwrite(bytes, 1, size, file);
    std::fclose(file);
}

// The car's folder, made once with the files the ".car" names and removed when the process
// ends (the name is never freed, so the exit handler can still read it).
const std::string& CarGenerationFolder()
{
    static const std::string& sFolder = *new std::string([]
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/cargenfuzz.XXXXXX";
        const char* made = mkdtemp(pattern.data());
        std::string folder = made != nullptr ? made : "";
        if (folder.empty())
            return folder;
        std::atexit([] { std::filesystem::remove_all(CarGenerationFolder()); });
        const std::string car = "Number=7\nTeam=\"Fuzz\"\nHDVehicle=\"CAR.HDC\"\nHeadPhysics=\"CAR.HED\"\n"
                                "Graphics=\"CAR.CAS\"\nGenString=\"AB3\"\nRimType=\"RIM5\"\nTyreType=\"SLICK\"\n"
                                "Sounds=\"CAR.AUD\"\n";
        WriteCarGenerationFile(folder + "/CAR.car", car.data(), car.size());
        for (const char* name : {"/CAR.HDC", "/CAR.HED", "/CAR.AUD", "/CAR.CAS"})
            WriteCarGenerationFile(folder + name, "", 0);
        const std::string set = "// the showroom\nSEARCHPATH=SHOWROOM\nMASFILE=SHOWROOM.QVF\n";
        WriteCarGenerationFile(folder + "/SPIN.SET", set.data(), set.size());
        return folder;
    }());
    return sFolder;
}

void CheckCarGenerationScene(const std::string& scene)
{
    std::vector<qorv::TireMesh> tires[4];
    std::vector<std::string> folders;
    std::vector<std::string> archives;
    if (!qorv::PitAction::ReadTireMeshes(scene.c_str(), 2, tires, &folders, &archives))
        std::abort();
    if (folders.size() > 9 || archives.size() > 10)
        std::abort();
    // A name is cut to 64 characters and ends up naming an HVX file.
    for (const std::vector<qorv::TireMesh>& wheel : tires)
        for (const qorv::TireMesh& mesh : wheel)
        {
            std::string upper = mesh.mName;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (upper.size() > 64 + 4 || upper.find(".HVX") == std::string::npos)
                std::abort();
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qorv;
    const std::string& folder = CarGenerationFolder();
    if (folder.empty() || size > (1u << 20))
        return 0;
    WriteCarGenerationFile(folder + "/CAR.CAS", data, size);
    const std::string carPath = folder + "\\CAR.car";
    const char* paths[] = {carPath.c_str()};
    if (gVehMan.NumVehicles() != 1 || std::string(gVehMan.GetVehicle(0)->mFilePath.c_str()) != carPath)
        if (gVehMan.LoadVehicles(paths, 1) != 1)
            std::abort();
    const VehData& car = *gVehMan.GetVehicle(0);

    const VehArchiveProbe plan = PlanVehicleArchiveProbe(car, "GOLD", {}, "_007");
    if (!plan.generationFileOpened)
        std::abort();
    const std::string scene = folder + "/CAR.SCN";
    for (const char* set : {static_cast<const char*>(nullptr), "SPIN.SET"})
    {
        const std::string setPath = set != nullptr ? folder + "/" + set : std::string();
        if (!GenerateVehicleSceneFile(scene, 0, 7, set != nullptr ? setPath.c_str() : nullptr))
            std::abort();
        CheckCarGenerationScene(scene);
    }
    return 0;
}
