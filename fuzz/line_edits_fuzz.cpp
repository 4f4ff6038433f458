// Drives lines through edits, slices and joins chosen by the input, beside plain strings given
// the same operations: every line must hold exactly its string's code points, however its
// storage was cut into pieces along the way, and its pieces must stay within their bounds and
// be stored one byte a code point exactly when they can. Lines that view bytes in a reader's
// segments take part too, and outlive the segments' other holders.
#include "document/line.hpp"
#include "document/text_segment.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

using quorbel::Line;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::size_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Mostly small numbers, now and then thousands: lengths that reach across piece bounds.
    std::size_t length() {
        const std::size_t b = byte();
        return b < 200 ? b : (b - 199) * 700 + byte();
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Text of one byte a code point (all below U+0100) or of four, as the seed's top bit chooses,
// so that lines of both widths and long lines of chunks of both meet.
std::u32string text_of(Input& in, std::size_t n) {
    static constexpr char32_t wide[] = {U'a', U'b', U' ', U'\u00E9', U'\u4E2D', U'\U0001F600', U'\t', U'\u0100'};
    static constexpr char32_t narrow[] = {U'a', U'b', U' ', U'\u00E9', U'\u00FF', U'\u0080', U'\t', U'z'};
    static constexpr char32_t prose[] = {U'a', U'b', U' ', U'\u2019', U'\u201C', U'\u2014', U'\t', U'\u00E9'};
    const std::size_t seed = in.byte();
    const char32_t* alphabet = seed & 0x80 ? narrow : seed & 0x40 ? prose : wide;
    std::u32string text(n, U'a');
    for (std::size_t i = 0; i < n; ++i) text[i] = alphabet[(seed + i * (seed | 1) + i / 7) % std::size(wide)];
    return text;
}

void check(const Line& line, const std::u32string& model) {
    if (line.size() != model.size() || line.copy() != model || !(line == model)) std::abort();
    std::u32string walked;
    line.for_each_piece(0, line.size(), [&](std::u32string_view piece) { walked += piece; });
    if (walked != model) std::abort();
    // Stored pieces: in the narrowest of one, two and four bytes a code point that holds every
    // code point of the piece.
    std::size_t at = 0;
    line.for_each_stored_piece(0, line.size(), [&](auto piece) {
        constexpr std::size_t width = sizeof(piece[0]);
        std::size_t needed = 1;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const char32_t c = static_cast<std::make_unsigned_t<std::remove_cvref_t<decltype(piece[0])>>>(piece[i]);
            if (c != model[at + i]) std::abort();
            const char32_t m = model[at + i];
            needed = std::max(needed, m < 0x100 ? std::size_t{1} : m < 0x10000 && (m < 0xD800 || m > 0xDFFF) ? std::size_t{2} : std::size_t{4});
        }
        if (width != needed) std::abort();
        at += piece.size();
    });
    if (at != model.size()) std::abort();
    if (!model.empty()) {
        const std::size_t step = std::max<std::size_t>(1, model.size() / 17);
        for (std::size_t i = 0; i < model.size(); i += step)
            if (line[i] != model[i] || line.copy(i, 5) != model.substr(i, 5)) std::abort();
        if (line.back() != model.back()) std::abort();
    }
    // One block when short; otherwise pieces of CHUNK_MIN to CHUNK_MAX code points, so that
    // edits never leave a long line in thousands of slivers.
    const std::size_t pieces = line.piece_count();
    if (model.size() <= Line::MAX_FLAT ? pieces > 1
                                       : pieces * Line::CHUNK_MIN > model.size() || pieces * Line::CHUNK_MAX < model.size())
        std::abort();
}

// Bytes laid one after another in text segments, as a reader lays a file's bytes.
struct Views {
    quorbel::TextSegment segment;
    std::size_t used = 0;
};

// A view of the text's code points as bytes where each fits one and a view holds them all,
// else a line of its own.
Line view_of(Views& views, const std::u32string& text) {
    if (text.empty() || text.size() > Line::MAX_FLAT || std::any_of(text.begin(), text.end(), [](char32_t c) { return c > 0xFF; }))
        return Line(text);
    if (views.used + text.size() > quorbel::TextSegment::ROOM) views = Views{};
    char* at = views.segment.bytes() + views.used;
    for (std::size_t i = 0; i < text.size(); ++i) at[i] = static_cast<char>(static_cast<unsigned char>(text[i]));
    views.used += text.size();
    return Line::view(views.segment, at, text.size());
}

std::size_t model_prefix(const std::u32string& a, const std::u32string& b) {
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

std::size_t model_suffix(const std::u32string& a, const std::u32string& b, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit && n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t LARGEST = 200'000;
    Input in(data, size);
    Views views;
    std::array<Line, 3> lines;
    std::array<std::u32string, 3> models;
    for (int steps = 0; !in.done() && steps < 64; ++steps) {
        const std::size_t op = in.byte() % 5, k = in.byte() % 3, j = in.byte() % 3;
        Line& line = lines[k];
        std::u32string& model = models[k];
        switch (op) {
        case 0: {  // replace a stretch with new text
            const std::size_t pos = model.empty() ? 0 : in.length() % (model.size() + 1);
            const std::size_t n = in.length();
            const std::u32string text = text_of(in, in.length());
            if (model.size() - std::min(n, model.size() - pos) + text.size() > LARGEST) break;
            line = line.replaced(pos, n, text);
            model.replace(pos, std::min(n, model.size() - pos), text);
            break;
        }
        case 1: {  // keep a stretch
            const std::size_t pos = model.empty() ? 0 : in.length() % (model.size() + 1);
            const std::size_t n = in.length();
            line = lines[j].slice(pos, n);
            model = models[j].substr(std::min(pos, models[j].size()), n);
            break;
        }
        case 2:  // join two lines, perhaps a line with itself
            if (models[k].size() + models[j].size() > LARGEST) break;
            line = concat(lines[k], lines[j]);
            model = models[k] + models[j];
            break;
        case 3: {  // compare, including lines that share pieces
            const std::size_t limit = in.length();
            if (common_prefix(lines[k], lines[j]) != model_prefix(models[k], models[j]) ||
                common_suffix(lines[k], lines[j], limit) != model_suffix(models[k], models[j], limit) ||
                (lines[k] == lines[j]) != (models[k] == models[j]) ||
                ((lines[k] <=> lines[j]) != (models[k] <=> models[j])))
                std::abort();
            break;
        }
        default:  // a line built whole from a string, or as a view of its bytes where they fit one
            model = text_of(in, in.length());
            line = in.byte() % 2 == 0 ? Line(model) : view_of(views, model);
            break;
        }
        check(line, model);
    }
    return 0;
}
