#include "standard_output.h"

// POSIX streams have no text mode.
void set_stdout_binary() {}

bool write_stdout(const std::string& text) { return std::fwrite(text.data(), 1, text.size(), stdout) == text.size(); }
