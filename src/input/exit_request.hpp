// Thrown by the exit command to end editing; run_editor catches it and nothing in between.
#pragma once

namespace quorbel {

struct ExitRequest {};

}  // namespace quorbel
