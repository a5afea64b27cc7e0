/*
 * Builds the JSON array of folder scans, one object per record in order, with each text converted
 * to UTF-8 and the outcome given by its name.
 */
#include "file_info_json.h"

Json folder_scans_json(const std::vector<FolderScanRecord>& scans) {
    Json list = Json::array();
    for (const FolderScanRecord& scan : scans)
        list.push_back({{"entry", wide_to_utf8(scan.entry)},
                        {"folder", wide_to_utf8(scan.folder)},
                        {"mask", wide_to_utf8(scan.mask)},
                        {"outcome", folder_outcome_name(scan.outcome)},
                        {"hits", scan.hits}});
    return list;
}
