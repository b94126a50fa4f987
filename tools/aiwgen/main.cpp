// chicane_aiwgen: writes the sample circuit's AI file from the centre line the track generator
// wrote, so that the waypoints lie on its ground.
//     chicane_aiwgen <source folder>
#include "tools/aiwgen/SampleAIW.h"
#include "tools/trackgen/SampleCircuit.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: chicane_aiwgen <source folder>\n");
        return 2;
    }
    const std::string root = std::string(argv[1]) + "/";
    const std::string centreLine = root + tools::SampleCircuit::kCentreLineFile;
    std::ifstream in(centreLine, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tools::SampleAIW aiw;
    if (!aiw.ReadCentreLine(text))
    {
        std::fprintf(stderr, "chicane_aiwgen: could not read %s\n", centreLine.c_str());
        return 1;
    }
    const std::string file = root + tools::SampleAIW::kAIWFile;
    std::ofstream out(file, std::ios::binary);
    out << aiw.Write();
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "chicane_aiwgen: could not write %s\n", file.c_str());
        return 1;
    }
    std::printf("%s\n", file.c_str());
    return 0;
}
