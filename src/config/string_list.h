#pragma once

#include <cstdint>

#include "text_string.h"

// A growable array of owned TextString objects. Slots grow in steps of 32; a
// slot below count may hold null, slots from count to capacity always do.
struct StringList {
    TextString** items = nullptr;
    std::int32_t count = 0;
    std::int32_t capacity = 0;
};

// Opens an empty slot at index (0 <= index <= count) and returns its address,
// or null with errno 22 for a bad index or 12 when the slots cannot grow.
TextString** string_list_insert_slot(StringList* list, std::int32_t index);
// Puts a copy of text into a new slot at index. False, with the list
// unchanged, when the entry could not be added.
bool string_list_insert(StringList* list, std::int32_t index, const char* text);
// The item at index (which may be null), or null with errno 22 out of range.
TextString* string_list_at(const StringList* list, std::int32_t index);
// Takes the last slot back out, releasing its item.
void string_list_drop_last(StringList* list);
// Frees every item and the slot array; the list is not to be used afterwards.
void string_list_free(StringList* list);
