#pragma once

#include "../../compare/json_shape.h"
#include "../../compare/report_record.h"

// Reads the document's "dependencies" list, when there is one, worded as
// the text report words it.
void read_dependency_info_json(const ReportJson& document, ReportRecord* report);
