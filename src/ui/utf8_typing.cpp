#include "ui/utf8_typing.hpp"

#include "core/utf8.hpp"

namespace quorbel {

namespace {

// Whether `bytes` are the start of one UTF-8 character that more bytes can still complete: the
// lenient decoder then makes a single replacement of them all.
bool utf8_unfinished(std::string_view bytes) {
    if (bytes.empty()) return false;
    const int needed = utf8_sequence_length(static_cast<unsigned char>(bytes.front()));
    return needed > static_cast<int>(bytes.size()) && utf8_decode(bytes) == std::u32string(1, REPLACEMENT_CHAR);
}

}  // namespace

std::optional<char32_t> assemble_utf8(std::string& pending, unsigned char byte) {
    pending.push_back(static_cast<char>(byte));
    while (!pending.empty()) {
        const std::u32string decoded = utf8_decode(pending);
        if (decoded.size() == 1 && utf8_encode(decoded) == pending) {
            pending.clear();
            return decoded.front();
        }
        if (utf8_unfinished(pending)) break;
        pending.erase(0, 1);
    }
    return std::nullopt;
}

}  // namespace quorbel
