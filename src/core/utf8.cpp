#include "core/utf8.hpp"

#include <cstring>

#include "core/simd.hpp"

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

namespace {

// Decodes the sequence at bytes[i], which is not ASCII: its code point, or U+FFFD for its maximal
// invalid subpart (lead plus the continuation bytes that fitted), and where the next begins.
inline char32_t decode_sequence(std::string_view bytes, std::size_t& i) {
    const std::size_t n = bytes.size();
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const int len = utf8_sequence_length(lead);
    if (len == 0) {
        ++i;
        return REPLACEMENT_CHAR;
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
    i = j;
    return ok ? cp : REPLACEMENT_CHAR;
}

// Copies the ASCII bytes from bytes[i] on, sixteen at a time, as code points at out[k]; stops
// before the sixteen that hold another byte.
template <class C>
inline void copy_ascii_run(std::string_view bytes, std::size_t& i, C* out, std::size_t& k) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    while (i + 16 <= bytes.size()) {
        if (simd::Bytes16(p + i).high() != 0) return;
        simd::convert(p + i, 16, out + k);
        i += 16;
        k += 16;
    }
}

// Decodes into code points of C's width; nullopt where one does not fit it (past U+FFFF for
// two bytes), so that the caller can decode again wider.
template <class C>
std::optional<std::size_t> decode_to(C* out, std::string_view bytes) {
    const std::size_t n = bytes.size();
    std::size_t k = 0;
    std::size_t i = 0;
    while (i < n) {
        copy_ascii_run(bytes, i, out, k);
        if (i == n) break;
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out[k++] = lead;
            ++i;
            continue;
        }
        const char32_t cp = decode_sequence(bytes, i);
        if (sizeof(C) < sizeof(char32_t) && cp >= 0x10000) return std::nullopt;
        out[k++] = static_cast<C>(cp);
    }
    return k;
}

}  // namespace

std::size_t utf8_decode_to(char32_t* out, std::string_view bytes) { return *decode_to(out, bytes); }

std::optional<std::size_t> utf8_decode_ucs2_to(char16_t* out, std::string_view bytes) { return decode_to(out, bytes); }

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

void utf8_append(std::string& out, std::u16string_view ucs2) {
    for (const char16_t c : ucs2) {
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else
            utf8_append(out, static_cast<char32_t>(c));
    }
}

namespace {

// One code point's bytes at out; the end of them.
char* put_utf8(char* out, char32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Encodes code points of either wide width; a surrogate, or a value past U+10FFFF, has no
// UTF-8 form and goes out as the replacement character.
template <class C>
char* encode_wide_to(char* out, const C* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        while (i + 8 <= n && simd::all_below(p + i, 8, 0x80)) {
            simd::convert(p + i, 8, reinterpret_cast<unsigned char*>(out));
            out += 8;
            i += 8;
        }
        if (i == n) break;
        char32_t cp = p[i++];
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT_CHAR;
        out = put_utf8(out, cp);
    }
    return out;
}

}  // namespace

char* utf8_encode_to(char* out, std::u32string_view text) { return encode_wide_to(out, text.data(), text.size()); }

char* utf8_encode_to(char* out, std::u16string_view ucs2) { return encode_wide_to(out, ucs2.data(), ucs2.size()); }

char* utf8_encode_latin1_to(char* out, std::string_view latin1) {
    const auto* p = reinterpret_cast<const unsigned char*>(latin1.data());
    const std::size_t n = latin1.size();
    std::size_t i = 0;
    while (i < n) {
        while (i + 16 <= n && simd::Bytes16(p + i).high() == 0) {
            std::memcpy(out, p + i, 16);
            out += 16;
            i += 16;
        }
        if (i == n) break;
        out = put_utf8(out, p[i++]);
    }
    return out;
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
