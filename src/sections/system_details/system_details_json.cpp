/*
 * Builds the JSON form of the section from the same record the text printer uses. Each fact is a
 * member and is null when absent. The shown product name comes first, and registry_product_name is
 * added only when that name differs from the stored one. The SMBIOS version and the install time
 * are written as strings ("3.4" and an ISO 8601 UTC time).
 */
#include "system_details_json.h"

#include <string>

#include "../../report/civil_time.h"

Json system_details_json(const SystemDetails& d) {
    const SmbiosFacts& c = d.computer;
    Json smbios_version = nullptr;
    if (c.version) smbios_version = std::to_string(c.version->first) + "." + std::to_string(c.version->second);
    Json wine = nullptr;
    // The wine member is an object only when a Wine version was found; otherwise it is null.
    if (d.wine_version)
        wine = {{"version", *d.wine_version},
                {"host_system", value_or_null(d.wine_host_system)},
                {"host_release", value_or_null(d.wine_host_release)}};
    std::optional<WideText> product_name = shown_product_name(d);
    Json json = {{"product_name", text_or_null(product_name)}};
    // ProductName as stored, where the shown name differs from it.
    if (product_name != d.product_name) json["registry_product_name"] = text_or_null(d.product_name);
    json.update(Json{
        {"edition", text_or_null(d.edition)},
        {"display_version", text_or_null(d.display_version)},
        {"release_id", text_or_null(d.release_id)},
        {"build", text_or_null(d.build)},
        {"update_revision", value_or_null(d.update_revision)},
        {"installed", d.install_time ? Json(utc_iso_text(civil_time_of(*d.install_time))) : Json(nullptr)},
        {"smbios_version", smbios_version},
        {"maker", text_or_null(c.maker)},
        {"model", text_or_null(c.model)},
        {"family", text_or_null(c.family)},
        {"bios_vendor", text_or_null(c.bios_vendor)},
        {"bios_version", text_or_null(c.bios_version)},
        {"bios_date", text_or_null(c.bios_date)},
        {"ansi_code_page", value_or_null(d.ansi_code_page)},
        {"oem_code_page", value_or_null(d.oem_code_page)},
        {"user_locale", text_or_null(d.user_locale)},
        {"system_locale", text_or_null(d.system_locale)},
        {"time_zone", text_or_null(d.time_zone)},
        {"utc_offset_minutes", value_or_null(d.utc_offset_minutes)},
        {"daylight_saving", value_or_null(d.daylight_saving)},
        {"uptime_ms", value_or_null(d.uptime_ms)},
        {"system_drive", text_or_null(d.system_drive)},
        {"drive_free_bytes", value_or_null(d.drive_free_bytes)},
        {"drive_total_bytes", value_or_null(d.drive_total_bytes)},
        {"wine", wine},
    });
    return json;
}
