#pragma once

// One UTF-16 code unit. Windows' wchar_t is exactly that; the host build
// (Linux, where wchar_t has 32 bits) uses char16_t so that the portable code
// sees the same unit size in its tests.
#ifdef _WIN32
using WideChar = wchar_t;
#define WIDE_TEXT(s) L"" s
#else
using WideChar = char16_t;
#define WIDE_TEXT(s) u"" s
#endif
