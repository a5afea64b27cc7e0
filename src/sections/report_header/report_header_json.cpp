/*
 * Builds the header's JSON members and the machine object. "name" is left out entirely when the
 * name is not shown, while "id" is always written through text_or_null.
 */
#include "report_header_json.h"

Json json_header(const char* tool_version, bool x64_program, const std::string& created, bool wow64) {
    return {
        {"schema", JSON_SCHEMA_VERSION},
        {"tool", {{"name", "wzinfo"}, {"version", tool_version}, {"program", x64_program ? "wzinfo_x64" : "wzinfo"}}},
        {"created", created},
        {"wow64", wow64},
    };
}

Json machine_json(const MachineIdentity& identity) {
    Json json = Json::object();
    if (identity.name_shown) json["name"] = text_or_null(identity.computer_name);
    json["id"] = text_or_null(identity.machine_id);
    return json;
}
