#pragma once

// Lead bytes of code page 932 (Shift-JIS), for the rules that go by
// characters in double-byte code pages.
inline bool shift_jis_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
