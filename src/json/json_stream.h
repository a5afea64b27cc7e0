#pragma once

// wzresult.json written as the run goes: the document's members one after
// the other, and the long lists (files, devices) an item at a time, so that
// a report of many thousand files never has to be held whole. One member or
// list item a line; each value is written by the JSON library.

#include <cstdio>
#include <string>

#include "json_value.h"

struct JsonStream {
    std::FILE* file = nullptr;  // not owned
    // errno of the first write that failed; once set, nothing more is written.
    int error = 0;
    bool document_open = false;
    bool list_open = false;
    bool list_empty = true;
};

// A member of the document's top-level object.
void json_stream_member(JsonStream* stream, const char* name, const Json& value);
// Every member of an object, in order, as json_stream_member writes them.
void json_stream_members(JsonStream* stream, const Json& object);

// A member whose value is a list written item by item; the list ends with
// json_stream_list_end (or with the next member, or the document's end).
void json_stream_list_begin(JsonStream* stream, const char* name);
void json_stream_item(JsonStream* stream, const Json& value);
void json_stream_list_end(JsonStream* stream);

// Closes the top-level object (an empty one when nothing was written).
void json_stream_end(JsonStream* stream);

// One value as the stream writes it: UTF-8 without escapes beyond JSON's own;
// a text that is not valid UTF-8 has U+FFFD in its place.
std::string json_text(const Json& value);
