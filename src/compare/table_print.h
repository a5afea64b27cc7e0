#pragma once

#include <string>

#include "report_table.h"

// wzcompare --table as CSV (RFC 4180): a header row, then a row a line,
// each line ended by CR LF. An absent fact is an empty field; a text that
// is empty is a quoted empty field (""), so a database that loads empty
// fields as NULL (PostgreSQL's COPY) keeps the two apart. Each version
// comes as its text and as its four numbers in the four columns after it
// (VERSION_1 to VERSION_4), empty where the text is no four numbers.
//
// Every text in a row comes from the customer's machine (a file's
// description, a device's name, a [files] entry). A spreadsheet runs a
// cell that begins with "=", "+", "-", "@", a tab or a carriage return as
// a formula; CsvCells::spreadsheet puts a "'" before such a cell, which a
// spreadsheet takes as "text, not formula" and does not show. A database
// wants the exact text, the default.
enum class CsvCells { exact, spreadsheet };
std::string table_csv_header();
std::string table_csv_row(const TableRow& row, CsvCells cells = CsvCells::exact);

// The cell's text as a spreadsheet may be given it: unchanged unless it
// begins with one of the characters above.
std::string spreadsheet_cell(const std::string& text);

// The same row as one line of JSON (JSON lines): an object with the CSV's
// column names, the numbers as numbers, absent facts null.
std::string table_json_line(const TableRow& row);
