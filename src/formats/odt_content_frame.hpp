// Reading the frame of a package's content.xml for a re-save: everything but the children of
// its body text, which the re-save replaces. A body in the shape this program writes is only
// scanned, not parsed, so that re-saving a long document costs little more than saving it anew.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/file_stamp.hpp"
#include "formats/odt_package.hpp"
#include "formats/zip_package.hpp"

namespace quorbel {

// The same answer as parse_member with the body text hollowed, for every member: the quick
// road is taken only where it is sure of that answer, and every doubt takes the full parse.
ParsedMember read_content_frame(const ZipReader& zip, std::size_t index);

// A package as this program wrote it at `path`: what identifies it on disk, and the text of
// its content.xml before the paragraphs and from the end of the body text on.
struct WrittenFrame {
    std::string path;
    FileStamp file;
    ZipReader::Sums content;
    std::string head, rest;
};

// Keeps the frame of the package just written; only the last one is kept, and none that is
// large.
void remember_written_frame(WrittenFrame frame);

// The same answer for the package at `path`, opened as `zip`. While that package is still
// exactly the one last written there (the same file, unchanged since, with the same record of
// content.xml), content.xml is what was written, so the remembered frame gives the answer
// without unpacking it again.
ParsedMember read_content_frame(const ZipReader& zip, std::size_t index, const std::string& path);

// Recognizes the content of a body text as this program writes it: paragraphs with one style
// name, spans inside them, text:s, text:tab, text with the predefined entities and character
// references, in valid UTF-8 of characters XML allows, each tag written exactly as the writer
// writes it (with the prefix "text"). Whatever it accepts an XML parser accepts as well; it
// declines anything else, and the caller parses instead. Fed in pieces of any size.
class WrittenBodyScan {
public:
    // `end_tag` closes the body text, as "</office:text>".
    explicit WrittenBodyScan(std::string end_tag) : end_tag_(std::move(end_tag)) {}

    enum class State { scanning, ended, declined };
    // Takes the next piece. Once the body text's end tag is met, it and everything after it
    // are appended to `rest`.
    State feed(std::string_view piece, std::string& rest);
    State state() const { return state_; }

private:
    // How much of pending_ is scanned; stops before a token that is not complete yet.
    std::size_t scan(std::string_view data);
    bool take_tag(std::string_view tag);

    std::string end_tag_;
    std::string pending_;  // the start of a token cut off at the end of a piece
    State state_ = State::scanning;
    int depth_ = 0;  // 0 in the body text, 1 in a paragraph, 2 in a span
};

}  // namespace quorbel
