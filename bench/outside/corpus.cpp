/*
 * Generates repeatable made-up prose for benchmarks and writes it out as plain text or as ODT. A
 * Writer builds sentences, dialogue, short lines and CJK paragraphs by drawing from one seeded
 * Dice, and the novel makers string these into chapters. Their own choices come from that same
 * Dice, so adding or removing a single draw changes the text after it. In a Novel, spans has one
 * entry for each entry of lines, and breaks holds indices into lines.
 */
#include "outside/corpus.hpp"

#include "core/utf8.hpp"
#include "formats/odt_writer.hpp"

#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace quorbel::outside {

namespace {

// A fixed generator, so that a size always gives the same text.
class Dice {
public:
    // The seed must not be zero: shifting and xoring zero gives zero again, and every draw would
    // be 0.
    explicit Dice(std::uint64_t seed) : state_(seed) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        // Drops the 11 lowest bits of the state and keeps the 32 above them.
        return static_cast<std::uint32_t>(state_ >> 11);
    }
    // Gives 0 to n - 1; n must not be zero.
    std::size_t below(std::size_t n) { return next() % n; }
    bool one_in(std::size_t n) { return below(n) == 0; }
    template <class T, std::size_t N>
    const T& pick(const std::array<T, N>& from) {
        return from[below(N)];
    }

private:
    // The whole state of the generator: a copy of a Dice would repeat the draws of the original.
    std::uint64_t state_;
};

// Repeated entries weigh the draw: "the" stands here three times, so it comes up in about 3 of 123
// picks. A list shorter than the stated size would end in empty words.
constexpr std::array<std::u32string_view, 123> WORDS = {
    U"the", U"the", U"the", U"and", U"and", U"of", U"to", U"a", U"a", U"in", U"was", U"was", U"her", U"his", U"it",
    U"that", U"she", U"he", U"had", U"with", U"for", U"on", U"at", U"not", U"but", U"as", U"from", U"they", U"by",
    U"all", U"were", U"there", U"would", U"into", U"their", U"when", U"one", U"out", U"been", U"up", U"so", U"then",
    U"over", U"before", U"nothing", U"still", U"again", U"never", U"long", U"little", U"old", U"night", U"house",
    U"door", U"window", U"harbour", U"lantern", U"rain", U"wind", U"sea", U"street", U"letter", U"morning", U"voice",
    U"hand", U"face", U"light", U"dark", U"quiet", U"cold", U"slowly", U"quietly", U"almost", U"across", U"behind",
    U"turned", U"looked", U"said", U"thought", U"knew", U"remembered", U"waited", U"walked", U"opened", U"closed",
    U"heard", U"felt", U"seemed", U"wanted", U"carried", U"kept", U"stood", U"watched", U"answered", U"it’s",
    U"don’t", U"couldn’t", U"wasn’t", U"she’d", U"I’d", U"we’re", U"o’clock", U"café", U"déjà", U"naïve", U"façade",
    U"fiancée", U"rôle", U"Mara’s", U"Tobias’s", U"captain", U"bridge", U"garden", U"stairs", U"glass", U"paper",
    U"years", U"evening", U"silence", U"town", U"river", U"boat", U"coat"};

constexpr std::array<std::u32string_view, 8> NAMES = {U"Mara",  U"Tobias", U"Mrs Ellery", U"the captain",
                                                      U"Odile", U"Kenji",  U"Father Rowe", U"Jun"};
constexpr std::array<std::u32string_view, 6> SAID = {U"said", U"asked", U"whispered", U"replied", U"called", U"murmured"};

// Common ideographs, kana and their punctuation, as Chinese and Japanese prose mixes them.
constexpr std::u32string_view CJK =
    U"日本語の文章は漢字と仮名で書かれている私たちは毎朝駅まで歩いた雨が降って港の灯りが揺れていた"
    U"她说今天的天气很好我们一起去公园散步吧时间过得真快已经是晚上了窗外的风很大";
// The doubled marks are drawn twice as often as the others, 2 times in 7 each.
constexpr std::u32string_view CJK_STOPS = U"、、，。。！？";

// Widens each byte on its own, which is right for ASCII only; the callers pass numbers.
std::u32string to_u32(const std::string& ascii) { return std::u32string(ascii.begin(), ascii.end()); }

// Changes only a to z, whose capitals lie 32 lower. A year, a quotation mark or an empty text
// stays as it is.
void capitalise(std::u32string& text, std::size_t at) {
    if (at < text.size() && text[at] >= U'a' && text[at] <= U'z') text[at] -= 32;
}

class Writer {
public:
    explicit Writer(std::uint64_t seed) : dice_(seed) {}

