#include "dependency_closure.h"

// The words of a closure's facts, and what each kind of missing import
// does to the program's start.

namespace {

StartBlock block_of(MissingKind kind) {
    switch (kind) {
    case MissingKind::dll:
    case MissingKind::api_set_without_host:
    case MissingKind::not_readable: return StartBlock::missing_dll;
    case MissingKind::function:
    case MissingKind::ordinal: return StartBlock::missing_function;
    case MissingKind::other_machine: return StartBlock::other_machine;
    case MissingKind::damaged_imports: return StartBlock::damaged_imports;
    }
    return StartBlock::missing_dll;
}

}  // namespace

void decide_start(DependencyClosure* closure) {
    closure->can_start = true;
    for (std::size_t i = 0; i < closure->missing.size(); ++i) {
        // A delay-loaded DLL is looked for only when first called.
        if (closure->missing[i].delay) continue;
        closure->can_start = false;
        closure->reason = block_of(closure->missing[i].kind);
        closure->reason_index = i;
        return;
    }
}

const char* found_by_name(FoundBy found_by) {
    switch (found_by) {
    case FoundBy::entry: return "entry";
    case FoundBy::side_by_side: return "side-by-side";
    case FoundBy::known_dll: return "known DLL";
    case FoundBy::application_folder: return "application folder";
    case FoundBy::system_folder: return "system folder";
    case FoundBy::windows_folder: return "Windows folder";
    case FoundBy::current_folder: return "current folder";
    case FoundBy::path_folder: return "PATH";
    }
    return "unknown";
}

const char* missing_kind_name(MissingKind kind) {
    switch (kind) {
    case MissingKind::dll: return "DLL not found";
    case MissingKind::function: return "function not exported";
    case MissingKind::ordinal: return "ordinal not exported";
    case MissingKind::other_machine: return "DLL of another machine";
    case MissingKind::api_set_without_host: return "API set without a host";
    case MissingKind::damaged_imports: return "damaged import table";
    case MissingKind::not_readable: return "DLL not readable";
    }
    return "unknown";
}
