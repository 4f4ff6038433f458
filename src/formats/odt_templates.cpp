/*
 * Supplies the fixed XML a new package starts from and builds the metadata member, which the
 * writer makes anew on every save. The content template is parsed and refilled with paragraphs,
 * while the styles and manifest texts go into the package unchanged when there is no source to
 * copy members from.
 */
#include "formats/odt_templates.hpp"

#include "core/version.hpp"

namespace quorbel {

// The writer looks up the text element inside the body without a null check, so both must stay
// here. The sample paragraph is cleared before the lines are written.
const std::string_view CONTENT_TEMPLATE =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content
  xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  office:version="1.3">
  <office:body>
    <office:text>
      <text:p text:style-name="Standard"></text:p>
    </office:text>
  </office:body>
</office:document-content>)";

// "Standard" must stay defined: written paragraphs use it, and the page break style names it as
// its parent.
const std::string_view STYLES_TEMPLATE =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles
  xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  office:version="1.3">
  <office:styles>
    <style:style style:name="Standard" style:family="paragraph" style:class="text">
      <style:text-properties fo:font-size="12pt"/>
    </style:style>
  </office:styles>
</office:document-styles>)";

// The paths must match the member names the writer adds to a fresh package.
const std::string_view MANIFEST_TEMPLATE =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">
  <manifest:file-entry manifest:media-type="application/vnd.oasis.opendocument.text" manifest:full-path="/"/>
  <manifest:file-entry manifest:media-type="text/xml" manifest:full-path="content.xml"/>
  <manifest:file-entry manifest:media-type="text/xml" manifest:full-path="styles.xml"/>
  <manifest:file-entry manifest:media-type="text/xml" manifest:full-path="meta.xml"/>
</manifest:manifest>)";

std::string build_meta_xml(std::time_t now) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    // A four-digit year takes 19 characters and the terminator, as in 1970-01-01T00:00:00 for a
    // time of 0.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    const std::string ts(stamp);
    std::string xml(XML_DECLARATION);
    // Values are joined in without escaping, so the version text must hold no markup characters.
    // The string conversions are needed because a string_view cannot be added to a literal.
    xml += "\n<office:document-meta\n"
           "  xmlns:office=\"" + std::string(NS_OFFICE) + "\"\n"
           "  xmlns:meta=\"" + std::string(NS_META) + "\"\n"
           "  xmlns:dc=\"" + std::string(NS_DC) + "\"\n"
           "  office:version=\"1.3\">\n"
           "  <office:meta>\n"
           "    <meta:creation-date>" + ts + "</meta:creation-date>\n"
           "    <dc:date>" + ts + "</dc:date>\n"
           "    <meta:generator>quorbel_" + std::string(PROGRAM_VERSION) + "/1.0</meta:generator>\n"
           "  </office:meta>\n"
           "</office:document-meta>";
    return xml;
}

std::string build_meta_xml() { return build_meta_xml(std::time(nullptr)); }

}  // namespace quorbel
