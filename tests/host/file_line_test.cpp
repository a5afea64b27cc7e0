/*
 * Tests the pieces of a file's report line. These are version numbers as dotted text, the
 * build-kind letter, the module fields with "unknown" for absent texts, the outcome that replaces
 * those fields, and the lowering of a control library's extension. Printed output is taken through
 * CapturedReport, while returned text is compared directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/version_text.h"
#include "report_test_support.h"
#include "sections/file_line/file_line.h"

namespace {

// Turns each wide unit into a char, which serves for the ASCII texts compared here.
std::string narrow(const WideText& w) { return std::string(w.begin(), w.end()); }

TEST(FileLine, VersionTexts) {
    // Each 32-bit half gives two 16-bit parts, high first: 0x00050001 gives 5.1 and 0x0A280000
    // gives 2600.0.
    EXPECT_EQ(narrow(dotted_version(0x00050001, 0x0A280000)), "5.1.2600.0");
    EXPECT_EQ(narrow(dotted_version(0xFFFF0000, 0x0000FFFF)), "65535.0.0.65535");
    // A packed version holds one part per byte, high byte first. packed_version_number widens each
    // byte into a 16-bit field, so 0xFF becomes 0x00FF.
    EXPECT_EQ(narrow(packed_version_text(0x01020304)), "1.2.3.4");
    EXPECT_EQ(narrow(packed_version_text(0xFF00FF00)), "255.0.255.0");
    EXPECT_EQ(packed_version_number(0x01020304), 0x0001000200030004ull);
    EXPECT_EQ(packed_version_number(0xFFFFFFFF), 0x00FF00FF00FF00FFull);
}

TEST(FileLine, BuildKindLetters) {
    const WideChar* test = WIDE_TEXT("(c) TEST VERSION");
    const WideChar* lower = WIDE_TEXT("(c) test version");
    const WideChar* debug = WIDE_TEXT("Debug version of x");
    const struct {
        const WideChar* copyright;
        bool prerelease;
        const WideChar* description;
        bool debug_flag;
        char letter;
    } cases[] = {
        {nullptr, false, nullptr, false, 'R'}, {test, false, nullptr, false, 'T'},
        {lower, false, nullptr, false, 'R'},   {nullptr, true, nullptr, false, 'T'},
        {nullptr, false, debug, false, 'D'},   {nullptr, false, nullptr, true, 'D'},
        {test, false, nullptr, true, 'D'},     {test, true, debug, false, 'D'},
        {nullptr, true, nullptr, true, 'D'},
    };
    for (const auto& c : cases) {
        ModuleLineFields f;
        f.legal_copyright = c.copyright;
        f.prerelease = c.prerelease;
        f.file_description = c.description;
        f.debug = c.debug_flag;
        // build_kind gives 0, 1 or 2, an index into "RTD".
        EXPECT_EQ("RTD"[build_kind(f)], c.letter);
    }
}

// The initialisers fill ModuleLineFields in declaration order; the eighth is the special-build
// flag and the ninth its text. The text shows in parentheses only with the flag set, and reads
// "(unknown)" when absent.
TEST(FileLine, FieldsPrintUnknownForMissingTexts) {
    const WideChar* v = WIDE_TEXT("5.1.2600.0");
    const WideChar* s = WIDE_TEXT("5.1.2600.0 (xp)");
    const WideChar* m = WIDE_TEXT("1.2.3.4");
    const WideChar* special = WIDE_TEXT("private");
    const struct {
        ModuleLineFields fields;
        const char* line;
    } cases[] = {
        {{}, "unknown : unknown : unknown [R]\n"},
        {{v, s, m}, "5.1.2600.0 : 5.1.2600.0 (xp) : 1.2.3.4 [R]\n"},
        {{v, nullptr, nullptr, nullptr, nullptr, false, false, true, special}, "5.1.2600.0 : unknown : unknown [R] (private)\n"},
        {{v, nullptr, nullptr, nullptr, nullptr, false, false, true, nullptr}, "5.1.2600.0 : unknown : unknown [R] (unknown)\n"},
        {{v, nullptr, nullptr, nullptr, nullptr, false, false, false, special}, "5.1.2600.0 : unknown : unknown [R]\n"},
    };
    for (const auto& c : cases) {
        // Made before printing, so it holds what print_module_fields writes.
        CapturedReport report;
        print_module_fields(c.fields);
        EXPECT_EQ(report.both(), c.line);
    }
}

// The outcomes that replace the module's fields; the hash and signature
// lines follow every file that is there, one that could not be read too.
TEST(FileLine, OutcomesInPlaceOfTheFields) {
    // Not found: only the path and the outcome, with no hash or signature lines.
    FileLine missing;
    missing.path = WIDE_TEXT("missing.dll");
    FileLine locked;
    locked.path = WIDE_TEXT("C:\\x\\locked.dll");
    locked.found = true;
    locked.readable = false;
    // Found but unreadable: an unknown hash prints "unknown", and the not_verified signature keeps
    // its status 0x20.
    locked.trust = FileTrust{FileHash{}, FileSignature{SignatureVerdict::not_verified, SignatureSource::none,
                                                       std::nullopt, 0x20}};
    // Readable with no trust records, so "Not a module" stands alone.
    FileLine text = locked;
    text.path = WIDE_TEXT("C:\\x\\notes.txt");
    text.readable = true;
    text.trust = FileTrust{};
    const struct {
        FileLine line;
        const char* text;
    } cases[] = {
        {missing, "missing.dll                        \tNot found\n"},
        {locked, "C:\\x\\locked.dll                    \tNot readable\n    sha256    : unknown\n"
                 "    signature : not verified (error 0x00000020)\n"},
        {text, "C:\\x\\notes.txt                     \tNot a module\n"},
    };
    // Paths are padded with spaces to 35 columns before the tab: "missing.dll" has 11 characters
    // followed by 24 spaces.
    for (const auto& c : cases) EXPECT_EQ(file_line_text(c.line), c.text);
}

// Names longer than four units have their extension lowered in place, whatever it is, and the call
// reports whether it is ".oca"; shorter names stay as they are.
TEST(FileLine, ControlLibrariesAreRecognisedAndLowered) {
    const struct { const char16_t* name; bool oca; const char16_t* after; } cases[] = {
        {u"C:\\x\\ctl.OCA", true, u"C:\\x\\ctl.oca"},
        {u"ctl.Oca", true, u"ctl.oca"},
        {u"ctl.oca", true, u"ctl.oca"},
        {u"C:\\X.DLL", false, u"C:\\X.dll"},
        {u".OCA", false, u".OCA"},  // four characters or fewer are not tested
        {u"ab", false, u"ab"},
    };
    for (const auto& c : cases) {
        std::u16string name = c.name;
        // Takes the buffer and length so the rewrite lands in name itself.
        EXPECT_EQ(lower_extension_is_oca(name.data(), name.size()), c.oca);
        EXPECT_EQ(name, c.after);
    }
}

}  // namespace
