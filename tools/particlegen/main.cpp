// Writes the sample content's particle textures under <root>/content (root: the first
// argument, else the current folder).
#include "tools/particlegen/SampleParticles.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const char* root = argc > 1 ? argv[1] : ".";
    if (!particlegen::WriteSampleParticles(root))
    {
        std::fprintf(stderr, "particlegen: the particle textures could not be written under %s/content\n", root);
        return 1;
    }
    return 0;
}
