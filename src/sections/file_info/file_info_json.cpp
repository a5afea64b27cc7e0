/*
 * Turns one file-list line into JSON, tagged with its list part and the entry and relative path it
 * came from.
 */
#include "file_info_json.h"

Json listed_file_json(const FileLine& line, bool in_folder_part, const LineSource& source) {
    Json json = file_line_json(line);
    json["part"] = in_folder_part ? "folders" : "files";
    json["entry"] = wide_to_utf8(source.entry);
    if (source.relative) json["relative"] = wide_to_utf8(*source.relative);
    return json;
}
