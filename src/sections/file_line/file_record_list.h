#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "file_record.h"

// The file lines of one report, most of what a large report holds. Each
// record is kept as its fields' bytes, one after another with their
// lengths, in blocks of memory shared by many records, and made again as a
// FileRecord when read: a list costs about the text of its lines, where
// records of their own would cost several times that (their strings,
// optionals and map each take room even when empty).
class FileRecordList {
public:
    FileRecordList() = default;
    FileRecordList(std::initializer_list<FileRecord> records);

    void push_back(const FileRecord& record);
    std::size_t size() const { return offsets_.size(); }
    bool empty() const { return offsets_.empty(); }
    // A copy of the record at that place.
    FileRecord operator[](std::size_t at) const;

    // Rewrites every record through `change`, in order. Each block is let
    // go once its records are rewritten, so the list never stands twice.
    void update(const std::function<void(FileRecord&)>& change);

    class const_iterator {
    public:
        const_iterator(const FileRecordList* list, std::size_t at) : list_(list), at_(at) {}
        FileRecord operator*() const { return (*list_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }
        bool operator!=(const const_iterator& other) const { return at_ != other.at_; }

    private:
        const FileRecordList* list_;
        std::size_t at_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Block {
        std::string bytes;
        std::size_t first = 0;  // the place of its first record in the list
    };
    const Block& block_of(std::size_t at) const;

    std::vector<Block> blocks_;
    std::vector<std::uint32_t> offsets_;  // each record's start in its block
};
