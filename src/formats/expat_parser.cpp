#include "formats/expat_parser.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "formats/format_error.hpp"

namespace quorbel {
namespace {

// What the expat parsers of this thread hold together, counted through their allocations, and
// whether one was refused since parsing last began; expat's memory functions take no context.
thread_local std::size_t held = 0;
thread_local bool refused = false;

// Each block starts with its size, in room that keeps what follows aligned as malloc's is.
constexpr std::size_t HEADER = alignof(std::max_align_t);

bool room_for(std::size_t more) {
    if (more <= XML_MAX_PARSER_MEMORY - held) return true;
    refused = true;
    return false;
}

std::size_t size_of(const unsigned char* block) {
    std::size_t n;
    std::memcpy(&n, block, sizeof n);
    return n;
}

void* counted_malloc(std::size_t n) {
    if (!room_for(n)) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(n + HEADER));
    if (!block) return nullptr;
    std::memcpy(block, &n, sizeof n);
    held += n;
    return block + HEADER;
}

void counted_free(void* p) {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - HEADER;
    held -= size_of(block);
    std::free(block);
}

void* counted_realloc(void* p, std::size_t n) {
    if (!p) return counted_malloc(n);
    auto* block = static_cast<unsigned char*>(p) - HEADER;
    const std::size_t old = size_of(block);
    if (n > old && !room_for(n - old)) return nullptr;
    auto* moved = static_cast<unsigned char*>(std::realloc(block, n + HEADER));
    if (!moved) return nullptr;
    std::memcpy(moved, &n, sizeof n);
    held = held - old + n;
    return moved + HEADER;
}

const XML_Memory_Handling_Suite COUNTED{counted_malloc, counted_realloc, counted_free};
constexpr XML_Char SEPARATOR[] = {XML_NS_SEPARATOR, '\0'};

std::string mib(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

ExpatParser::ExpatParser() : parser_(XML_ParserCreate_MM(nullptr, &COUNTED, SEPARATOR)) {
    if (!parser_) throw FormatError("out of memory");
}

ExpatParser::~ExpatParser() { XML_ParserFree(parser_); }

bool ExpatParser::parse(std::string_view data, bool last) {
    if (markup_too_long_) return false;
    // Expat takes int lengths, and the bounds are checked between slices: what expat holds
    // past a bound stays within a slice.
    constexpr std::size_t SLICE = std::size_t{64} << 10;
    refused = false;
    do {
        const std::size_t n = std::min(SLICE, data.size());
        const XML_Status status = XML_Parse(parser_, data.data(), static_cast<int>(n), last && n == data.size());
        parsed_ += n;
        data.remove_prefix(n);
        if (status != XML_STATUS_OK) {
            memory_exhausted_ = refused && XML_GetErrorCode(parser_) == XML_ERROR_NO_MEMORY;
            return false;
        }
        // Past the last event it reported, expat holds a piece of markup it has not seen the end of.
        const XML_Index at = XML_GetCurrentByteIndex(parser_);
        if (parsed_ - (at < 0 ? 0 : static_cast<std::size_t>(at)) > XML_MAX_MARKUP) {
            markup_too_long_ = true;
            return false;
        }
    } while (!data.empty());
    return true;
}

std::string ExpatParser::error() const {
    if (markup_too_long_) return "markup longer than " + mib(XML_MAX_MARKUP);
    if (memory_exhausted_) return "the XML needs more than " + mib(XML_MAX_PARSER_MEMORY) + " to parse";
    return XML_ErrorString(XML_GetErrorCode(parser_));
}

std::string ExpatParser::place() const {
    return "line " + std::to_string(XML_GetCurrentLineNumber(parser_)) + ", column " +
           std::to_string(XML_GetCurrentColumnNumber(parser_) + 1);
}

}  // namespace quorbel
