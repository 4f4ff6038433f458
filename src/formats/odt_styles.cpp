/*
 * Turns the style elements of one parsed part into two lookups by style name: bold and italic
 * flags after inheritance, and the styles that start a new page. For the flags, both containers
 * are collected into one table before any name is resolved, since a parent may stand later or in
 * the other container. Page breaks take a single pass, as no parents are followed for them.
 */
#include "formats/odt_styles.hpp"

#include <vector>

#include "formats/odt_templates.hpp"

namespace quorbel {

// The words are compared first, as "normal" would fail the length test. Four digits at most keep
// the value within 9999, so it cannot overflow: "700" builds up as 7, 70, 700 and is bold, while
// "600.0" gives no value.
std::optional<bool> font_weight_is_bold(std::string_view weight) {
    if (weight == "bold") return true;
    if (weight == "normal") return false;
    if (weight.empty() || weight.size() > 4) return std::nullopt;
    int value = 0;
    for (const char c : weight) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value >= 600;
}

namespace {

struct StyleRecord {
    std::string fw;
    std::string fs;
    std::string parent;
};

class StyleResolver {
public:
    explicit StyleResolver(const TextStyleMap* elsewhere) : elsewhere_(elsewhere) {}

    void collect(const XmlElement* container) {
        if (!container) return;
        for (const auto& el : container->children) {
            if (!el.name.is(NS_STYLE, "style")) continue;
            std::string name(el.attribute(NS_STYLE, "name"));
            if (name.empty()) continue;
            StyleRecord rec;
            rec.parent = el.attribute(NS_STYLE, "parent-style-name");
            if (const auto* tp = el.first_child(NS_STYLE, "text-properties")) {
                rec.fw = tp->attribute(NS_FO, "font-weight");
                rec.fs = tp->attribute(NS_FO, "font-style");
            }
            // A repeated name takes the later definition but keeps its first place in the order.
            // With automatic styles collected first, a common style of the same name wins.
            auto [it, added] = table_.insert_or_assign(name, std::move(rec));
            if (added) order_.push_back(&it->first);
        }
    }

    TextStyleMap resolve_all() {
        for (const auto* name : order_) resolve(*name, 0);
        return std::move(map_);
    }

private:
    StyleFlags resolve(const std::string& name, int depth) {
        if (const auto it = map_.find(name); it != map_.end()) return it->second;
        const auto rec = table_.find(name);
        // The style asked for has depth 0, so its tenth ancestor still counts; an eleventh gives
        // no flags unless it was resolved before.
        if (depth > STYLE_DEPTH_LIMIT) return {};
        if (rec == table_.end()) {
            // Reached only for a name this part lacks; the flags found there are already resolved
            // and are used as they stand.
            if (elsewhere_) {
                if (const auto it = elsewhere_->find(name); it != elsewhere_->end()) return it->second;
            }
            return {};
        }
        const StyleRecord& r = rec->second;
        const StyleFlags parent = r.parent.empty() ? StyleFlags{} : resolve(r.parent, depth + 1);

        StyleFlags flags;
        flags.bold = font_weight_is_bold(r.fw);
        // Tests for a missing value, not for false: a "normal" weight under a bold parent stays
        // not bold.
        if (!flags.bold) flags.bold = parent.bold;
        if (r.fs == "italic" || r.fs == "oblique") flags.italic = true;
        else if (r.fs == "normal") flags.italic = false;
        else flags.italic = parent.italic;
        map_[name] = flags;  // an entry made deeper inside a cycle gives way to this one
        return flags;
    }

    const TextStyleMap* elsewhere_;
    std::unordered_map<std::string, StyleRecord> table_;
    std::vector<const std::string*> order_;  // first-read order; node keys never move
    TextStyleMap map_;
};

void collect_pagebreak_styles(const XmlElement* container, PageBreakStyleSet& set) {
    if (!container) return;
    for (const auto& el : container->children) {
        if (!el.name.is(NS_STYLE, "style")) continue;
        const auto* pp = el.first_child(NS_STYLE, "paragraph-properties");
        // One definition with the break is enough: a later one of the same name without it removes
        // nothing.
        if (pp && pp->attribute(NS_FO, "break-before") == "page") set.emplace(el.attribute(NS_STYLE, "name"));
    }
}

}  // namespace

TextStyleMap read_text_styles(const XmlElement& root, const TextStyleMap* parents_elsewhere) {
    StyleResolver resolver(parents_elsewhere);
    resolver.collect(root.first_child(NS_OFFICE, "automatic-styles"));
    resolver.collect(root.first_child(NS_OFFICE, "styles"));
    return resolver.resolve_all();
}

PageBreakStyleSet read_pagebreak_styles(const XmlElement& root) {
    PageBreakStyleSet set;
    collect_pagebreak_styles(root.first_child(NS_OFFICE, "automatic-styles"), set);
    collect_pagebreak_styles(root.first_child(NS_OFFICE, "styles"), set);
    return set;
}

}  // namespace quorbel
