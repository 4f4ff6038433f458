// What the named styles of one part of a package (content.xml or styles.xml) mean for bold,
// italic and page breaks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "formats/xml_tree.hpp"

namespace quorbel {

// What a style, through its parents, says of bold and italic: a flag it leaves unset comes
// from around the text it is used on.
struct StyleFlags {
    std::optional<bool> bold;
    std::optional<bool> italic;
    friend bool operator==(const StyleFlags&, const StyleFlags&) = default;
};

using TextStyleMap = std::unordered_map<std::string, StyleFlags>;
using PageBreakStyleSet = std::unordered_set<std::string>;

// Parent chains longer than this end in a plain style; it also ends cycles of parents.
inline constexpr int STYLE_DEPTH_LIMIT = 10;

// One entry for every named style of `root`'s automatic and common styles. A parent that the
// part itself does not define is looked up in `parents_elsewhere` (styles.xml, for the styles
// of content.xml).
TextStyleMap read_text_styles(const XmlElement& root, const TextStyleMap* parents_elsewhere = nullptr);

// Names of the styles of `root` whose own paragraph properties break before a page.
PageBreakStyleSet read_pagebreak_styles(const XmlElement& root);

// The meaning of a font weight: "bold" or a number from 600 up is bold, "normal" or a
// smaller number is not, anything else leaves the inherited weight (no value).
std::optional<bool> font_weight_is_bold(std::string_view weight);

}  // namespace quorbel
