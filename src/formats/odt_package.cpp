#include "formats/odt_package.hpp"

#include "formats/file_bytes.hpp"

namespace quorbel {

std::string read_package_file(const std::string& path) { return read_file_bytes(path, ODT_MAX_PACKAGE_SIZE); }

namespace {

struct StopReading {};

}  // namespace

ParsedMember parse_member(const ZipReader& zip, std::size_t index) {
    ParsedMember out;
    XmlParser parser;
    const auto note = [&](const FormatError& e) { out.error = FormatError(zip.name(index) + ": " + e.what()); };
    try {
        zip.read_chunks(index, ZIP_MAX_MEMBER_SIZE, [&](std::string_view chunk) {
            out.size += chunk.size();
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
            out.doc = parser.finish();
        } catch (const FormatError& e) {
            note(e);
        }
    }
    return out;
}

}  // namespace quorbel
