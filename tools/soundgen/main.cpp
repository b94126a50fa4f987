// Writes the sample content's sounds under <root>/content (root: the first argument, else the
// current folder).
#include "tools/soundgen/SampleSounds.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const char* root = argc > 1 ? argv[1] : ".";
    if (!soundgen::WriteSampleSounds(root))
    {
        std::fprintf(stderr, "soundgen: a sound file could not be written under %s/content\n", root);
        return 1;
    }
    return 0;
}
