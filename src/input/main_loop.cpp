#include "editor/editor.hpp"

namespace quorbel {

// Editing is not wired up yet: the program starts, constructs the editor and ends.
void Editor::run() {}

}  // namespace quorbel
