// How the bars and the help screen name a key code to the user.
#pragma once

#include <string>

namespace quorbel {

// "ESC", "Ctrl+Space", "F1".."F19", else the code in hexadecimal as "key(0x..)".
std::u32string key_name(int token);

}  // namespace quorbel
