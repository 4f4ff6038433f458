#include "core/utf8.hpp"
#include "editor/editor.hpp"
#include "files/error_text.hpp"
#include "files/path_names.hpp"
#include "formats/line_source.hpp"
#include "formats/odt_writer.hpp"
#include "formats/text_file.hpp"

#include <cctype>
#include <filesystem>
#include <set>

namespace quorbel {

namespace {

namespace fs = std::filesystem;

// A dangling symbolic link counts as nothing; a status that cannot be read is an error.
bool something_at(const std::string& path) { return fs::exists(fs::path(path)); }

fs::path normalised(const std::string& path) {
    if (path.empty()) return fs::current_path().lexically_normal();
    return fs::absolute(path).lexically_normal();
}

std::u32string upper_ascii(std::string_view s) {
    std::u32string out;
    for (char c : s) out.push_back(static_cast<char32_t>(std::toupper(static_cast<unsigned char>(c))));
    return out;
}

// Whether the path still names the file of the stamp.
bool names(const std::string& path, const std::optional<FileStamp>& file) {
    const std::optional<FileStamp> now = FileStamp::at(path);
    return now && file && now->same_file(*file);
}

bool confirmed(const std::optional<std::u32string>& answer) { return answer && (*answer == U"y" || *answer == U"Y"); }

}  // namespace

void Editor::do_save() {
    if (filepath_ && !filepath_->empty()) {
        _save_to(*filepath_);
        return;
    }
    const auto answer = _prompt(U"Save as (.odt/.txt/.md/.fountain): ");
    if (!answer || answer->empty()) {
        _show_message(U"Save cancelled.");
        return;
    }
    _save_to(utf8_encode(*answer));
}

void Editor::do_save_as() {
    const auto path = _file_browser(U"Save As", true);
    stdscr.set_cursor_visible(1);
    if (!path || path->empty()) {
        _show_message(U"Save As cancelled.");
        return;
    }
    _save_to(*path);
}

void Editor::_save_to(const std::string& path) {
    try {
        const std::string ext = file_extension(path);
        if (is_plain_text_extension(ext)) {
            if (_has_formatting() &&
                !confirmed(_mid_prompt(U"Formatting (bold/italic/page breaks) will be lost. Save anyway? [y/n]: ", 1,
                                       U"yn"))) {
                _show_message(U"Save cancelled.");
                return;
            }
            if (!_confirm_overwrite(path)) return;
            std::optional<FileStamp> written;
            write_text_file(DocumentLines(lines(), &fmt_lines()), path, &written);
            _saved_as(path, written, U"Saved (" + upper_ascii(ext.substr(1)) + U"): " + utf8_decode(base_name(path)));
            return;
        }
        const std::string target = ext == ".odt" ? path : path + ".odt";
        if (!_confirm_overwrite(target)) return;
        // A file there that is no package whose content reads (a damaged one the user chose to
        // overwrite) is replaced by a fresh package instead of failing every save over it.
        const std::set<int> breaks(pagebreak_lines().begin(), pagebreak_lines().end());
        std::optional<FileStamp> written;
        write_odt(DocumentLines(lines(), &fmt_lines()), target, something_at(target) ? target : std::string(), &breaks, true,
                  &written);
        const std::u32string name = utf8_decode(base_name(target));
        _saved_as(target, written, ext.empty() || ext == ".odt"
                              ? U"Saved (ODT): " + name
                              : U"Unknown extension '" + utf8_decode(ext) + U"' \u2014 saved as ODT: " + name);
    } catch (const std::exception& e) {
        _show_message(U"Save error: " + error_text(e));
    }
}

void Editor::_saved_as(const std::string& path, std::optional<FileStamp> written, std::u32string msg) {
    filepath_ = path;
    filepath_unread_ = false;
    filepath_file_ = written;
    modified_ = false;
    _show_message(std::move(msg));
}

bool Editor::_confirm_overwrite(const std::string& dest) {
    if (!something_at(dest)) return true;
    // The document's own file is the one it was read from or last written to: a file that failed
    // to load is not, nor one that has come to stand at its path since.
    if (!filepath_unread_ && normalised(dest) == normalised(filepath_.value_or("")) &&
        names(dest, filepath_file_))
        return true;
    const auto answer = _mid_prompt(U"'" + utf8_decode(base_name(dest)) + U"' already exists. Overwrite? [y/n]: ", 1,
                                    U"yn");
    if (confirmed(answer)) return true;
    _show_message(U"Save cancelled.");
    return false;
}

bool Editor::_has_formatting() const {
    return !pagebreak_lines().empty() || fmt_lines().any();
}

}  // namespace quorbel