    // One sentence of prose; `words` counts the Latin words written.
    std::u32string sentence(std::size_t& words, bool end = true) {
        std::u32string out;
        // 5 to 22 words.
        const std::size_t n = 5 + dice_.below(18);
        for (std::size_t i = 0; i < n; ++i) {
            // The second draw is made only if the first fails: an em dash without spaces, else an
            // en dash between spaces, else a plain space.
            if (i > 0) out += dice_.one_in(40) ? U"—" : dice_.one_in(60) ? U" – " : U" ";
            if (dice_.one_in(90)) {
                // The first year is 1880 to 1999 and the second 1 to 9 years later: 1923 with a
                // draw of 4 gives 1923–1928.
                const unsigned year = 1880 + static_cast<unsigned>(dice_.below(120));
                out += to_u32(std::to_string(year)) + U"–" + to_u32(std::to_string(year + 1 + dice_.below(9)));
            } else if (dice_.one_in(70)) {
                out += U"‘" + std::u32string(dice_.pick(WORDS)) + U"’";
            } else {
                out += dice_.pick(WORDS);
            }
            // No comma after the last word, where the closing mark or the comma of a dialogue
            // follows.
            if (i + 1 < n && dice_.one_in(9)) out += U',';
        }
        // Adds to the caller's running total. A pair of years counts as one word.
        words += n;
        capitalise(out, 0);
        if (end) out += dice_.one_in(12) ? U"…" : dice_.one_in(10) ? U"?" : U".";
        return out;
    }

    std::u32string narrative(std::size_t& words) {
        std::u32string out;
        const std::size_t n = 2 + dice_.below(7);
        for (std::size_t i = 0; i < n; ++i) out += (i > 0 ? U" " : U"") + sentence(words);
        return out;
    }

    std::u32string dialogue(std::size_t& words) {
        std::u32string out = U"“" + sentence(words, false) + U",” " + std::u32string(dice_.pick(SAID)) + U" " +
                             std::u32string(dice_.pick(NAMES));
        // One for the verb and one for the speaker, even where the name has two words.
        words += 2;
        if (dice_.one_in(2)) return out + U". “" + sentence(words) + U"”";
        // The sentence runs on after the speaker, so it goes on in lower case.
        std::u32string rest = sentence(words);
        if (rest.size() > 1 && rest[1] != U' ' && rest[1] != U'’' && rest[0] >= U'A' && rest[0] <= U'Z') rest[0] += 32;
        return out + U", “" + rest + U"”";
    }

    std::u32string cjk(std::size_t chars) {
        std::u32string out;
        const bool japanese_quote = dice_.one_in(3);
        if (japanese_quote) out += U'「';
        while (out.size() < chars) {
            out += CJK[dice_.below(CJK.size())];
            if (dice_.one_in(14)) out += CJK_STOPS[dice_.below(CJK_STOPS.size())];
        }
        // The loop can overshoot by one when a stop follows the last character, so the text is cut
        // to exactly chars.
        out.resize(chars);
        // The closing bracket and the full stop overwrite the last two characters, which keeps the
        // length: 5 characters become 「, two of text, 」 and 。. Below 3 the bracket would land on
        // the opening one.
        if (japanese_quote && chars > 2) out[chars - 2] = U'」';
        if (chars > 0) out[chars - 1] = U'。';
        return out;
    }

    std::u32string short_line(std::size_t& words) {
        std::u32string out;
        const std::size_t n = 1 + dice_.below(6);
        for (std::size_t i = 0; i < n; ++i) out += (i > 0 ? U" " : U"") + std::u32string(dice_.pick(WORDS));
        words += n;
        capitalise(out, 0);
        return out;
    }

    // A reference, so that the caller's draws and the Writer's advance the same state.
    Dice& dice() { return dice_; }

private:
    Dice dice_;
};

// A word of the line in italics, now and then.
SpanList emphasis(const std::u32string& line, Dice& dice) {
    if (!dice.one_in(4) || line.empty()) return {};
    // The first space at or after a random position; below() needs the line not to be empty, as
    // tested above. CJK paragraphs hold no spaces and so get no emphasis.
    const std::size_t start = line.find(U' ', dice.below(line.size()));
    if (start == std::u32string::npos) return {};
    const std::size_t end = line.find(U' ', start + 1);
    if (end == std::u32string::npos) return {};
    // From the word's first character up to the space after it: in "the old house", a start at 1
    // finds the spaces 3 and 7 and marks 4 to 7, "old". The last word has no space after it and is
    // never marked.
    return {{static_cast<int>(start + 1), static_cast<int>(end), dice.one_in(5) ? FMT_BOLD : FMT_ITALIC}};
}

}  // namespace

