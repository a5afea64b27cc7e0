#pragma once

#include "../../json/json_value.h"
#include "file_line.h"

// One file line as an object of wzresult.json.
Json file_line_json(const FileLine& line);

// The names of a signature's verdict and source in a file line's
// "signature" member; null for no source.
const char* signature_verdict_name(SignatureVerdict verdict);
const char* signature_source_name(SignatureSource source);
