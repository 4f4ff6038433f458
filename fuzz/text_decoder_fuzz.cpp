// Feeds arbitrary bytes to the plain-text decoder, alone and placed across the edge between two
// of the blocks it reads or of the segments it fills: the lines it gives must be the decoded
// text cut at its line breaks, and joined by line feeds they must decode to the very same lines
// (but for a last empty line, which a final line feed does not start).
#include "formats/text_file.hpp"
#include "core/document_limit.hpp"
#include "core/utf8.hpp"
#include "document/text_segment.hpp"
#include "support/line_texts.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace quorbel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const DocumentContent doc = decode_text(bytes);
    if (doc.lines.empty() || doc.fmt_lines.size() > doc.lines.size()) std::abort();
    if (doc.length && *doc.length != joined_length(doc.lines)) std::abort();
    const std::vector<std::u32string> expected = testing::cut_after_decoding(bytes);
    if (testing::texts(doc.lines) != expected) std::abort();

    std::string saved;
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        if (i > 0) saved += '\n';
        saved += utf8_encode(doc.lines[i].str());
    }
    std::vector<Line> again(doc.lines.begin(), doc.lines.end());
    if (again.size() > 1 && again.back().empty()) again.pop_back();
    if (decode_text(saved).lines != again) std::abort();

    // The same bytes after lines that end a little before the first block's end, or whose text
    // ends a little before the first segment's (as the first byte says), so that an edge falls
    // among the lines they make.
    if (size == 0) return 0;
    const std::size_t before = 1 + data[0] % 64;
    for (const std::string& lead : {testing::short_lines_of_bytes(TEXT_BLOCK - before, 4000),
                                    testing::short_lines_of_text(TextSegment::ROOM - before, 4000)}) {
        const auto lead_lines = static_cast<std::size_t>(std::count(lead.begin(), lead.end(), '\n'));
        const std::vector<std::u32string> got = testing::texts(decode_text(lead + std::string(bytes)).lines);
        if (got.size() != lead_lines + expected.size()) std::abort();
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (got[lead_lines + i] != expected[i]) std::abort();
    }
    return 0;
}
