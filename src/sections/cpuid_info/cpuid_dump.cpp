/*
 * Collects CPUID answers into a malloc'ed record array and turns them back into report text.
 * collect_cpuid asks the processor twice. The first pass counts the standard, extended and
 * 0x80860000 leaves to size the array. The second fills it through RecordSink, which stops at that
 * count. cpuid_dump_text prints one line per record and joins the name-text leaves into one line.
 * report_cpuid_section ties both to the report output and frees the array.
 */
#include "cpuid_dump.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../../report/report_output.h"
#include "../../support/owned.h"

namespace {

constexpr std::uint32_t EXTENDED_BASE = 0x80000000u;
constexpr std::uint32_t TRANSMETA_BASE = 0x80860000u;

// A range exists when its first leaf answers with a highest leaf in the same 64K block, e.g.
// 0x80000008 for base 0x80000000.
bool range_present(std::uint32_t highest, std::uint32_t base) { return (highest & 0xFFFF0000u) == base; }

// Fills records up to the counted number and drops what does not fit.
struct RecordSink {
    CpuidRecord* records;
    std::int64_t room;
    std::int64_t used = 0;
    const ProcessorPort& cpu;

    // Once room is used up, further leaves are not even asked, so a processor that now reports
    // more leaves cannot write past the array.
    void ask(std::uint32_t leaf) {
        if (used >= room) return;
        CpuidRegisters r;
        cpu.cpuid_query(leaf, &r);
        records[used++] = CpuidRecord{leaf, r.eax, r.ebx, r.ecx, r.edx};
    }
    bool full() const { return used >= room; }
};

void ask_range(RecordSink& sink, std::uint32_t base) {
    CpuidRegisters head;
    sink.cpu.cpuid_query(base, &head);
    if (!range_present(head.eax, base)) return;
    // Stops after the range's highest leaf or when the array is full, whichever comes first; the
    // base itself is asked again as the first record.
    for (std::uint32_t leaf = base; !sink.full(); ++leaf) {
        sink.ask(leaf);
        if (leaf == head.eax) break;
    }
}

void put_word(char* at, std::uint32_t word) {
    // Low byte first, as the processor packs text into registers.
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((word >> (8 * i)) & 0xFF);
}

void put_registers(char* at, const CpuidRecord& r) {
    put_word(at, r.eax);
    put_word(at + 4, r.ebx);
    put_word(at + 8, r.ecx);
    put_word(at + 12, r.edx);
}

}  // namespace

void collect_cpuid(const ProcessorPort& cpu, CpuidRecord** records, std::int32_t* size) {
    if (!records || !size) return;
    *records = nullptr;
    *size = 0;
    if (!cpu.is_cpuid_available()) return;

    CpuidRegisters r;
    cpu.cpuid_query(0, &r);
    std::uint32_t standard = r.eax & 0xFF;
    // Standard leaves 0 through the highest; e.g. highest 0x0D gives 14 records.
    std::int64_t n = standard + 1;
    if (standard >= 2) {
        cpu.cpuid_query(2, &r);
        std::uint32_t rounds = r.eax & 0xFF;
        // Leaf 2 says in AL how many times it must be asked; each extra answer takes a record,
        // e.g. 3 rounds add 2.
        if (rounds != 0) n += rounds - 1;
    }
    cpu.cpuid_query(EXTENDED_BASE, &r);
    if (range_present(r.eax, EXTENDED_BASE)) n += (r.eax & 0xFFFF) + 1;
    cpu.cpuid_query(TRANSMETA_BASE, &r);
    if (range_present(r.eax, TRANSMETA_BASE)) n += (r.eax & 0xFFFF) + 1;

    *size = static_cast<std::int32_t>(n * sizeof(CpuidRecord));
    auto* array = static_cast<CpuidRecord*>(std::malloc(static_cast<std::size_t>(*size)));
    if (!array) return;
    *records = array;

    RecordSink sink{array, n, 0, cpu};
    // Asked again because the fill loop follows the fresh answer, yet never past the n counted
    // above.
    cpu.cpuid_query(0, &r);
    standard = r.eax & 0xFF;
    for (std::uint32_t leaf = 0; leaf <= standard && !sink.full(); ++leaf) {
        sink.ask(leaf);
        if (leaf != 2) continue;
        // The answer just stored is leaf 2's first round; its AL gives the round count for the
        // repeats.
        std::uint32_t rounds = array[sink.used - 1].eax & 0xFF;
        for (std::uint32_t i = 1; i < rounds; ++i) sink.ask(2);
    }
    ask_range(sink, EXTENDED_BASE);
    ask_range(sink, TRANSMETA_BASE);
    // A processor that answered fewer leaves the second time leaves the
    // tail unused: the size covers only the records really filled.
    *size = static_cast<std::int32_t>(sink.used * static_cast<std::int64_t>(sizeof(CpuidRecord)));
}

