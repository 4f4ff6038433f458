// The values of one run of the full-screen file chooser, kept only while it is open.
#pragma once

#include "files/dir_listing.hpp"
#include "ui/text_field.hpp"

#include <string>
#include <vector>

namespace quorbel {

enum class BrowserFocus { list, fname };

struct FileBrowserState {
    explicit FileBrowserState(Utf8Assembler& typing) : name(typing) {}

    std::u32string title_prefix;
    bool allow_new_name = false;  // a name field under the list; the result comes from it
    std::string current_dir;      // absolute and normalised
    std::vector<BrowserEntry> entries;
    int selected = 0;
    int top = 0;  // first entry on screen; only the drawing's scroll rule moves it
    std::u32string typeahead;
    TextField name;
    // The name of the listed file last copied into the field, byte for byte: a name that is not
    // valid UTF-8 shows altered in the field, yet taken unedited it still names that file.
    std::string listed_name;
    BrowserFocus focus = BrowserFocus::list;
    int list_rows = 0;  // of the frame last drawn, for Page Up and Page Down
};

// Where a chooser for a document at `filepath` starts: its directory, else the working
// directory, absolute and normalised.
std::string browser_start_dir(const std::string& filepath);

}  // namespace quorbel
