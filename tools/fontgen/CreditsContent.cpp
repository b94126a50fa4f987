/*
 * Keeps the credits as one constant text, gives it out in plain form and writes it enciphered into
 * the content folder. CreditsText and the file draw on the same constant, so an edit there reaches
 * both. Writing needs the cipher set up before the file is opened and kept until the file object
 * is gone.
 */
#include "tools/fontgen/CreditsContent.h"

#include "engine/util/BlowFishFile.h"

#include <cstdint>
#include <filesystem>

namespace fontgen
{

namespace
{

// Adjacent literals join into one string, so each line needs its own \n. The view points at static
// storage and stays valid for the whole run.
constexpr std::string_view kCredits = "<HEADER>\n"
                                      "CHICANE\n"
                                      "A touring-car racing simulation for Linux\n"
                                      "\n"
                                      "<HEADER2>\n"
                                      "The simulation\n"
                                      "Vehicle dynamics and tyres\n"
                                      "Track surfaces and the AI drivers\n"
                                      "Race control, sessions and the championship\n"
                                      "\n"
                                      "<HEADER2>\n"
                                      "The presentation\n"
                                      "Graphics on OpenGL 3.3\n"
                                      "Sound on OpenAL Soft\n"
                                      "Movies through FFmpeg\n"
                                      "Cameras, HUD and TV graphics\n"
                                      "\n"
                                      "<HEADER2>\n"
                                      "The game\n"
                                      "Menus and the player profiles\n"
                                      "Replays, time trials and the driver duel\n"
                                      "The driving school\n"
                                      "Multiplayer and the online lobby\n"
                                      "\n"
                                      "<HEADER2>\n"
                                      "Built with\n"
                                      "SDL2, libepoxy, OpenAL Soft, FFmpeg and zlib\n"
                                      "GoogleTest and Google Benchmark\n"
                                      "\n"
                                      "<HEADER>\n"
                                      "Thank you for playing\n";

} // namespace

std::string_view CreditsText()
{
    return kCredits;
}

bool WriteCredits(const std::string& root)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(root) / "content" / "UIData";
    // With an error_code given, a failure here does not throw, and a folder that already exists is
    // no error. The result rests on the open, write and close below.
    std::filesystem::create_directories(folder, error);
    BlowFishFile::CreateCipher();
    bool written = false;
    {
        // The inner scope destroys the file object before DestroyCipher runs.
        BlowFishFile file;
        if (file.WriteOpen((folder / "credits.dok").string().c_str(), 0, SFMODE_ASCII, true, true))
        {
            // The size leaves out the literal's closing zero, so none is written to the file.
            const int32_t size = static_cast<int32_t>(kCredits.size());
            written = file.Write(kCredits.data(), size) == size;
            // Close stands first in the condition so that it runs even after a short write; a
            // failed close also makes the result false.
            written = file.Close() && written;
        }
    }
    BlowFishFile::DestroyCipher();
    return written;
}

} // namespace fontgen
