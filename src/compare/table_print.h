#pragma once

#include <string>

#include "report_table.h"

// wzcompare --table as CSV (RFC 4180): a header row, then a row a line,
// each line ended by CR LF. An absent fact is an empty field; a text that
// is empty is a quoted empty field (""), so a database that loads empty
// fields as NULL (PostgreSQL's COPY) keeps the two apart. Each version
// comes as its text and as its four numbers in the four columns after it
// (VERSION_1 to VERSION_4), empty where the text is no four numbers.
std::string table_csv_header();
std::string table_csv_row(const TableRow& row);

// The same row as one line of JSON (JSON lines): an object with the CSV's
// column names, the numbers as numbers, absent facts null.
std::string table_json_line(const TableRow& row);
