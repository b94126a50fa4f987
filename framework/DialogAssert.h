// Reports of broken preconditions: the text goes to the log-sink stack, then a Yes/No
// box asks whether to ignore it. Yes carries on after the check; No ends the program.
#pragma once

#include <sstream>
#include <string>

namespace qorv
{

// Exit status of a program ended by answering No.
constexpr int kAssertExitStatus = 3;

// A Yes/No warning box, No the default; false only when the user chose No
// (a box that could not be shown counts as Yes).
bool ShowYesNoWarning(const std::string& caption, const std::string& text);

// Reports message under caption; returns only when the user chose to continue.
void ReportFailure(const char* caption, const std::string& message);

} // namespace qorv

// The message is the condition's source text, as written at the check.
#define DIALOG_ASSERT(condition) ((condition) ? (void)0 : ::qorv::ReportFailure("Assert", #condition))

// The message is built from stream pieces: DIALOG_ASSERT_TEXT(i < n, "Bad index: " << i).
#define DIALOG_ASSERT_TEXT(condition, pieces)                                                                  \
    do                                                                                                         \
    {                                                                                                          \
        if (!(condition))                                                                                      \
        {                                                                                                      \
            std::ostringstream dialogText_;                                                                    \
            dialogText_ << pieces;                                                                             \
            ::qorv::ReportFailure("Assert", dialogText_.str());                                                \
        }                                                                                                      \
    } while (0)

// For paths that must not be reached: DIALOG_BREAK("Invalid FlagMarshal index: " << index).
#define DIALOG_BREAK(pieces)                                                                                   \
    do                                                                                                         \
    {                                                                                                          \
        std::ostringstream dialogText_;                                                                        \
        dialogText_ << pieces;                                                                                 \
        ::qorv::ReportFailure("Break", dialogText_.str());                                                     \
    } while (0)
