/*
 * Builds the editor's starting state and takes in documents. The constructor loads the key
 * bindings, sets up the font zoom, reads the document named at start, then sets the colours and
 * applies the settings. _load_startup_document reads the file and hands the result to
 * _take_document, which resets whatever belonged to the document before.
 */
#include "editor/editor.hpp"

#include "config/constants.hpp"
#include "config/keys_file.hpp"
#include "config/settings.hpp"
#include "core/color_pairs.hpp"
#include "core/text.hpp"
#include "core/utf8.hpp"
#include "files/document_reader.hpp"
#include "files/path_names.hpp"
#include "input/commands.hpp"
#include "input/cursor_shape.hpp"
#include "core/key_codes.hpp"

#include <exception>
#include <filesystem>
#include <string_view>

namespace quorbel {

namespace {

bool typewriter_setting(const Settings& cfg) {
    const SettingValue* v = cfg.find("typewriter");
    if (v == nullptr) return false;
    // A text value turns the mode on only when it reads "yes", in any letter case and with outer
    // blanks ignored; other kinds of value go by their truth.
    if (const auto* text = std::get_if<std::string>(v)) return lower_case(trim(utf8_decode(*text))) == U"yes";
    return setting_truth(*v);
}

}  // namespace

Editor::Editor(Screen& screen, std::optional<std::string> path) : stdscr(screen) {
    km_ = load_keys(&keys_warnings_);
    // When two names share a code, the one visited last is kept.
    for (const auto& [name, code] : km_) km_rev_[code] = name;
    filepath_ = std::move(path);

    _init_font_zoom();

    _load_startup_document();

    if (stdscr.has_colors()) {
        stdscr.init_pair(PAIR_BAR, COLOR_BLACK_, COLOR_WHITE_);
        stdscr.init_pair(PAIR_INPUT, COLOR_BLACK_, COLOR_YELLOW_);
        stdscr.init_pair(PAIR_HIGHLIGHT, COLOR_WHITE_, COLOR_BLUE_);
        stdscr.init_pair(PAIR_MARKER, COLOR_WHITE_, COLOR_DEFAULT);
    }

    // Defaults are filled in before the values are read below.
    settings_.complete_defaults();
    const Settings& cfg = settings_.values();
    cursor_decscusr_ = cursor_decscusr(cfg);
    stdscr.set_cursor_visible(1);
    typewriter_ = typewriter_setting(cfg);
    const int* help = km_.find("_help_key");
    const int* action = km_.find("_action_key");
    key_help_ = help ? *help : KEY_CTRL_SPACE;
    key_action_ = action ? *action : 27;
    const SettingValue* dotfiles = cfg.find("hide_dotfiles");
    // A missing setting hides dotfiles, whereas a missing typewriter setting leaves that mode off.
    hide_dotfiles_ = dotfiles == nullptr || setting_truth(*dotfiles);
    action_map_ = command_letter_map();
}

Editor::~Editor() = default;

void Editor::_take_document(DocumentContent doc, std::optional<std::string> path, std::optional<FileStamp> file) {
    doc_ = Document(std::move(doc));
    filepath_ = std::move(path);
    cx_ = cy_ = 0;
    preferred_col_.reset();
    scroll_y_ = 0;
    sel_anchor_.reset();
    folded_chapters_.clear();
    undo_stack_.clear();
    redo_stack_.clear();
    edit_open_ = false;
    modified_ = false;
    filepath_file_ = file;
    filepath_unread_ = false;
    // This also marks all lines as unchecked for _check_invariants.
    _invalidate_map();
    word_counts_.invalidate();
    cur_fmt_ = 0;
}

void Editor::_load_startup_document() {
    if (!filepath_ || filepath_->empty()) return;
    // This refers into filepath_. _take_document assigns a copy of the same path to it in place,
    // so the name can still be used for the message afterwards.
    const std::string& path = *filepath_;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        message_ = U"New file: " + utf8_decode(base_name(path));
        return;
    }
    try {
        FileStamp file;
        DocumentContent doc = read_document(path, &file);
        _take_document(std::move(doc), filepath_, file);
        message_ = U"Opened: " + utf8_decode(base_name(path));
    } catch (const std::exception& e) {
        // The editor goes on with an empty document under the same path. The unread flag is set
        // after this call, which clears it, so that the first save over the file asks.
        _take_document(DocumentContent(), filepath_, std::nullopt);
        filepath_unread_ = true;
        message_ = U"Error opening file: " + utf8_decode(e.what());
    }
}

}  // namespace quorbel
