#include "report_line_window.h"

namespace {

// Far more than the reader ever goes back: a section it cannot read is
// read again from its first line, three at most; a problem device's lines
// are kept from its first, two or three.
constexpr std::size_t LINES_KEPT_BEHIND = 64;

}  // namespace

bool ReportLineWindow::has(std::size_t number) {
    while (!ended_ && number >= first_ + lines_.size()) {
        std::string line;
        if (!next_(&line)) {
            ended_ = true;
            break;
        }
        lines_.push_back(std::move(line));
        while (lines_.size() > LINES_KEPT_BEHIND && first_ + LINES_KEPT_BEHIND < number) {
            lines_.pop_front();
            ++first_;
        }
    }
    return number >= first_ && number < first_ + lines_.size();
}

std::string_view ReportLineWindow::operator[](std::size_t number) {
    return has(number) ? std::string_view(lines_[number - first_]) : std::string_view();
}

std::function<bool(std::string*)> lines_of_text(std::string_view text) {
    return [text](std::string* line) mutable {
        if (text.empty()) return false;
        std::size_t end = text.find('\n');
        std::string_view found = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!found.empty() && found.back() == '\r') found.remove_suffix(1);
        line->assign(found);
        return true;
    };
}
