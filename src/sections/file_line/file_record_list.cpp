/*
 * Packs each FileRecord into a compact byte form kept in large shared blocks, and rebuilds a
 * FileRecord on every read. push_back encodes a record with put_record and opens a new block when
 * the current one has too little reserved room left. It then notes where the record starts within
 * its block. operator[] finds the block by a binary search over each block's first index and
 * decodes the record with get_record. Every encoding begins with a mask of which fields follow, so
 * the writer and the reader must take the fields in exactly the same order. update decodes,
 * changes and re-encodes every record into a fresh list, and frees each old block as soon as it
 * has been read.
 */
#include "file_record_list.h"

#include <algorithm>
#include <string_view>
#include <utility>

// Named, not unnamed: the library is compiled a batch of sources at a time,
// and these short names would meet others'.
namespace file_record_bytes {

// Large enough that a block's allocation is rare, small enough that the
// room left at its end (less than one record) and the last block's unused
// part are nothing beside the list.
constexpr std::size_t BLOCK_BYTES = std::size_t{256} << 10;

// Which of a record's fields are there, in the order they are written.
enum Present : unsigned {
    // SPECIAL_BUILD holds the flag itself and writes no bytes; each other bit stands for a field
    // whose bytes follow.
    FILE_VERSION = 1u << 0,
    FILE_VERSION_STRING = 1u << 1,
    MODULE_INFO_VERSION = 1u << 2,
    SPECIAL_BUILD_TEXT = 1u << 3,
    SHA256 = 1u << 4,
    SIGNATURE = 1u << 5,
    ENTRY = 1u << 6,
    RELATIVE = 1u << 7,
    SPECIAL_BUILD = 1u << 8,
    DETAILS = 1u << 9,
    RAW = 1u << 10,
};

using OptionalText = std::optional<std::string>;

// Writes seven bits per byte, low bits first, with the top bit set on every byte but the last: 300
// is 0x12C and is written as 0xAC then 0x02, while any value under 128 takes one byte.
void put_number(std::string& out, std::size_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// The length comes first, so the text may hold any byte, zero included; an empty text is the
// single byte 0.
void put_text(std::string& out, std::string_view text) {
    put_number(out, text.size());
    out.append(text);
}

// An absent optional writes nothing, and only the mask tells the reader to skip it, so a present
// empty text and a missing one stay distinct.
void put_optional(std::string& out, const OptionalText& text) {
    if (text) put_text(out, *text);
}

unsigned bit_if(bool there, unsigned bit) { return there ? bit : 0u; }

// The signature's optional lines: line n has bit 1u << n in the signature's own mask, and
// put_record and get_record both walk this one array, so their orders stay the same.
constexpr OptionalText SignatureRecord::*SIGNATURE_LINES[] = {
    &SignatureRecord::signer, &SignatureRecord::signed_at, &SignatureRecord::issuer, &SignatureRecord::thumbprint,
    &SignatureRecord::catalog,
};

// Layout: the mask, the outcome byte, the build letter, the path, then the optional texts, raw,
// the signature and the details, each only when its bit is set.
void put_record(std::string& out, const FileRecord& f) {
    unsigned present = bit_if(f.file_version.has_value(), FILE_VERSION) |
                       bit_if(f.file_version_string.has_value(), FILE_VERSION_STRING) |
                       bit_if(f.module_info_version.has_value(), MODULE_INFO_VERSION) |
                       bit_if(f.special_build_text.has_value(), SPECIAL_BUILD_TEXT) |
                       bit_if(f.sha256.has_value(), SHA256) | bit_if(f.signature.has_value(), SIGNATURE) |
                       bit_if(f.entry.has_value(), ENTRY) | bit_if(f.relative.has_value(), RELATIVE) |
                       bit_if(f.special_build, SPECIAL_BUILD) | bit_if(!f.details.empty(), DETAILS) |
                       bit_if(!f.raw.empty(), RAW);
    // The mask goes first because the reader needs it before it can tell which fields follow.
    put_number(out, present);
    out.push_back(static_cast<char>(f.outcome));
    out.push_back(f.build_letter);
    put_text(out, f.path);
    put_optional(out, f.file_version);
    put_optional(out, f.file_version_string);
    put_optional(out, f.module_info_version);
    put_optional(out, f.special_build_text);
    put_optional(out, f.sha256);
    put_optional(out, f.entry);
    put_optional(out, f.relative);
    // raw is written only when it is not empty, so an empty raw reads back empty.
    if (present & RAW) put_text(out, f.raw);
    if (present & SIGNATURE) {
        const SignatureRecord& s = *f.signature;
        // The verdict is always written; the five optional lines below it carry their own mask.
        put_text(out, s.verdict);
        unsigned lines = 0;
        for (std::size_t n = 0; n < std::size(SIGNATURE_LINES); ++n)
            lines |= bit_if((s.*SIGNATURE_LINES[n]).has_value(), 1u << n);
        put_number(out, lines);
        for (auto line : SIGNATURE_LINES) put_optional(out, s.*line);
    }
    if (present & DETAILS) {
        // The details are a count, then name and value pairs in the map's sorted order.
        put_number(out, f.details.size());
        for (const auto& [name, value] : f.details) {
            put_text(out, name);
            put_text(out, value);
        }
    }
}

// Reads back what put_record wrote; the bytes are the list's own, so they
// are whole.
class RecordReader {
public:
    explicit RecordReader(const char* at) : at_(at) {}

    // Inverse of put_number: 0xAC then 0x02 gives 0x2C | (2 << 7) = 300.
    std::size_t number() {
        std::size_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            auto byte = static_cast<unsigned char>(*at_++);
            value |= static_cast<std::size_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return value;
        }
    }
    // Reads a length, then that many bytes, and moves past both.
    std::string text() {
        std::size_t size = number();
        std::string value(at_, size);
        at_ += size;
        return value;
    }
    // A clear bit leaves the value untouched, so a default record keeps it empty.
    void optional(OptionalText& value, bool there) {
        if (there) value = text();
    }
    char byte() { return *at_++; }

private:
    const char* at_;
};

FileRecord get_record(const char* at) {
    RecordReader in(at);
    FileRecord f;
    // Fields are read in the order put_record wrote them; reading one out of turn would shift
    // every later field.
    auto present = static_cast<unsigned>(in.number());
    f.outcome = static_cast<FileOutcome>(in.byte());
    f.build_letter = in.byte();
    f.path = in.text();
    in.optional(f.file_version, present & FILE_VERSION);
    in.optional(f.file_version_string, present & FILE_VERSION_STRING);
    in.optional(f.module_info_version, present & MODULE_INFO_VERSION);
    in.optional(f.special_build_text, present & SPECIAL_BUILD_TEXT);
    in.optional(f.sha256, present & SHA256);
    in.optional(f.entry, present & ENTRY);
    in.optional(f.relative, present & RELATIVE);
    // The flag comes from the mask alone, since no bytes were written for it.
    f.special_build = present & SPECIAL_BUILD;
    if (present & RAW) f.raw = in.text();
    if (present & SIGNATURE) {
        SignatureRecord s;
        s.verdict = in.text();
        auto lines = static_cast<unsigned>(in.number());
        for (std::size_t n = 0; n < std::size(SIGNATURE_LINES); ++n) in.optional(s.*SIGNATURE_LINES[n], lines & (1u << n));
        f.signature = std::move(s);
    }
    if (present & DETAILS) {
        for (std::size_t n = in.number(); n > 0; --n) {
            // Reading the name in its own statement fixes that it comes before the value; two
            // text() calls as arguments of one call could run in either order.
            std::string name = in.text();
            f.details.emplace(std::move(name), in.text());
        }
    }
    return f;
}

}  // namespace file_record_bytes

