// Feeds arbitrary bytes as the content.xml of a package to the re-save's frame reader: its
// quick road must answer exactly as the full parse does, whatever the bytes are.
#include "formats/odt_content_frame.hpp"
#include "formats/odt_templates.hpp"
#include "formats/xml_writer.hpp"
#include "unit/formats/odt_fixture.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string describe(const quorbel::ParsedMember& m) {
    std::string out = std::to_string(m.size);
    if (m.error) out += " error: " + std::string(m.error->what());
    if (m.doc) {
        out += " " + quorbel::serialize_xml(*m.doc, quorbel::ODF_NAMESPACES);
        for (const auto& d : m.doc->declarations) out += " " + std::string(d.prefix) + "=" + std::string(d.uri);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorbel;
    const std::string package =
        testing::make_zip({{"content.xml", std::string(reinterpret_cast<const char*>(data), size), false}});
    const ZipReader zip(package);
    const std::size_t index = *zip.find("content.xml");
    const std::string quick = describe(read_content_frame(zip, index));
    const std::string full = describe(parse_member(zip, index, ODT_MAX_CONTENT_SIZE,
                                                   XmlParser::Options{{{NS_OFFICE, "body"}, {NS_OFFICE, "text"}}}));
    if (quick != full) std::abort();
    return 0;
}
