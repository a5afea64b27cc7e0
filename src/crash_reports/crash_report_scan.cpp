#include "crash_report_scan.h"

#include <algorithm>
#include <utility>

#include "name_case.h"
#include "report_wer.h"

namespace {

using WideView = std::basic_string_view<WideChar>;

std::uint64_t order_ticks(const CrashReport& report) { return report.event_ticks; }
std::uint64_t order_ticks(const DamagedReport& report) { return report.folder_ticks; }

// Newer first; the folder's path settles a tie, so that the result never
// depends on the order the platform lists folders in.
template <typename Record>
bool newer_report(const Record& a, const Record& b) {
    if (order_ticks(a) != order_ticks(b)) return order_ticks(a) > order_ticks(b);
    return a.folder < b.folder;
}

// The newest `limit` records offered, in a heap whose top is the oldest kept.
template <typename Record>
struct NewestKept {
    std::size_t limit = 0;
    std::vector<Record> heap;
    std::size_t left_out = 0;

    bool would_keep(const Record& record) const {
        if (heap.size() < limit) return true;
        return limit > 0 && newer_report(record, heap.front());
    }
    void offer(Record&& record) {
        if (!would_keep(record)) {
            ++left_out;
            return;
        }
        if (heap.size() == limit) {
            std::pop_heap(heap.begin(), heap.end(), newer_report<Record>);
            heap.pop_back();
            ++left_out;
        }
        heap.push_back(std::move(record));
        std::push_heap(heap.begin(), heap.end(), newer_report<Record>);
    }
    std::vector<Record> newest_first() && {
        std::sort_heap(heap.begin(), heap.end(), newer_report<Record>);
        return std::move(heap);
    }
};

struct StoreScan {
    const CrashReportPort* port;
    const CrashReportQuery* query;
    ReportStore store;
    const WideText* folder;
    std::string bytes;  // one Report.wer at a time, its room kept for the next
    NewestKept<CrashReport> reports;
    NewestKept<DamagedReport> damaged;
};

bool damaged_folder_wanted(const WideText& name, const std::vector<WideText>& programs) {
    if (programs.empty()) return true;
    return std::any_of(programs.begin(), programs.end(),
                       [&name](const WideText& program) { return contains_any_case(name, program); });
}

void visit_report_folder(void* context, const StoreEntry& entry) {
    auto* scan = static_cast<StoreScan*>(context);
    WideText folder = *scan->folder + WideChar('\\') + entry.name;
    std::optional<ReportDamage> damage;
    CrashReport report;
    switch (scan->port->read_file(folder + WIDE_TEXT("\\Report.wer"), CRASH_REPORT_SIZE_CAP, &scan->bytes)) {
    case FileRead::ok: damage = parse_report_wer(scan->bytes, &report); break;
    case FileRead::missing: damage = ReportDamage::no_report_file; break;
    case FileRead::too_large: damage = ReportDamage::too_large; break;
    case FileRead::unreadable: damage = ReportDamage::unreadable; break;
    }
    if (damage) {
        if (!damaged_folder_wanted(entry.name, scan->query->programs)) return;
        scan->damaged.offer(DamagedReport{scan->store, std::move(folder), *damage, entry.write_ticks});
        return;
    }
    if (!report_of_programs(report, scan->query->programs)) return;
    report.store = scan->store;
    report.folder = std::move(folder);
    scan->reports.offer(std::move(report));
}

}  // namespace

bool report_of_programs(const CrashReport& report, const std::vector<WideText>& programs) {
    if (programs.empty()) return true;
    WideView path(report.program_path);
    std::size_t slash = path.find_last_of(WIDE_TEXT("\\/"));
    WideView path_name = slash == WideView::npos ? path : path.substr(slash + 1);
    return std::any_of(programs.begin(), programs.end(), [&](const WideText& program) {
        return same_name_any_case(report.program, program) || same_name_any_case(path_name, program);
    });
}

CrashReportList gather_crash_reports(const CrashReportPort& port, const CrashReportQuery& query) {
    CrashReportList list;
    StoreScan scan{&port, &query, ReportStore::machine_archive, nullptr, {}, {}, {}};
    scan.reports.limit = query.limit;
    scan.damaged.limit = query.limit;
    for (ReportStore store : REPORT_STORES) {
        StoreListing listing;
        listing.store = store;
        WideText data = port.data_folder(is_user_store(store));
        if (!data.empty()) {
            listing.folder = store_folder_path(data, store);
            scan.store = store;
            scan.folder = &listing.folder;
            listing.listed = port.list_subfolders(listing.folder, visit_report_folder, &scan);
        }
        list.stores.push_back(std::move(listing));
    }
    list.more_reports = scan.reports.left_out;
    list.more_damaged = scan.damaged.left_out;
    list.reports = std::move(scan.reports).newest_first();
    list.damaged = std::move(scan.damaged).newest_first();
    return list;
}
