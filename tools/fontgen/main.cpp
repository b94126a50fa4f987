// Writes the sample content's bitmap font, the frame-rate face, the TV fonts, the TV page
// backgrounds, the driving-aid pictures, the menus' asset archive, the menu art, the sample
// circuit's maps, the team theme banners, the pictures that follow the chosen car and circuit, the results pictures and the credits under
// <root>/content (root: the first argument, else the current folder).
#include "tools/fontgen/CarPageArt.h"
#include "tools/fontgen/CreditsContent.h"
#include "tools/fontgen/DrivingAidImages.h"
#include "tools/fontgen/FrameRateFont.h"
#include "tools/fontgen/MenuArt.h"
#include "tools/fontgen/ResultPictures.h"
#include "tools/fontgen/SampleFont.h"
#include "tools/fontgen/SelectionPictures.h"
#include "tools/fontgen/ToolTipContent.h"
#include "tools/fontgen/TrackMapContent.h"
#include "tools/fontgen/TvContent.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const char* root = argc > 1 ? argv[1] : ".";
    if (!fontgen::WriteSampleFont(root) || !fontgen::WriteFrameRateFont(root) ||
        !fontgen::WriteTvContent(root) || !fontgen::WriteDrivingAidImages(root) ||
        !fontgen::WriteToolTipContent(root) || !fontgen::WriteMenuArt(root) ||
        !fontgen::WriteTrackMapContent(root) || !fontgen::WriteCarPageArt(root) ||
        !fontgen::WriteSelectionPictures(root) ||
        !fontgen::WriteResultPictures(root) || !fontgen::WriteCredits(root))
    {
        std::fprintf(stderr, "fontgen: the fonts could not be written under %s/content\n", root);
        return 1;
    }
    return 0;
}
