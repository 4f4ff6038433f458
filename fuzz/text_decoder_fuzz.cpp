// Feeds arbitrary bytes to the plain-text decoder: the lines it gives, joined by line feeds,
// must decode to the very same lines (but for a last empty line, which a final line feed
// does not start).
#include "formats/text_file.hpp"
#include "core/document_limit.hpp"
#include "core/utf8.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorbel;
    const DocumentContent doc = decode_text(std::string_view(reinterpret_cast<const char*>(data), size));
    if (doc.lines.empty() || doc.fmt_lines.size() > doc.lines.size()) std::abort();
    if (doc.length && *doc.length != joined_length(doc.lines)) std::abort();
    std::string saved;
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        if (i > 0) saved += '\n';
        saved += utf8_encode(doc.lines[i].str());
    }
    std::vector<Line> expected = doc.lines;
    if (expected.size() > 1 && expected.back().empty()) expected.pop_back();
    if (decode_text(saved).lines != expected) std::abort();
    return 0;
}
