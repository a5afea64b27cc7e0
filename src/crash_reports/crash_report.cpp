#include "crash_report.h"

bool is_user_store(ReportStore store) {
    return store == ReportStore::user_archive || store == ReportStore::user_queue;
}

WideText store_folder_path(const WideText& data_folder, ReportStore store) {
    bool archive = store == ReportStore::machine_archive || store == ReportStore::user_archive;
    WideText path = data_folder;
    if (!path.empty() && path.back() != '\\') path += WideChar('\\');
    path += WIDE_TEXT("Microsoft\\Windows\\WER\\");
    path += archive ? WIDE_TEXT("ReportArchive") : WIDE_TEXT("ReportQueue");
    return path;
}

const char* damage_text(ReportDamage damage) {
    switch (damage) {
    case ReportDamage::no_report_file: return "no Report.wer in the folder";
    case ReportDamage::unreadable: return "Report.wer cannot be read";
    case ReportDamage::too_large: return "Report.wer is larger than 1 MiB";
    case ReportDamage::empty: return "Report.wer is empty";
    case ReportDamage::not_utf16: return "Report.wer is not UTF-16 text";
    case ReportDamage::cut_short: return "Report.wer is cut short";
    case ReportDamage::no_event_type: return "Report.wer names no event type";
    case ReportDamage::no_event_time: return "Report.wer gives no event time";
    }
    return "Report.wer is damaged";
}
