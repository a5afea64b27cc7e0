// The rows of wzcompare --table: which facts of a report land in which
// column, and the CSV and JSON-lines forms of a row.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "compare/report_table.h"
#include "compare/table_print.h"

namespace {

// The header's columns after machine and section, each version with its
// four numbers: the rows below are written against these positions.
TEST(ReportTable, HeaderNamesEveryColumnOnceAndEndsInCrLf) {
    EXPECT_EQ(table_csv_header(),
              "machine,section,entry,path,outcome,file_version,file_version_1,file_version_2,file_version_3,"
              "file_version_4,module_info_version,module_info_version_1,module_info_version_2,"
              "module_info_version_3,module_info_version_4,build,sha256,signature,device,description,state,"
              "driver_version,driver_version_1,driver_version_2,driver_version_3,driver_version_4\r\n");
}

// identity=1 names the machine; a redacted report carries its identifier alone.
TEST(ReportTable, AReportIsNamedByItsMachineWhereItCarriesOne) {
    ReportRecord report;
    EXPECT_EQ(report_label(report, "reports\\pc7.json"), "reports\\pc7.json");
    report.machine_id = "0f9c5a4e-3b1d-4c77-9a51-6f2d8e0b1c23";
    EXPECT_EQ(report_label(report, "reports\\pc7.json"), "0f9c5a4e-3b1d-4c77-9a51-6f2d8e0b1c23");
    report.machine = "PC7";
    EXPECT_EQ(report_label(report, "reports\\pc7.json"), "PC7");
}

TEST(ReportTable, CsvFieldsAreQuotedOnlyWhereRfc4180AsksAndEmptyTextIsNotAbsence) {
    const struct {
        std::optional<std::string> path;
        const char* field;
    } cases[] = {
        {"C:\\a.dll", "C:\\a.dll"},
        {"C:\\a,b.dll", "\"C:\\a,b.dll\""},
        {"C:\\say \"hi\".dll", "\"C:\\say \"\"hi\"\".dll\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"one\nline", "\"one\nline\""},
        {"", "\"\""},         // an empty text
        {std::nullopt, ""},   // no such fact
        {" blank ", " blank "},
    };
    for (const auto& c : cases) {
        TableRow row;
        row.machine = "pc1";
        row.section = "files";
        row.path = c.path;
        std::string line = table_csv_row(row);
        EXPECT_EQ(line, "pc1,files,," + std::string(c.field) + std::string(22, ',') + "\r\n") << c.field;
    }
}

// Texts from the customer's machine that a spreadsheet would run as a
// formula: only CsvCells::spreadsheet puts the "'" before them, in every
// text column (the machine's name too), never in the numbers.
TEST(ReportTable, SpreadsheetCellsNeutraliseAFormulasLeadCharacterAndExactCellsKeepIt) {
    const struct {
        const char* text;
        const char* exact;
        const char* spreadsheet;
    } cases[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "\"=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"",
         "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+1+2", "+1+2", "'+1+2"},
        {"-2+3", "-2+3", "'-2+3"},
        {"@SUM(A1)", "@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", "\t=1", "'\t=1"},
        {"\r=1", "\"\r=1\"", "\"'\r=1\""},
        {"a=b-c", "a=b-c", "a=b-c"},
        {" =1", " =1", " =1"},
        {"'=1", "'=1", "'=1"},
        {"", "\"\"", "\"\""},
    };
    for (const auto& c : cases) {
        TableRow row;
        row.machine = c.text;
        row.section = "devices";
        row.description = c.text;
        row.driver_version = "1.2.3.4";
        std::string tail = std::string(2, ',') + "1.2.3.4,1,2,3,4\r\n";
        std::string middle = ",devices" + std::string(18, ',');
        EXPECT_EQ(table_csv_row(row), c.exact + middle + c.exact + tail) << c.text;
        EXPECT_EQ(table_csv_row(row, CsvCells::spreadsheet), c.spreadsheet + middle + c.spreadsheet + tail) << c.text;
    }
}

