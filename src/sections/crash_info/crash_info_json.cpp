/*
 * Turns the crash section's record into JSON: one object per crash, plus lists of programs,
 * damaged reports and stores. It takes the record by pointer and empties each crash's
 * loaded-module list once it is copied into the JSON. Facts the report did not give, such as empty
 * texts or absent codes and offsets, become null.
 */
#include "crash_info_json.h"

#include "../../crash_reports/exception_names.h"
#include "../../text/utf8.h"
#include "../file_line/file_line_json.h"

namespace {

// A fact the report did not give is null.
Json crash_text_json(const WideText& text) { return text.empty() ? Json(nullptr) : Json(wide_to_utf8(text)); }

Json crash_report_json(CrashEntry& entry) {
    CrashReport& r = entry.report;
    // The code's known name gives both exception_symbol and exception_name; an unknown code or
    // none leaves both null.
    const ExceptionName* name = r.exception_code ? exception_name(*r.exception_code) : nullptr;
    Json modules = Json::array();
    for (const WideText& path : r.loaded_modules) modules.push_back(wide_to_utf8(path));
    // Swapping with an empty vector releases the list's memory, not just its contents, once the
    // paths are in the JSON.
    std::vector<WideText>().swap(r.loaded_modules);
    // Null for a report with no faulting module, so fault_file_found_by is null too.
    const char* source = fault_file_source_name(entry.source);
    return {{"time", utc_iso_text(r.time_utc)},
            {"event_time", r.event_ticks},
            {"event_type", wide_to_utf8(r.event_type)},
            {"event_name", crash_text_json(r.friendly_event_name)},
            {"program", crash_text_json(r.program)},
            {"program_version", crash_text_json(r.program_version)},
            {"program_path", crash_text_json(r.program_path)},
            {"program_title", crash_text_json(r.program_title)},
            {"fault_module", crash_text_json(r.fault_module)},
            {"fault_module_version", crash_text_json(r.fault_module_version)},
            {"offset", r.exception_offset ? Json(crash_offset_text(*r.exception_offset)) : Json(nullptr)},
            {"exception_code", r.exception_code ? Json(crash_code_text(*r.exception_code)) : Json(nullptr)},
            {"exception_symbol", name ? Json(name->symbol) : Json(nullptr)},
            {"exception_name", name ? Json(name->description) : Json(nullptr)},
            {"exception_type", crash_text_json(r.exception_type)},
            {"report_id", crash_text_json(r.report_id)},
            {"store", report_store_name(r.store)},
            {"folder", wide_to_utf8(r.folder)},
            {"loaded_modules", std::move(modules)},
            {"loaded_modules_left_out", r.loaded_modules_left_out},
            {"fault_file_found_by", source ? Json(source) : Json(nullptr)},
            {"fault_file", entry.fault_file ? file_line_json(*entry.fault_file) : Json(nullptr)}};
}

}  // namespace

Json crash_info_json(CrashInfoReport* taken) {
    // Works on the caller's record in place: its crashes lose their loaded-module lists.
    CrashInfoReport& report = *taken;
    Json programs = Json::array();
    for (const WideText& program : report.programs) programs.push_back(wide_to_utf8(program));
    Json crashes = Json::array();
    for (CrashEntry& entry : report.crashes) crashes.push_back(crash_report_json(entry));
    // Each damaged report gives both the damage's JSON name and its readable reason.
    Json damaged = Json::array();
    for (const DamagedReport& d : report.damaged)
        damaged.push_back({{"folder", wide_to_utf8(d.folder)},
                           {"store", report_store_name(d.store)},
                           {"damage", damage_name(d.damage)},
                           {"reason", damage_text(d.damage)}});
    // folder is null when the store gave none.
    Json stores = Json::array();
    for (const StoreListing& s : report.stores)
        stores.push_back({{"store", report_store_name(s.store)},
                          {"folder", crash_text_json(s.folder)},
                          {"listed", s.listed}});
    // more_reports and more_damaged are the counts the limit left out.
    return {{"programs", std::move(programs)},    {"reports", std::move(crashes)},
            {"more_reports", report.more_crashes}, {"damaged", std::move(damaged)},
            {"more_damaged", report.more_damaged}, {"stores", std::move(stores)}};
}
