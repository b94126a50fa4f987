// chicane_trackgen: makes the sample circuit and the sample car's scene. Builds the height tree
// of Eastmoor Park from its surface meshes and writes the cache file where the game reads it,
// the circuit's centre line beside this program's source, its track scene with the archive of
// its meshes, textures and centre line, its trackside camera file, and the sample car's scene
// with its box mesh, the driving school's lessons on the circuit and its driver-duel challenge.
//     chicane_trackgen <source folder>
#include "tools/trackgen/SampleCameras.h"
#include "tools/trackgen/SampleCircuit.h"
#include "tools/trackgen/SampleLesson.h"
#include "tools/trackgen/SampleScene.h"
#include "tools/trackgen/SampleSkies.h"

#include "app/track/HTree.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: chicane_trackgen <source folder>\n");
        return 2;
    }
    const std::string root = std::string(argv[1]) + "/";
    tools::SampleCircuit circuit;
    circuit.BuildTree();
    const std::string centreLine = root + tools::SampleCircuit::kCentreLineFile;
    std::ofstream out(centreLine, std::ios::binary);
    out << circuit.CentreLineText();
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "chicane_trackgen: could not write %s\n", centreLine.c_str());
        return 1;
    }
    const std::string cameras = root + "content/" + tools::kSampleCameraFile;
    std::ofstream cameraOut(cameras, std::ios::binary);
    cameraOut << tools::SampleCameraText(circuit.CentreLine());
    cameraOut.close();
    if (!cameraOut)
    {
        std::fprintf(stderr, "chicane_trackgen: could not write %s\n", cameras.c_str());
        return 1;
    }
    std::vector<tools::SampleFile> files = tools::MakeSampleTrackFiles(circuit);
    for (tools::SampleFile& file : tools::MakeSampleCarFiles())
        files.push_back(std::move(file));
    for (tools::SampleFile& file : tools::MakeSampleSkyFiles())
        files.push_back(std::move(file));
    for (tools::SampleFile& file : tools::MakeSampleAnimationFiles(circuit))
        files.push_back(std::move(file));
    // The lessons' and the duel's recordings are made through a folder of their own.
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "chicane_trackgen_lesson";
    std::filesystem::create_directories(work);
    for (tools::SampleFile& file : tools::MakeSampleLessonFiles(circuit, work.string()))
        files.push_back(std::move(file));
    for (tools::SampleFile& file : tools::MakeSampleDuelFiles(circuit, work.string()))
        files.push_back(std::move(file));
    std::filesystem::remove_all(work);
    for (const tools::SampleFile& file : files)
    {
        const std::string path = root + "content/" + file.path;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream fileOut(path, std::ios::binary);
        fileOut << file.bytes;
        fileOut.close();
        if (file.bytes.empty() || !fileOut)
        {
            std::fprintf(stderr, "chicane_trackgen: could not write %s\n", path.c_str());
            return 1;
        }
    }
    // The cache last: a game started in this folder finds it newer than the scene and archive
    // it was made from, and reads it instead of building again.
    const std::string cache = root + "content/" + tools::SampleCircuit::kCacheFile;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(cache).parent_path(), error);
    if (!qorv::gHTree.WriteCache(cache))
    {
        std::fprintf(stderr, "chicane_trackgen: could not write %s\n", cache.c_str());
        return 1;
    }
    std::printf("%s: %d triangles, lap %.1f m\n%s\n", cache.c_str(), qorv::gHTree.GetNumPolys(), circuit.Length(),
                centreLine.c_str());
    for (const tools::SampleFile& file : files)
        std::printf("%s\n", file.path.c_str());
    return 0;
}
