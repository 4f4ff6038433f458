#include "core/utf8.hpp"

namespace quorbel {

int utf8_sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

namespace {

// The allowed range of the second byte depends on the lead byte (no overlongs, no surrogates).
bool second_byte_ok(unsigned char lead, unsigned char b) {
    switch (lead) {
        case 0xE0: return b >= 0xA0 && b <= 0xBF;
        case 0xED: return b >= 0x80 && b <= 0x9F;
        case 0xF0: return b >= 0x90 && b <= 0xBF;
        case 0xF4: return b >= 0x80 && b <= 0x8F;
        default: return b >= 0x80 && b <= 0xBF;
    }
}

}  // namespace

std::size_t utf8_decode_to(char32_t* out, std::string_view bytes) {
    const std::size_t n = bytes.size();
    std::size_t k = 0;
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int len = utf8_sequence_length(lead);
        if (len == 1) {
            out[k++] = lead;
            ++i;
            continue;
        }
        if (len == 0) {
            out[k++] = REPLACEMENT_CHAR;
            ++i;
            continue;
        }
        char32_t cp = lead & (0xFF >> (len + 1));
        std::size_t j = i + 1;
        bool ok = true;
        for (int m = 1; m < len; ++m, ++j) {
            if (j >= n) { ok = false; break; }
            const auto b = static_cast<unsigned char>(bytes[j]);
            const bool fits = (m == 1) ? second_byte_ok(lead, b) : (b >= 0x80 && b <= 0xBF);
            if (!fits) { ok = false; break; }
            cp = (cp << 6) | (b & 0x3F);
        }
        // The maximal invalid subpart (lead plus the continuation bytes that fitted) is one U+FFFD.
        out[k++] = ok ? cp : REPLACEMENT_CHAR;
        i = j;
    }
    return k;
}

// Writes into a buffer sized for the worst case (one code point per byte) and trims it once:
// a push_back per character costs more than the decoding itself on large files.
std::u32string utf8_decode(std::string_view bytes) {
    std::u32string out(bytes.size(), U'\0');
    out.resize(utf8_decode_to(out.data(), bytes));
    return out;
}

Utf8Partial utf8_partial(std::string_view bytes) {
    if (bytes.empty()) return Utf8Partial::incomplete;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const int need = utf8_sequence_length(lead);
    if (need == 0 || static_cast<int>(bytes.size()) > need) return Utf8Partial::invalid;
    for (std::size_t k = 1; k < bytes.size(); ++k) {
        const auto b = static_cast<unsigned char>(bytes[k]);
        const bool fits = (k == 1) ? second_byte_ok(lead, b) : (b >= 0x80 && b <= 0xBF);
        if (!fits) return Utf8Partial::invalid;
    }
    return static_cast<int>(bytes.size()) == need ? Utf8Partial::complete : Utf8Partial::incomplete;
}

void utf8_append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT_CHAR;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void utf8_append_latin1(std::string& out, std::string_view latin1) {
    const char* p = latin1.data();
    const char* const end = p + latin1.size();
    while (p != end) {
        const char* run = p;
        while (p != end && static_cast<unsigned char>(*p) < 0x80) ++p;
        out.append(run, p);
        for (; p != end && static_cast<unsigned char>(*p) >= 0x80; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

void utf8_append(std::string& out, std::u32string_view text) {
    for (const char32_t cp : text) {
        if (cp < 0x80)
            out.push_back(static_cast<char>(cp));
        else
            utf8_append(out, cp);
    }
}

std::string utf8_encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    utf8_append(out, text);
    return out;
}

std::optional<char32_t> Utf8Assembler::add(unsigned char byte) {
    pending_.push_back(static_cast<char>(byte));
    while (!pending_.empty()) {
        switch (utf8_partial(pending_)) {
            case Utf8Partial::complete: {
                const char32_t ch = utf8_decode(pending_).front();
                pending_.clear();
                return ch;
            }
            case Utf8Partial::incomplete:
                return std::nullopt;
            case Utf8Partial::invalid:
                pending_.erase(0, 1);
                break;
        }
    }
    return std::nullopt;
}

}  // namespace quorbel
