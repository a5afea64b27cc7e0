#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

// The lines of a text report by their number, read from a source one at a
// time as the reader asks for them. Only the last few stay: the reader
// looks a few lines ahead and goes back a few at most, and a report of
// millions of lines is never held whole. A line's view stays good until
// the reader has gone some lines further.
class ReportLineWindow {
public:
    // `next` gives the next line without its end (LF or CR LF), false at the end.
    explicit ReportLineWindow(std::function<bool(std::string*)> next) : next_(std::move(next)) {}

    // Whether there is a line of that number.
    bool has(std::size_t number);
    // The line of that number, which has() told is there.
    std::string_view operator[](std::size_t number);

private:
    std::function<bool(std::string*)> next_;
    std::deque<std::string> lines_;
    std::size_t first_ = 0;  // the number of lines_.front()
    bool ended_ = false;
};

// The lines of a whole text, as a ReportLineWindow's source.
std::function<bool(std::string*)> lines_of_text(std::string_view text);
