#pragma once

// Whether a byte starts a two-byte character in the system's code page
// (always false in single-byte code pages). A null predicate means a
// single-byte code page. Text rules that look for "\", "?" or "[" take it, so
// that the trail byte of a double-byte character (0x5C, 0x5B, ... in code
// pages 932, 936, 949 and 950) is never taken for one.
using LeadBytePredicate = bool (*)(unsigned char byte);

// The system code page's lead bytes (Windows layer).
bool is_system_lead_byte(unsigned char byte);
