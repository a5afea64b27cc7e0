/*
 * Converts the process section to JSON. Each process carries its path, PID, bitness, reading state
 * and modules, and each module carries its file line, outside flag and folder copy. The unmatched
 * patterns follow as their own array. Wide text is converted with wide_to_utf8 and system messages
 * with code_page_to_utf8.
 */
#include "process_info_json.h"

#include "../../text/utf8.h"
#include "../file_line/file_line_json.h"

namespace {

const char* process_reading_name(ProcessReading reading) {
    switch (reading) {
        case ProcessReading::read: return "read";
        case ProcessReading::not_opened: return "not_opened";
        case ProcessReading::other_bitness: return "other_bitness";
    }
    // Reached only for a value outside the enumerators handled above.
    return "";
}

Json process_module_json(const ProcessModule& module) {
    Json json = file_line_json(module.line);
    json["outside"] = module.outside;
    json["folder_copy"] = module.folder_copy ? file_line_json(*module.folder_copy) : Json(nullptr);
    return json;
}

Json process_json(const ProcessRecord& process) {
    Json modules = Json::array();
    for (const ProcessModule& module : process.modules) modules.push_back(process_module_json(module));
    // "reason" carries text only for a process that could not be opened; otherwise it is null.
    return {{"path", wide_to_utf8(process.image_path)},
            {"pid", process.pid},
            {"bits", process.is_32_bit ? 32 : 64},
            {"reading", process_reading_name(process.reading)},
            {"reason", process.reading == ProcessReading::not_opened ? Json(code_page_to_utf8(process.reason))
                                                                     : Json(nullptr)},
            {"modules", std::move(modules)}};
}

}  // namespace

Json process_info_json(const ProcessInfoReport& report) {
    Json processes = Json::array();
    for (const ProcessRecord& process : report.processes) processes.push_back(process_json(process));
    Json unmatched = Json::array();
    for (const WideText& pattern : report.unmatched_patterns) unmatched.push_back(wide_to_utf8(pattern));
    // "error" is null for a listed report and carries the system's text otherwise.
    return {{"reads_32_bit_only", report.reads_32_bit_only},
            {"error", report.listed ? Json(nullptr) : Json(code_page_to_utf8(report.list_error))},
            {"processes", std::move(processes)},
            {"unmatched", std::move(unmatched)}};
}