// Stops at the first paragraph that reaches the word count, so it can run somewhat over. Headings
// and CJK paragraphs do not count towards it.
Novel make_novel(std::size_t words) {
    Novel novel;
    Writer writer(20240611);
    Dice& dice = writer.dice();
    const std::size_t long_paragraph_at = words / 2, short_lines_at = words * 3 / 4;
    bool long_paragraph_done = false, short_lines_done = false;
    std::size_t written = 0, chapter = 0, next_chapter = 0;
    const auto add = [&](std::u32string line) {
        // The spans are worked out before the line is moved away.
        novel.spans.push_back(emphasis(line, dice));
        novel.lines.push_back(std::move(line));
    };
    while (written < words) {
        if (written >= next_chapter) {
            // The index of the heading about to be added, so the break falls before it; the first
            // chapter gets none.
            if (chapter > 0) novel.breaks.insert(static_cast<int>(novel.lines.size()));
            add(U"# Chapter " + to_u32(std::to_string(++chapter)));
            // add() may have put emphasis on the heading.
            novel.spans.back().clear();
            next_chapter = written + 2500 + dice.below(2500);
        }
        if (!long_paragraph_done && written >= long_paragraph_at) {
            // One very long paragraph, as a chapter told in a single breath.
            std::u32string line;
            // A fortieth of the novel: 2,500 words in one line for 100,000. sentence() advances
            // written, which ends the loop.
            const std::size_t end = written + words / 40;
            while (written < end) line += (line.empty() ? U"" : U" ") + writer.sentence(written);
            add(std::move(line));
            long_paragraph_done = true;
        } else if (!short_lines_done && written >= short_lines_at) {
            // A run of short lines: a poem, a list, a letter's address.
            for (std::size_t i = 0; i < words / 100; ++i) add(writer.short_line(written));
            short_lines_done = true;
        } else if (dice.one_in(30)) {
            add(writer.cjk(40 + dice.below(220)));
        } else if (dice.one_in(3)) {
            add(writer.dialogue(written));
        } else {
            add(writer.narrative(written));
        }
    }
    return novel;
}

Novel make_cjk_novel(std::size_t chars) {
    Novel novel;
    Writer writer(20240612);
    Dice& dice = writer.dice();
    std::size_t written = 0, chapter = 0, next_chapter = 0;
    while (written < chars) {
        if (written >= next_chapter) {
            if (chapter > 0) novel.breaks.insert(static_cast<int>(novel.lines.size()));
            novel.lines.push_back(U"# Chapter " + to_u32(std::to_string(++chapter)));
            novel.spans.emplace_back();
            // The next chapter starts 6,000 to 11,999 characters on, headings not counted.
            next_chapter = written + 6000 + dice.below(6000);
        }
        novel.lines.push_back(writer.cjk(40 + dice.below(260)));
        novel.spans.emplace_back();
        written += novel.lines.back().size();
    }
    return novel;
}

// The size of the file that write_text_file makes from these lines, one newline each: "café"
// counts 5 + 1.
std::size_t utf8_bytes(const Novel& novel) {
    std::size_t n = 0;
    for (const std::u32string& line : novel.lines) n += utf8_encode(line).size() + 1;
    return n;
}

std::u32string novel_opening(const Novel& novel) {
    const std::u32string& first = novel.lines.at(1);
    std::size_t end = 0;
    for (int word = 0; word < 4 && end != std::u32string::npos; ++word) end = first.find(U' ', end + 1);
    return first.substr(0, end);
}

std::u32string cjk_paragraph(std::size_t chars) { return Writer(7).cjk(chars); }

std::vector<std::u32string> ten_lines() {
    Writer writer(11);
    std::vector<std::u32string> lines;
    std::size_t words = 0;
    while (lines.size() < 10) {
        std::u32string line = writer.sentence(words);
        // Longer sentences are thrown away and the next one is drawn.
        if (line.size() <= 90) lines.push_back(std::move(line));
    }
    return lines;
}

std::u32string paste_text(std::size_t chars) {
    Writer writer(13);
    std::u32string text;
    std::size_t words = 0;
    while (text.size() < chars) {
        text += writer.dice().one_in(2) ? writer.dialogue(words) : writer.narrative(words);
        text += U'\n';
    }
    // Leaves room for the space and PASTE_END, so the result is exactly chars long. chars must be
    // greater than the length of PASTE_END, or the subtraction wraps round.
    text.resize(chars - PASTE_END.size() - 1);
    return text + U" " + std::u32string(PASTE_END);
}

void write_text_file(const std::string& path, const std::vector<std::u32string>& lines) {
    std::string bytes;
    for (const auto& line : lines) {
        utf8_append(bytes, line);
        bytes += '\n';
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Buffered output may fail only when flushed, and a file that did not open fails this test
    // too.
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

void write_odt_file(const std::string& path, const Novel& novel) {
    write_odt(novel.lines, path, "", &novel.spans, &novel.breaks);
}

}  // namespace quorbel::outside
