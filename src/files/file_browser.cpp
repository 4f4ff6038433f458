/*
 * Runs the file chooser as a loop: draw the state, read a key, and hand it to the name field or
 * the list, until an outcome says done. All handlers work on one FileBrowserState, which the
 * drawing code shares. Moving to another directory goes through enter, which reads the listing
 * again. When new names are allowed, picking a file fills the name field instead of ending the
 * loop.
 */
#include "files/file_browser.hpp"

#include "core/text.hpp"
#include "core/utf8.hpp"
#include "editor/editor.hpp"
#include "files/path_names.hpp"
#include "core/key_codes.hpp"
#include "ui/edit_keys.hpp"

#include <algorithm>
#include <filesystem>

namespace quorbel {

namespace {

namespace fs = std::filesystem;

// What a key did to the chooser: go on, or end it with a path or with none.
struct Outcome {
    // Done without a path means the user cancelled.
    bool done = false;
    std::optional<std::string> path;
};
constexpr Outcome KEEP_GOING{};

// Dots are resolved in the text alone, without looking at links: "/home/x/../y/" becomes
// "/home/y". Should the absolute path fail, p is taken as relative to the root. A lone "/" keeps
// its slash.
std::string normalised_absolute(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    if (ec) abs = fs::path("/") / p;
    std::string s = abs.lexically_normal().string();
    while (s.size() > 1 && s.ends_with('/')) s.pop_back();
    return s;
}

// Holds the state by reference, so the state must outlive it. Call enter once before the first
// key, or there is no directory to join names to.
class Browser {
public:
    Browser(FileBrowserState& st, bool hide_dotfiles) : st_(st), hide_dotfiles_(hide_dotfiles) {}

    Outcome field_key(int key) {
        TextField& name = st_.name;
        if (key == KEY_ESC) return {true, std::nullopt};
        if (is_enter_key(key)) {
            // A listed name taken unedited keeps its bytes, valid UTF-8 or not.
            if (!st_.listed_name.empty() && name.text() == utf8_decode(st_.listed_name))
                return {true, join_path(st_.current_dir, st_.listed_name)};
            // Surrounding blanks are dropped, and Enter on a blank field does nothing.
            const std::u32string typed(trim(name.text()));
            if (typed.empty()) return KEEP_GOING;
            return {true, join_path(st_.current_dir, utf8_encode(typed))};
        }
        if (key == KEY_TAB) {
            st_.focus = BrowserFocus::list;
        } else if (key == KEY_DC) {
            name.delete_forward();
        } else {
            name.edit(key);
        }
        return KEEP_GOING;
    }

    Outcome list_key(int key) {
        const int last = static_cast<int>(st_.entries.size()) - 1;
        const auto move_to = [&](int index) {
            // An empty list has last = -1, and the outer max still gives 0. So selected may be 0
            // with no entry behind it, which is why copy_rule and activate test for an empty list
            // first.
            st_.selected = std::max(0, std::min(last, index));
            st_.typeahead.clear();
            copy_rule();
        };
        if (key == KEY_ESC) return {true, std::nullopt};
        if (key == KEY_TAB) {
            if (st_.allow_new_name) {
                st_.focus = BrowserFocus::fname;
                st_.name.cursor_to_end();
            }
        } else if (key == KEY_UP) {
            move_to(st_.selected - 1);
        } else if (key == KEY_DOWN) {
            move_to(st_.selected + 1);
        } else if (key == KEY_PPAGE) {
            move_to(st_.selected - st_.list_rows);
        } else if (key == KEY_NPAGE) {
            move_to(st_.selected + st_.list_rows);
        } else if (key == KEY_LEFT) {
            st_.typeahead.clear();
            go_to_parent();
        } else if (is_enter_key(key) || key == KEY_RIGHT) {
            st_.typeahead.clear();
            return activate();
        } else if (key == 127 || key == 8) {
            // Backspace shortens the typeahead first, leaving the selection where it is; only with
            // nothing typed does it go up a directory.
            if (!st_.typeahead.empty())
                st_.typeahead.pop_back();
            else
                go_to_parent();
        } else if (is_printable_ascii(key)) {
            typeahead_jump(key);
        }
        return KEEP_GOING;
    }

