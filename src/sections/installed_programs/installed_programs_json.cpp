/*
 * Builds the JSON programs array: one object per program, its texts as UTF-8 and its source under
 * its JSON name.
 */
#include "installed_programs_json.h"

#include "../../text/utf8.h"

namespace {

Json program_text_json(const std::optional<WideText>& text) {
    // A missing value becomes JSON null rather than an empty string or an omitted member.
    return text ? Json(wide_to_utf8(*text)) : Json(nullptr);
}

}  // namespace

Json installed_programs_json(const std::vector<InstalledProgram>& programs) {
    Json list = Json::array();
    for (const InstalledProgram& p : programs)
        list.push_back({{"name", wide_to_utf8(p.name)},
                        {"version", program_text_json(p.version)},
                        {"publisher", program_text_json(p.publisher)},
                        {"install_date", program_text_json(p.install_date)},
                        {"folder", program_text_json(p.folder)},
                        {"source", program_source_name(p.source)}});
    return list;
}
