// The vocabulary of an OpenDocument Text package as this program reads and writes it: member
// names, namespaces, style names, and the fixed texts of a new package.
#pragma once

#include <array>
#include <ctime>
#include <string>
#include <string_view>

#include "formats/xml_writer.hpp"

namespace quorbel {

inline constexpr std::string_view NS_OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
inline constexpr std::string_view NS_TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
inline constexpr std::string_view NS_STYLE = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
inline constexpr std::string_view NS_FO = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
inline constexpr std::string_view NS_DC = "http://purl.org/dc/elements/1.1/";
inline constexpr std::string_view NS_META = "urn:oasis:names:tc:opendocument:xmlns:meta:1.0";
inline constexpr std::string_view NS_TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
inline constexpr std::string_view NS_SVG = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
inline constexpr std::string_view NS_MANIFEST = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";

// Every content.xml this program writes uses these prefixes for these namespaces.
inline constexpr std::array<XmlPrefix, 6> ODF_NAMESPACES{{
    {"office", NS_OFFICE},
    {"text", NS_TEXT},
    {"style", NS_STYLE},
    {"fo", NS_FO},
    {"dc", NS_DC},
    {"meta", NS_META},
}};

inline constexpr std::string_view MIMETYPE_MEMBER = "mimetype";
inline constexpr std::string_view CONTENT_MEMBER = "content.xml";
inline constexpr std::string_view STYLES_MEMBER = "styles.xml";
inline constexpr std::string_view MANIFEST_MEMBER = "META-INF/manifest.xml";
inline constexpr std::string_view META_MEMBER = "meta.xml";
inline constexpr std::string_view ODT_MIMETYPE = "application/vnd.oasis.opendocument.text";

inline constexpr std::string_view STYLE_STANDARD = "Standard";
inline constexpr std::string_view STYLE_PAGE_BREAK = "P_PageBreak";
inline constexpr std::string_view STYLE_BOLD = "T_Bold";
inline constexpr std::string_view STYLE_ITALIC = "T_Italic";
inline constexpr std::string_view STYLE_BOLD_ITALIC = "T_BoldItalic";

inline constexpr std::string_view XML_DECLARATION = R"(<?xml version="1.0" encoding="UTF-8"?>)";

extern const std::string_view CONTENT_TEMPLATE;
extern const std::string_view STYLES_TEMPLATE;
extern const std::string_view MANIFEST_TEMPLATE;

// meta.xml stamped with the current time (UTC) and this program as generator.
std::string build_meta_xml();
std::string build_meta_xml(std::time_t now);

}  // namespace quorbel