std::string cpuid_dump_text(const CpuidRecord* records, std::int32_t size) {
    std::int32_t count = size / static_cast<std::int32_t>(sizeof(CpuidRecord));
    std::string dump;
    if (!records || count <= 0) return dump;
    // Holds the brand text across leaves: the three 0x8000000x leaves fill 48 bytes and the four
    // 0x8086xxxx leaves 64, and the last leaf places the terminator.
    char text[65] = {};
    char line[64];
    for (std::int32_t i = 0; i < count; ++i) {
        const CpuidRecord& r = records[i];
        switch (r.leaf) {
            case 0:
            case EXTENDED_BASE:
            case TRANSMETA_BASE: {
                char vendor[13];
                // Vendor text order is EBX, EDX, ECX.
                put_word(vendor, r.ebx);
                put_word(vendor + 4, r.edx);
                put_word(vendor + 8, r.ecx);
                vendor[12] = '\0';
                std::snprintf(line, sizeof line, "%08X : %08X [", static_cast<unsigned>(r.leaf),
                              static_cast<unsigned>(r.eax));
                // The vendor text stops at a zero byte, as "%s" would.
                dump += line + std::string(vendor) + "]\n";
                break;
            }
            case 0x80000002u: put_registers(text, r); break;
            case 0x80000003u: put_registers(text + 16, r); break;
            case 0x80000004u:
                put_registers(text + 32, r);
                text[48] = '\0';
                dump += std::string(text) + "\n";
                break;
            case 0x80860003u: put_registers(text, r); break;
            case 0x80860004u: put_registers(text + 16, r); break;
            case 0x80860005u: put_registers(text + 32, r); break;
            case 0x80860006u:
                put_registers(text + 48, r);
                text[64] = '\0';
                dump += std::string(text) + "\n";
                break;
            default:
                std::snprintf(line, sizeof line, "%08X : %08x %08x %08x %08x\n", static_cast<unsigned>(r.leaf),
                              static_cast<unsigned>(r.eax), static_cast<unsigned>(r.ebx), static_cast<unsigned>(r.ecx),
                              static_cast<unsigned>(r.edx));
                dump += line;
                break;
        }
    }
    return dump;
}

void print_cpuid(const CpuidRecord* records, std::int32_t size) {
    report_print("%s", cpuid_dump_text(records, size).c_str());
}

void report_cpuid_section(const ProcessorPort& cpu, std::vector<CpuidRecord>* kept) {
    report_print("CPUID info\n\n");
    CpuidRecord* records = nullptr;
    std::int32_t size = 0;
    collect_cpuid(cpu, &records, &size);
    MallocPtr<CpuidRecord> owned(records);
    if (!owned) return;
    print_cpuid(owned.get(), size);
    // Copies only whole records, the same count the dump printed.
    if (kept) kept->assign(owned.get(), owned.get() + size / static_cast<std::int32_t>(sizeof(CpuidRecord)));
    report_print("\n");
}
