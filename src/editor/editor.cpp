#include "editor/editor.hpp"

namespace quorbel {

Editor::Editor(Screen& screen, std::optional<std::string> path) : stdscr(screen), filepath(std::move(path)) {}

}  // namespace quorbel
