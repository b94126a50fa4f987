// Writes the sample content's movies under <root>/content (root: the first argument, else the
// current folder): "MovieFiles/PreRace.bik" and the menus' intro movies "UIData/Movies/Intro1.bik"
// and "Intro2.bik", the sample circuit's "UIData/Movies/2006_Eastmoor.bik", the car page's
// "TeamMain.bik" and the menus' background "TeamBackground.bik", a second each.
#include "tools/moviegen/SampleMovie.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{

bool Write(const std::filesystem::path& path, int32_t frames,
           const moviegen::SampleMovieLook& look = moviegen::kNumberedMovie)
{
    std::error_code made;
    std::filesystem::create_directories(path.parent_path(), made);
    std::string error;
    if (moviegen::WriteSampleMovie(path.string(), &error, frames, look))
        return true;
    std::fprintf(stderr, "moviegen: %s\n", error.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path content = std::filesystem::path(argc > 1 ? argv[1] : ".") / "content";
    const bool written = Write(content / "MovieFiles" / "PreRace.bik", moviegen::kSampleMovieFrames) &&
                         Write(content / "UIData" / "Movies" / "Intro1.bik", moviegen::kSampleMovieRate) &&
                         Write(content / "UIData" / "Movies" / "Intro2.bik", moviegen::kSampleMovieRate) &&
                         Write(content / "UIData" / "Movies" / "2006_Eastmoor.bik", moviegen::kSampleMovieRate) &&
                         Write(content / "UIData" / "Movies" / "TeamMain.bik", moviegen::kSampleMovieRate) &&
                         Write(content / "UIData" / "Movies" / "TeamBackground.bik", moviegen::kSampleMovieRate,
                               moviegen::kBackgroundMovie);
    return written ? 0 : 1;
}
