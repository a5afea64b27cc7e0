#include "string_list.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

void move_up_one(StringList* list, std::int32_t index) {
    if (index < list->count)
        std::memmove(&list->items[index + 1], &list->items[index],
                     static_cast<std::size_t>(list->count - index) * sizeof(TextString*));
}

}  // namespace

TextString** string_list_insert_slot(StringList* list, std::int32_t index) {
    if (index < 0 || index > list->count) {
        errno = EINVAL;
        return nullptr;
    }
    if (list->count == INT32_MAX - 32) {
        errno = ENOMEM;
        return nullptr;
    }
    std::int32_t needed = list->count + 1;
    if (list->capacity < needed) {
        std::int32_t capacity = (needed + 31) & ~31;
        void* p = std::realloc(list->items, static_cast<std::size_t>(capacity) * sizeof(TextString*));
        if (!p) {
            errno = ENOMEM;
            return nullptr;
        }
        list->items = static_cast<TextString**>(p);
        for (std::int32_t i = list->count; i < capacity; ++i) list->items[i] = nullptr;
        list->capacity = capacity;
    }
    move_up_one(list, index);
    list->items[index] = nullptr;
    list->count = needed;
    return &list->items[index];
}

bool string_list_insert(StringList* list, std::int32_t index, const char* text) {
    TextString** slot = string_list_insert_slot(list, index);
    if (!slot) return false;
    *slot = text_string_create(text);
    if (*slot) return true;
    // No memory for the item: close the slot again rather than keep an
    // entry that would read as an empty text.
    std::memmove(&list->items[index], &list->items[index + 1],
                 static_cast<std::size_t>(list->count - index - 1) * sizeof(TextString*));
    --list->count;
    list->items[list->count] = nullptr;
    errno = ENOMEM;
    return false;
}

TextString* string_list_at(const StringList* list, std::int32_t index) {
    if (index < 0 || index >= list->count) {
        errno = EINVAL;
        return nullptr;
    }
    return list->items[index];
}

void string_list_drop_last(StringList* list) {
    if (list->count == 0) return;
    --list->count;
    text_string_destroy(list->items[list->count]);
    list->items[list->count] = nullptr;
}

void string_list_free(StringList* list) {
    if (!list->items) return;
    while (list->count > 0) {
        --list->count;
        text_string_destroy(list->items[list->count]);
    }
    std::free(list->items);
    *list = StringList{};
}