    // Leaves typeahead alone, so callers come here with it already empty.
    void enter(std::string dir) {
        st_.current_dir = std::move(dir);
        st_.entries = list_dir_entries(st_.current_dir, hide_dotfiles_);
        st_.selected = 0;
    }

private:
    // While a new name may be given, selecting a file copies its name into the field; selecting a
    // directory keeps what the field holds.
    void copy_rule() {
        if (!st_.allow_new_name || st_.entries.empty()) return;
        const BrowserEntry& e = st_.entries[static_cast<std::size_t>(st_.selected)];
        if (e.is_dir) return;
        copy_name(e);
    }

    void copy_name(const BrowserEntry& e) {
        st_.name.set(utf8_decode(e.name));
        // Decoding may lose bytes that are not valid UTF-8, so the raw name is kept for field_key
        // to use if the text is unchanged.
        st_.listed_name = e.name;
    }

    void go_to_parent() {
        const std::string parent = parent_directory(st_.current_dir);
        if (parent == st_.current_dir) return;
        // Taken before enter overwrites current_dir. It puts the selection on the directory just
        // left; if that is not listed, for example a hidden one, the first row stays selected.
        const std::string left = base_name(st_.current_dir);
        enter(parent);
        const auto it = std::find_if(st_.entries.begin(), st_.entries.end(),
                                     [&](const BrowserEntry& e) { return e.name == left; });
        if (it != st_.entries.end()) st_.selected = static_cast<int>(it - st_.entries.begin());
    }

    Outcome activate() {
        if (st_.entries.empty()) return KEEP_GOING;
        const BrowserEntry& e = st_.entries[static_cast<std::size_t>(st_.selected)];
        if (e.name == ".." && e.is_dir) {
            go_to_parent();
        } else if (e.is_dir) {
            // e refers into the entries that enter replaces, so it must not be used after this
            // call.
            enter(join_path(st_.current_dir, e.name));
        } else if (st_.allow_new_name) {
            // Needed even though moving already copies names: the first row after enter is
            // selected without a move, and the field may have been edited since.
            copy_name(e);
            st_.focus = BrowserFocus::fname;
        } else {
            return {true, join_path(st_.current_dir, e.name)};
        }
        return KEEP_GOING;
    }

    // Moves the selection to the first name, from the top, that starts with the typed text in any
    // case; no rows are hidden. A key that would match nothing is dropped, so typeahead always
    // matched an entry when it was last extended.
    void typeahead_jump(int key) {
        const std::u32string candidate = st_.typeahead + lower_case(std::u32string(1, static_cast<char32_t>(key)));
        for (std::size_t i = 0; i < st_.entries.size(); ++i) {
            if (lower_case(utf8_decode(st_.entries[i].name)).starts_with(candidate)) {
                st_.selected = static_cast<int>(i);
                st_.typeahead = candidate;
                copy_rule();
                return;
            }
        }
    }

    FileBrowserState& st_;
    bool hide_dotfiles_;
};

}  // namespace

// "/a.odt" starts in "/", "notes/a.odt" in notes made absolute, and a bare or empty name in the
// working directory, or "/" if that cannot be found.
std::string browser_start_dir(const std::string& filepath) {
    std::error_code ec;
    const auto slash = filepath.rfind('/');
    if (slash != std::string::npos) return normalised_absolute(slash == 0 ? "/" : filepath.substr(0, slash));
    const fs::path cwd = fs::current_path(ec);
    return ec ? std::string("/") : normalised_absolute(cwd);
}

std::optional<std::string> Editor::_file_browser(std::u32string_view title_prefix, bool allow_new_name) {
    FileBrowserState st(fb_utf8_buf_);
    st.title_prefix = title_prefix;
    st.allow_new_name = allow_new_name;
    st.focus = allow_new_name ? BrowserFocus::fname : BrowserFocus::list;
    Browser browser(st, hide_dotfiles_);
    browser.enter(browser_start_dir(filepath_.value_or("")));

    for (;;) {
        _draw_file_browser(st);
        const int key = _read_key();
        if (key < 0) continue;  // a wait cut short by a resize: draw again
        // Without new names the focus stays on the list, as Tab is ignored there.
        const Outcome out = st.allow_new_name && st.focus == BrowserFocus::fname ? browser.field_key(key)
                                                                                  : browser.list_key(key);
        if (out.done) {
            // The last drawing may have left the cursor showing in the name field.
            stdscr.set_cursor_visible(0);
            return out.path;
        }
    }
}

}  // namespace quorbel
