/*
 * Opens packages from disk and parses single members into trees, handing each unpacked chunk
 * straight to the XML parser.
 */
#include "formats/odt_package.hpp"

#include <memory>

#include "formats/file_bytes.hpp"

namespace quorbel {

std::unique_ptr<ZipReader> open_package(const std::string& path) {
    return std::make_unique<ZipReader>(ZipReader::FromFile{open_regular_file_or_fail(path, ODT_MAX_PACKAGE_SIZE)});
}

namespace {

// Ends read_chunks from inside its callback; being no FormatError, it is not mistaken for a fault
// of the archive.
struct StopReading {};

}  // namespace

ParsedMember parse_member(const ZipReader& zip, std::size_t index, std::size_t limit, XmlParser::Options options) {
    ParsedMember out;
    XmlParser parser(options);
    const auto note = [&](const FormatError& e) { out.error = FormatError(zip.name(index) + ": " + e.what()); };
    try {
        zip.read_chunks(index, limit, [&](std::string_view chunk) {
            out.size += chunk.size();
            // Only the parser's errors are caught here; what read_chunks itself throws goes on to
            // the caller.
            try {
                parser.feed(chunk);
            } catch (const FormatError& e) {
                note(e);
                throw StopReading{};  // the rest of a member that is not XML is of no interest
            }
        });
    } catch (const StopReading&) {
        return out;
    }
    if (!out.error) {
        try {
            // A member that breaks off inside an open element shows its fault only here.
            out.doc = parser.finish();
        } catch (const FormatError& e) {
            note(e);
        }
    }
    return out;
}

}  // namespace quorbel
