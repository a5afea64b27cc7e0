#include "cpuid_info_json.h"

Json cpuid_json(const CpuidRecord* records, std::int32_t size) {
    Json list = Json::array();
    std::int32_t count = size / static_cast<std::int32_t>(sizeof(CpuidRecord));
    for (std::int32_t i = 0; records && i < count; ++i) {
        const CpuidRecord& r = records[i];
        // Every leaf is asked with the leaf number in ECX as well.
        list.push_back({{"leaf", r.leaf}, {"subleaf", r.leaf}, {"eax", r.eax}, {"ebx", r.ebx}, {"ecx", r.ecx},
                        {"edx", r.edx}});
    }
    return list;
}