TEST(ReportTable, VersionsComeWithTheirNumbersWhereTheyAreFourNumbers) {
    TableRow row;
    row.machine = "pc1";
    row.section = "problem_devices";
    row.file_version = "3.4.10.0";
    row.module_info_version = "1.0 beta";
    row.driver_version = "10.0.19041.3636";
    row.state = "not started, problem 28 (drivers not installed)";
    EXPECT_EQ(table_csv_row(row),
              "pc1,problem_devices,,,,3.4.10.0,3,4,10,0,1.0 beta,,,,,,,,,,\"not started, problem 28 (drivers not "
              "installed)\",10.0.19041.3636,10,0,19041,3636\r\n");
    nlohmann::json line = nlohmann::json::parse(table_json_line(row));
    EXPECT_EQ(line["file_version_3"], 10);
    EXPECT_EQ(line["module_info_version"], "1.0 beta");
    EXPECT_TRUE(line["module_info_version_1"].is_null());
    EXPECT_TRUE(line["path"].is_null());
    EXPECT_EQ(line["driver_version_4"], 3636);
}

// A file line, a folder hit, a matched device with its driver and a device
// in trouble: each its row, with the facts of its kind.
TEST(ReportTable, RowsFollowTheReportsSections) {
    ReportRecord report;
    FileRecord module;
    module.path = "C:\\App\\net.dll";
    module.outcome = FileOutcome::module;
    module.file_version = "3.4.2.10";
    module.build_letter = 'T';
    module.sha256 = "unknown";  // could not be read for its hash
    module.signature = SignatureRecord{"signed (catalog)", {}, {}, {}, {}, {}};
    module.entry = "C:\\App\\net.dll";
    FileRecord missing;
    missing.path = "gone.dll";
    missing.outcome = FileOutcome::not_found;
    missing.file_version = "9.9.9.9";  // a stray fact that a missing file does not show
    report.files = {module, missing};
    report.folders = {module};
    DeviceMatchRecord match;
    match.pattern = "PCI\\VEN_8086";
    match.options = "P";
    match.device = {"PCI\\VEN_8086&DEV_1234", "Adapter"};
    match.details.emplace();
    match.details->state = "started";
    match.details->file = module;
    match.details->package = DriverPackageRecord{};
    match.details->package->version = "12.18.9.7";
    report.devices = {match};
    report.problem_devices = ProblemDevicesRecord{true, {{{"USB\\VID_1", std::nullopt}, {}}}};
    report.problem_devices->devices[0].details.state = "not started, problem 10 (cannot start)";

    std::vector<TableRow> rows = table_rows(report, "pc7");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].section, "files");
    EXPECT_EQ(rows[0].machine, "pc7");
    EXPECT_EQ(rows[0].entry, "C:\\App\\net.dll");
    EXPECT_EQ(rows[0].outcome, "module");
    EXPECT_EQ(rows[0].build, "T");
    EXPECT_FALSE(rows[0].sha256);
    EXPECT_EQ(rows[0].signature, "signed (catalog)");
    EXPECT_EQ(rows[1].outcome, "not_found");
    EXPECT_FALSE(rows[1].file_version);
    EXPECT_FALSE(rows[1].build);
    EXPECT_EQ(rows[2].section, "folders");
    EXPECT_EQ(rows[3].section, "devices");
    EXPECT_EQ(rows[3].entry, "PCI\\VEN_8086,P");
    EXPECT_EQ(rows[3].device, "PCI VEN_8086 DEV_1234");  // as the report prints it
    EXPECT_EQ(rows[3].path, "C:\\App\\net.dll");        // the driver's file
    EXPECT_EQ(rows[3].driver_version, "12.18.9.7");
    EXPECT_EQ(rows[3].state, "started");
    EXPECT_EQ(rows[4].section, "problem_devices");
    EXPECT_FALSE(rows[4].entry);
    EXPECT_FALSE(rows[4].path);
    EXPECT_EQ(rows[4].state, "not started, problem 10 (cannot start)");
}

}  // namespace
