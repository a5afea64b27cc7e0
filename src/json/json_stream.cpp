#include "json_stream.h"

#include <cerrno>

namespace {

void put(JsonStream* stream, const std::string& text) {
    if (stream->error != 0 || !stream->file) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream->file) != text.size())
        stream->error = errno != 0 ? errno : EIO;
}

// What comes before the next member: the object's opening, or the end of
// the member before it.
std::string member_start(JsonStream* stream, const char* name) {
    std::string text;
    if (stream->list_open) json_stream_list_end(stream);
    text = stream->document_open ? ",\n" : "{";
    stream->document_open = true;
    return text + json_text(name) + ":";
}

}  // namespace

std::string json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

void json_stream_member(JsonStream* stream, const char* name, const Json& value) {
    std::string text = member_start(stream, name);
    put(stream, text + json_text(value));
}

void json_stream_members(JsonStream* stream, const Json& object) {
    for (const auto& [name, value] : object.items()) json_stream_member(stream, name.c_str(), value);
}

void json_stream_list_begin(JsonStream* stream, const char* name) {
    std::string text = member_start(stream, name);
    put(stream, text + "[");
    stream->list_open = true;
    stream->list_empty = true;
}

void json_stream_item(JsonStream* stream, const Json& value) {
    if (!stream->list_open) return;
    put(stream, (stream->list_empty ? "\n" : ",\n") + json_text(value));
    stream->list_empty = false;
}

void json_stream_list_end(JsonStream* stream) {
    if (!stream->list_open) return;
    put(stream, stream->list_empty ? "]" : "\n]");
    stream->list_open = false;
}

void json_stream_end(JsonStream* stream) {
    if (stream->list_open) json_stream_list_end(stream);
    put(stream, stream->document_open ? "}\n" : "{}\n");
    stream->document_open = false;
}
