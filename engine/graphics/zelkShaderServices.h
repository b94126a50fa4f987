// What the graphics device's shaders need of the engine: the definition files through the
// text parser, the file locator and the archives, and the scene and view values of the shader
// constants. Installed on the device when the engine makes it.
#pragma once

#include "engine/device/zelkShaderDefinitions.h"

class zelkGraphicsDevice;
class zelkTextParser;

// A text parser as the definition reader reads it.
class zelkTextParserLines : public zelkKeywordLines
{
public:
    explicit zelkTextParserLines(zelkTextParser& parser) : mParser(parser) {}

    int32_t ReadLine() override;
    int32_t GetWords(const char* keyword, size_t size, char* const* words, int32_t count) override;
    int32_t GetText(const char* keyword, char* text, size_t size) override;
    int32_t GetNumberAndWords(const char* keyword, int32_t* number, size_t size, char* const* words,
                              int32_t count) override;
    int32_t GetNumber(const char* keyword, int32_t* number) override;

private:
    zelkTextParser& mParser;
};

// Runs the device's LoadShaderDefinitions over the bytes of a definition file.
int32_t ZelkParseShaderDefinitions(zelkGraphicsDevice& device, const char* bytes, int32_t count);

// The engine's files for the shader start-up, the omni-light count of the pass ranges and the
// scene and view readers of the constants.
void ZelkInstallShaderServices(zelkGraphicsDevice& device);
