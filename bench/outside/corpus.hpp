// Generated texts that look like a writer's: prose with curly quotes, apostrophes and dashes,
// dialogue, Chinese and Japanese paragraphs, one very long paragraph and a run of short lines.
// The same size always gives the same text, so that runs and branches compare.
#pragma once

#include "document/format_span.hpp"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace quorbel::outside {

// A novel of about `words` words of Latin prose, one paragraph a line, each chapter behind a
// page break with its heading ("# Chapter n"), a word in italics here and there.
struct Novel {
    std::vector<std::u32string> lines;
    std::vector<SpanList> spans;
    std::set<int> breaks;
};
Novel make_novel(std::size_t words);

// A novel of about `chars` characters of Chinese and Japanese prose, a paragraph a line, each
// chapter behind a page break with its heading.
Novel make_cjk_novel(std::size_t chars);

// The first words of the novel's first paragraph, which every program shows on its first screen.
std::u32string novel_opening(const Novel& novel);

// A paragraph of `chars` Chinese and Japanese characters and their punctuation, without spaces.
std::u32string cjk_paragraph(std::size_t chars);

// The UTF-8 bytes of the novel's text, a line break after each line.
std::size_t utf8_bytes(const Novel& novel);

// Ten lines of short prose.
std::vector<std::u32string> ten_lines();

// `chars` characters of prose and dialogue as a terminal paste brings them, paragraphs apart
// by line breaks, ending in PASTE_END.
std::u32string paste_text(std::size_t chars);
inline constexpr std::u32string_view PASTE_END = U"Zanzibar.";

// The lines as a UTF-8 text file, each ended by a line feed.
void write_text_file(const std::string& path, const std::vector<std::u32string>& lines);

// The novel as an OpenDocument package, written as the editor writes one.
void write_odt_file(const std::string& path, const Novel& novel);

}  // namespace quorbel::outside
