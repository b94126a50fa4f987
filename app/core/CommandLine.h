// The program's command line as whole words. Every reader of switches ("trace=", "config=",
// "skipoptions", "+name" ...) asks here, so a switch is recognised only as a word of its own
// and never inside a name the player typed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class CommandLine
{
public:
    CommandLine() = default;
    // Splits one line at blanks and tabs outside double quotes; the quotes are dropped.
    explicit CommandLine(const char* text);
    // The words the process was started with, from argv[1] on; each is already whole.
    CommandLine(int argc, const char* const* argv);

    size_t Count() const { return mWords.size(); }
    // The word at index without its quotes; "" past the end.
    const std::string& Word(size_t index) const;
    // A text rather than a switch: a word that began with a double quote, or the word after
    // a switch that takes one ("+name", "+password", "+gamename", "+passenger", "+connect",
    // "+maxplayers"). Past the end: true.
    bool IsText(size_t index) const;

    // Index of the first switch equal to name, letters compared without regard to case;
    // -1 when there is none.
    int32_t Find(const char* name) const;
    // The rest of the first switch that begins with prefix (letters without regard to case),
    // such as "2" for "trace=" in "trace=2"; null when no switch does.
    const char* Value(const char* prefix) const;

    // The words no reader of the program asks for: every word that is no text and none of
    // "config=...", "trace=...", "altosc", "skipoptions", "noPlayer", "+gentelem",
    // "+dedicated", "+host" or the switches that take a text. In the order given.
    std::vector<std::string> UnknownWords() const;

    // The words joined by blanks, texts in double quotes: for trace lines.
    std::string Text() const;

private:
    struct Entry
    {
        std::string text;
        bool isText = false;
    };

    void Add(std::string text, bool quoted);

    std::vector<Entry> mWords;
};

} // namespace qorv
