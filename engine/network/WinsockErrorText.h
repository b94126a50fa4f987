// The transport's words for WinSock's error codes (platform/NetworkError.h maps the system's
// onto them): a sentence for the log, and the code's name, which some drops give as their reason.
#pragma once

// The log text of a code; -1 reads the calling thread's last network error. A code without a
// text of its own gives "WSAGetLastError() returned an unknown value.".
const char* WinsockErrorText(int code);
// The code's name, such as "WSAECONNRESET"; "" for a code without a text.
const char* WinsockErrorName(int code);
