/*
 * Hands text to, or reads it from, command-line clipboard programs through the given runner, and
 * reduces each run to a bool or an optional. The environment decides which programs are tried
 * before pbcopy and pbpaste, which need no variable and come last. The two Editor methods only
 * supply the editor's own runner and environment.
 */
#include "select/clipboard_tools.hpp"

#include "editor/editor.hpp"

namespace quorbel {

namespace {

using Status = ProcessResult::Status;

// A variable set to an empty string counts as unset, so its tools are skipped.
bool is_set(const Env& env, const char* name) {
    const std::optional<std::string> v = env(name);
    return v && !v->empty();
}

}  // namespace

bool clipboard_copy(std::string_view utf8, ProcessRunner& runner, const Env& env) {
    auto offer = [&](const std::vector<std::string>& argv) {
        return runner.run(argv, std::string(utf8), CLIPBOARD_TIMEOUT, /*capture_output=*/false).status;
    };
    // A Wayland tool that ran has the last word, even when it failed.
    if (is_set(env, "WAYLAND_DISPLAY")) {
        const Status s = offer({"wl-copy"});
        if (s != Status::NotFound) return s == Status::Ok;
    }
    // Reached without Wayland or when wl-copy was not found; xsel gets its turn whatever kept
    // xclip from Ok.
    if (is_set(env, "DISPLAY")) {
        if (offer({"xclip", "-selection", "clipboard"}) == Status::Ok) return true;
        if (offer({"xsel", "--clipboard", "--input"}) == Status::Ok) return true;
    }
    return offer({"pbcopy"}) == Status::Ok;
}

std::optional<std::string> clipboard_paste(ProcessRunner& runner, const Env& env) {
    auto ask = [&](const std::vector<std::string>& argv) -> std::optional<std::string> {
        ProcessResult r = runner.run(argv, std::nullopt, CLIPBOARD_TIMEOUT, /*capture_output=*/true);
        if (r.status != Status::Ok) return std::nullopt;
        return std::move(r.out);
    };
    // Unlike copying, a wl-paste that ran and failed still lets the later tools try. Empty output
    // with status Ok is an answer and ends the search.
    if (is_set(env, "WAYLAND_DISPLAY"))
        if (auto t = ask({"wl-paste", "--no-newline"})) return t;
    if (is_set(env, "DISPLAY")) {
        if (auto t = ask({"xclip", "-selection", "clipboard", "-out"})) return t;
        if (auto t = ask({"xsel", "--clipboard", "--output"})) return t;
    }
    return ask({"pbpaste"});
}

bool Editor::_clipboard_copy(std::string_view utf8) const { return clipboard_copy(utf8, *clipboard_runner_, clipboard_env_); }

std::optional<std::string> Editor::_clipboard_paste() const { return clipboard_paste(*clipboard_runner_, clipboard_env_); }

}  // namespace quorbel
