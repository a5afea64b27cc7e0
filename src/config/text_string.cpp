#include "text_string.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "../text/text_codec.h"

namespace {

const WideChar empty_wide[1] = {0};

template <typename Unit>
std::size_t unit_count(const Unit* text) {
    std::size_t n = 0;
    if (text)
        while (text[n] != 0) ++n;
    return n;
}

template <typename Unit>
void release(CountedString<Unit>* s) {
    if (s->capacity == 0) return;
    std::free(s->buffer);
    s->buffer = nullptr;
    s->length = 0;
    s->capacity = 0;
}

// Makes room for n units: reallocates to exactly n + 1 when n does not fit,
// never shrinks, cuts the length to n. On failure the string ends up empty
// and owning nothing.
template <typename Unit>
bool grow(CountedString<Unit>* s, std::size_t n) {
    if (n >= static_cast<std::size_t>(INT32_MAX)) {
        release(s);
        return false;
    }
    auto want = static_cast<std::int32_t>(n);
    if (want > 0 && want >= s->capacity) {
        void* p = std::realloc(s->buffer, (n + 1) * sizeof(Unit));
        if (!p) {
            std::free(s->buffer);
            *s = CountedString<Unit>{};
            return false;
        }
        s->buffer = static_cast<Unit*>(p);
        s->capacity = want + 1;
    }
    if (want < s->length) s->length = want;
    if (s->buffer) s->buffer[s->length] = 0;
    return true;
}

template <typename Unit>
bool assign(CountedString<Unit>* s, const Unit* text) {
    std::size_t n = unit_count(text);
    if (!grow(s, n)) return false;
    if (n > 0) {
        std::memcpy(s->buffer, text, n * sizeof(Unit));
        s->buffer[n] = 0;
        s->length = static_cast<std::int32_t>(n);
    }
    return true;
}

}  // namespace

const char* text_of(const TextString* s) { return s && s->buffer ? s->buffer : ""; }
const WideChar* text_of(const WideString* s) { return s && s->buffer ? s->buffer : empty_wide; }

bool text_string_assign(TextString* s, const char* text) { return assign(s, text); }

void text_string_append(TextString* s, const char* text) {
    std::size_t added = unit_count(text);
    if (added == 0) return;
    std::size_t old = static_cast<std::size_t>(s->length);
    if (!grow(s, old + added)) return;
    std::memcpy(s->buffer + old, text, added);
    s->length = static_cast<std::int32_t>(old + added);
    s->buffer[s->length] = 0;
}

bool text_string_resize(TextString* s, std::int32_t n) {
    if (n < 0) return false;
    if (!grow(s, static_cast<std::size_t>(n))) return false;
    if (s->buffer) {
        std::memset(s->buffer + s->length, ' ', static_cast<std::size_t>(n - s->length));
        s->length = n;
        s->buffer[n] = 0;
    }
    return true;
}

void text_string_release(TextString* s) { release(s); }

TextString* text_string_create(const char* text) {
    auto* s = new (std::nothrow) TextString{};
    if (!s) return nullptr;
    if (!text_string_assign(s, text)) {
        delete s;
        return nullptr;
    }
    return s;
}

void text_string_destroy(TextString* s) {
    if (!s) return;
    text_string_release(s);
    delete s;
}

bool wide_string_assign_text(WideString* w, const char* text) {
    std::size_t n = ansi_to_wide_count(text);
    if (!grow(w, n)) return false;
    if (n > 0)
        w->length = static_cast<std::int32_t>(ansi_to_wide(text, w->buffer, static_cast<std::size_t>(w->capacity)));
    return true;
}

bool wide_string_assign(WideString* w, const WideChar* wide_text) { return assign(w, wide_text); }

int wide_string_compare_text(const WideString* w, const char* text) {
    ScopedString<WideChar> other;
    wide_string_assign_text(other.get(), text);
    const WideChar* a = text_of(w);
    const WideChar* b = text_of(other.get());
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    auto ua = static_cast<std::uint16_t>(*a);
    auto ub = static_cast<std::uint16_t>(*b);
    return ua < ub ? -1 : (ua > ub ? 1 : 0);
}

void wide_string_release(WideString* w) { release(w); }

template <typename Unit>
ScopedString<Unit>::~ScopedString() { release(&value); }

template struct ScopedString<char>;
template struct ScopedString<WideChar>;
