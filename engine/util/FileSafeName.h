// File-safe names: every character a Windows file name cannot hold, and the first letter of
// every component that is a reserved device name (its text before the first dot, "CON.txt"),
// becomes an escape "+~" plus two lower-case hex digits. Names already encoded encode to
// themselves. Every name a smart file opens passes through here.
#pragma once

#include <cstddef>

// Encodes name into out (outSize bytes with the terminator). The system folder an absolute
// name starts in (platform/SystemFolders.h) is copied as it stands. False, with out empty, on a
// null argument or when the encoded name does not fit: a shortened name would be a
// different file.
bool EncodeFileSafeName(const char* name, char* out, size_t outSize);

// Turns escapes back into their bytes (a decoded zero byte adds nothing). False, with out
// empty, on a null argument or when the decoded name does not fit.
bool DecodeFileSafeName(const char* encoded, char* out, size_t outSize);

// Whether text starts with CON, PRN, AUX, CLOCK$, COM1-9, LPT1-9 or NUL (any case) as a
// whole component: followed by ".", "/", ":", "\" or the end.
bool IsReservedDeviceName(const char* text);

// Letters, digits, bytes 0x80-0xFF and the punctuation a Windows name may hold, path
// separators and the drive colon included.
bool IsFileSafeChar(char c);

// Whether text starts with "+~" and two hexadecimal digits.
bool IsEncodedSequence(const char* text);

// Makes a player's text one file-name component: ".", "/" and "\" become "_" and the plus
// sign of every escape becomes "-", so the result never holds a separator, never is "." or
// ".." and never decodes to anything else.
void SanitizeFileName(char* text);
