/*
 * Builds the JSON item for one [dependencies] entry from its import closure and the file lines
 * gathered for it. Empty UTF-8 texts become null, and machines are written by name. Each missing
 * import carries the common members plus only those its kind uses.
 */
#include "dependency_info_json.h"

#include "../../modules/module_names.h"
#include "../../modules/pe_layout.h"
#include "../../text/utf8.h"
#include "dependency_info_words.h"

namespace {

Json text_or_null_utf8(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

Json passed_over_json(const std::vector<PassedOver>& files) {
    Json list = Json::array();
    for (const PassedOver& file : files)
        list.push_back({{"path", file.path}, {"machine", file.machine ? Json(machine_name(file.machine)) : Json(nullptr)}});
    return list;
}

Json dependency_module_json(const ResolvedModule& module, const FileLine& line) {
    return {{"name", module.name},
            {"api_set", text_or_null_utf8(module.api_set)},
            {"found_by", found_by_name(module.found_by)},
            {"delay", module.delay},
            {"imported_by", file_name_of(module.first_importer)},
            {"passed_over", passed_over_json(module.passed_over)},
            {"file", file_line_json(line)}};
}

Json missing_import_json(const MissingImport& missing) {
    Json json = {{"kind", missing_kind_key(missing.kind)},
                 {"dll", text_or_null_utf8(missing.dll)},
                 {"function", nullptr},
                 {"ordinal", nullptr},
                 {"imported_by", file_name_of(missing.importer)},
                 {"through", text_or_null_utf8(missing.forwarded_from)},
                 {"delay", missing.delay}};
    // Function and ordinal stay null unless the kind is function or ordinal. searched, passed_over
    // and problem appear only for the kinds that fill them.
    if (missing.kind == MissingKind::function) json["function"] = missing.function;
    if (missing.kind == MissingKind::ordinal) json["ordinal"] = missing.ordinal;
    if (missing.kind == MissingKind::dll) json["searched"] = missing.searched;
    if (missing.kind == MissingKind::other_machine || missing.kind == MissingKind::not_readable)
        json["passed_over"] = passed_over_json(missing.passed_over);
    if (missing.kind == MissingKind::damaged_imports) json["problem"] = import_problem_name(missing.problem);
    return json;
}

}  // namespace

Json dependency_entry_json(const DependencyEntryReport& report) {
    const DependencyClosure& closure = report.closure;
    Json modules = Json::array();
    // closure.modules[0] is the entry itself, whose line is report.line, so the modules start at 1
    // and pair with module_lines[i - 1]. The second bound stops at the shorter list.
    for (std::size_t i = 1; i < closure.modules.size() && i - 1 < report.module_lines.size(); ++i)
        modules.push_back(dependency_module_json(closure.modules[i], report.module_lines[i - 1]));
    Json missing = Json::array();
    for (const MissingImport& m : closure.missing) missing.push_back(missing_import_json(m));
    std::string start = dependency_start_text(closure);
    return {{"entry", wide_to_utf8(report.entry)},
            {"file", file_line_json(report.line)},
            {"machine", closure.modules.empty() ? Json(nullptr) : Json(machine_name(closure.machine))},
            {"modules", std::move(modules)},
            {"missing", std::move(missing)},
            {"can_start", closure.can_start},
            {"why_not", closure.can_start ? Json(nullptr) : Json(start.substr(4))}};
}
