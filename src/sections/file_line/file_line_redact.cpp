#include "file_line_redact.h"

#include "../../privacy/redact_optional.h"

void redact_file_line(Redactor& redactor, FileLine* line) {
    redactor.redact_in_place(&line->path);
    redact(redactor, &line->special_build_text);
    redact(redactor, &line->file_description);
    redact(redactor, &line->legal_copyright);
    if (line->trust.signature) {
        FileSignature& signature = *line->trust.signature;
        redact(redactor, &signature.signer);
        redact(redactor, &signature.catalog);
        if (signature.details) redactor.redact_in_place(&signature.details->issuer);
    }
}
