// The error every document reader and writer raises; what() is the text the caller shows
// after its own prefix ("Open error: ", "Save error: ", ...).
#pragma once

#include <stdexcept>
#include <string>

namespace quorbel {

struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace quorbel
