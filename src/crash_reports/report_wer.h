#pragma once

#include <optional>
#include <string_view>

#include "crash_report.h"

// Reads the text of one Report.wer (UTF-16 with a byte-order mark, one
// key=value a line) into *report: every field but store and folder, which
// belong to where the file was found. Nothing when the report was read, the
// damage when it could not be; *report then holds no partial facts.
//
// The signature's fields are found by their English names; a report whose
// names the system wrote in another language is read by their places, which
// each known event type fixes (APPCRASH, BEX and BEX64, MoAppCrash, CLR20r3).
std::optional<ReportDamage> parse_report_wer(std::string_view bytes, CrashReport* report);
