#pragma once

#include <cstdint>

#include "../../json/json_value.h"
#include "cpuid_dump.h"

// The CPUID records (size in bytes, as collect_cpuid gives it), in order.
Json cpuid_json(const CpuidRecord* records, std::int32_t size);
