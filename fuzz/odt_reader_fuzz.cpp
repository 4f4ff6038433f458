// Feeds arbitrary bytes to the ODT reader as a package: it either refuses them with an error
// or gives a well-shaped document within the size limit, whatever the archive and XML hold.
#include "core/document_limit.hpp"
#include "formats/format_error.hpp"
#include "formats/odt_reader.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorbel;
    DocumentContent doc;
    try {
        doc = read_odt_package(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const FormatError&) {
        return 0;
    }
    if (doc.lines.empty() || doc.fmt_lines.size() > doc.lines.size()) std::abort();
    if (joined_length(doc.lines) > DOCUMENT_MAX_CHARS) std::abort();
    if (doc.length && *doc.length != joined_length(doc.lines)) std::abort();
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        if (std::find(doc.lines[i].begin(), doc.lines[i].end(), U'\n') != doc.lines[i].end()) std::abort();
        if (i >= doc.fmt_lines.size()) continue;
        int end = 0;
        for (const FormatSpan& s : doc.fmt_lines[i]) {
            // Canonical: sorted, apart, not empty, inside the line, of a real format.
            if (s.start < end || s.end <= s.start || s.end > static_cast<int>(doc.lines[i].size()) || s.fmt < 1 ||
                s.fmt > 3)
                std::abort();
            end = s.end;
        }
    }
    if (!doc.pagebreak_lines.empty() &&
        (*doc.pagebreak_lines.begin() < 0 || *doc.pagebreak_lines.rbegin() >= static_cast<int>(doc.lines.size())))
        std::abort();
    return 0;
}
