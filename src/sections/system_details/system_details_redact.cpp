/*
 * Passes each text fact of the section, WideText and narrow Wine strings alike, through the
 * redactor. Code pages, sizes, times and the other numbers are left untouched.
 */
#include "system_details_redact.h"

#include "../../privacy/redact_optional.h"

void redact_system_details(Redactor& redactor, SystemDetails* d) {
    for (std::optional<WideText>* text :
         {&d->product_name, &d->edition, &d->display_version, &d->release_id, &d->build, &d->computer.bios_vendor,
          &d->computer.bios_version, &d->computer.bios_date, &d->computer.maker, &d->computer.model,
          &d->computer.family, &d->user_locale, &d->system_locale, &d->time_zone, &d->system_drive})
        redact(redactor, text);
    for (std::optional<std::string>* text : {&d->wine_version, &d->wine_host_system, &d->wine_host_release})
        redact(redactor, text);
}
