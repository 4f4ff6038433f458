// Reading the parts of an OpenDocument package, and the caps that keep every package this
// program writes readable again while a hostile one is refused early.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "core/document_limit.hpp"
#include "formats/format_error.hpp"
#include "formats/xml_tree.hpp"
#include "formats/zip_package.hpp"

namespace quorbel {

// Packages larger than this on disk are refused unopened: ZIP sizes end at 4 GiB anyway.
inline constexpr std::size_t ODT_MAX_PACKAGE_SIZE = (std::size_t{4} << 30) - 1;

// The most bytes the writer spends on one character of the document: a tab alone in a span
// whose format differs from its neighbours' takes
// <text:span text:style-name="T_BoldItalic"><text:tab/></text:span>. A line break costs less.
inline constexpr std::size_t ODT_MAX_BYTES_PER_CHAR = 65;
// What a content.xml holds besides the paragraphs: declarations, styles, fonts.
inline constexpr std::size_t ODT_MAX_CONTENT_FRAME = std::size_t{32} << 20;
// The content.xml of every document within the limit fits under this, and the writer never
// writes a larger one.
inline constexpr std::size_t ODT_MAX_CONTENT_SIZE = DOCUMENT_MAX_CHARS * ODT_MAX_BYTES_PER_CHAR + ODT_MAX_CONTENT_FRAME;
// The most bytes of content.xml that `chars` characters of text may come in: what the writer
// spends on them and on a frame, with room for the paragraph under way, whose line break
// counts only at its end. Markup that yields no text cannot pass the frame's share.
inline constexpr std::size_t odt_content_budget(std::size_t chars) {
    return ODT_MAX_CONTENT_FRAME + ODT_MAX_BYTES_PER_CHAR * (chars + 2);
}
// styles.xml and the manifest are read as trees; real ones are a few hundred kilobytes.
inline constexpr std::size_t ODT_MAX_TREE_MEMBER_SIZE = std::size_t{32} << 20;

// The package at `path`, opened from disk without reading it whole.
std::unique_ptr<ZipReader> open_package(const std::string& path);

// A member unpacked and parsed into a tree as it streams, so that its text is never held whole.
// A fault of the archive (damage, encryption, size) is thrown; a fault of the XML is kept in
// `error`, whose text names the member.
struct ParsedMember {
    std::size_t size = 0;
    std::optional<XmlDocument> doc;
    std::optional<FormatError> error;
};
ParsedMember parse_member(const ZipReader& zip, std::size_t index, std::size_t limit = ODT_MAX_TREE_MEMBER_SIZE,
                          XmlParser::Options options = {});

}  // namespace quorbel