FileRecordList::FileRecordList(std::initializer_list<FileRecord> records) {
    for (const FileRecord& record : records) push_back(record);
}

void FileRecordList::push_back(const FileRecord& record) {
    // The record is encoded into a scratch string first, so its size is known before a block is
    // chosen.
    std::string bytes;
    file_record_bytes::put_record(bytes, record);
    // A new block opens when there is none or the last one's reserved room cannot take the whole
    // record, so no record spans two blocks and appending never outgrows the reservation.
    if (blocks_.empty() || blocks_.back().bytes.capacity() - blocks_.back().bytes.size() < bytes.size()) {
        Block block;
        // A record larger than BLOCK_BYTES gets a block of its own size.
        block.bytes.reserve(std::max(file_record_bytes::BLOCK_BYTES, bytes.size()));
        // block_of searches on this index of the block's first record.
        block.first = offsets_.size();
        blocks_.push_back(std::move(block));
    }
    std::string& block = blocks_.back().bytes;
    // The block's size before the append is where this record begins.
    offsets_.push_back(static_cast<std::uint32_t>(block.size()));
    block.append(bytes);
}

const FileRecordList::Block& FileRecordList::block_of(std::size_t at) const {
    // upper_bound finds the first block that starts after at, and the block before it holds at.
    // With blocks starting at 0 and 500, place 499 gives block 0 and place 500 gives block 1.
    auto after = std::upper_bound(blocks_.begin(), blocks_.end(), at,
                                  [](std::size_t place, const Block& block) { return place < block.first; });
    return *(after - 1);
}

FileRecord FileRecordList::operator[](std::size_t at) const {
    return file_record_bytes::get_record(block_of(at).bytes.data() + offsets_[at]);
}

void FileRecordList::update(const std::function<void(FileRecord&)>& change) {
    FileRecordList changed;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        // Block b's records end at the next block's first index, or at the list's size for the
        // last block.
        std::size_t end = b + 1 < blocks_.size() ? blocks_[b + 1].first : size();
        for (std::size_t at = blocks_[b].first; at < end; ++at) {
            FileRecord record = file_record_bytes::get_record(blocks_[b].bytes.data() + offsets_[at]);
            change(record);
            changed.push_back(record);
        }
        // Swapping with an empty string frees the block's memory at once, which clear would keep.
        std::string().swap(blocks_[b].bytes);
    }
    *this = std::move(changed);
}
