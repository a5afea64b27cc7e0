#include "api_set_map_windows.h"

#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <cstring>

const ApiSetMap& process_api_set_map() {
    static const ApiSetMap map = [] {
        ApiSetMap parsed;
        // The PEB's ApiSetMap field, where every Windows 10 and later (and
        // Wine) keeps the schema mapped for the whole life of the process.
#ifdef _WIN64
        constexpr std::size_t API_SET_MAP_AT = 0x68;
#else
        constexpr std::size_t API_SET_MAP_AT = 0x38;
#endif
        using QueryProcess = LONG(NTAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
        auto query = reinterpret_cast<QueryProcess>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
        PROCESS_BASIC_INFORMATION basic{};
        if (!query || query(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic, nullptr) < 0)
            return parsed;
        auto* peb = reinterpret_cast<const unsigned char*>(basic.PebBaseAddress);
        const std::uint8_t* schema = peb ? *reinterpret_cast<const std::uint8_t* const*>(peb + API_SET_MAP_AT) : nullptr;
        if (!schema) return parsed;
        std::uint32_t size = 0;
        std::memcpy(&size, schema + 4, sizeof size);
        constexpr std::uint32_t MAX_SCHEMA_BYTES = 16u << 20;
        if (size >= 28 && size <= MAX_SCHEMA_BYTES) parse_api_set_schema(schema, size, &parsed);
        return parsed;
    }();
    return map;
}
