// An expat parser in namespace mode that holds little, whatever it is fed. Expat keeps a piece
// of markup (a tag with its attributes, a comment, a processing instruction) whole until its
// end arrives and scans it again from its start at every piece fed, and it keeps every
// distinct name it meets while it runs: a piece of markup longer than XML_MAX_MARKUP, or more
// than XML_MAX_PARSER_MEMORY held, stops it with an error of its own.
#pragma once

#include <expat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace quorbel {

// Real markup stays under a few kilobytes; text between tags is handed over as it comes and
// never counts against this.
inline constexpr std::size_t XML_MAX_MARKUP = std::size_t{4} << 20;
// Twice what a piece of markup at the bound above takes, with its copy and expat's tables.
inline constexpr std::size_t XML_MAX_PARSER_MEMORY = std::size_t{16} << 20;

// Cannot occur in XML 1.0 names or namespace names, so splitting on it is unambiguous.
inline constexpr char XML_NS_SEPARATOR = '\x1F';

class ExpatParser {
public:
    // Throws FormatError when expat cannot be set up.
    ExpatParser();
    ~ExpatParser();
    ExpatParser(const ExpatParser&) = delete;
    ExpatParser& operator=(const ExpatParser&) = delete;

    XML_Parser get() const { return parser_; }

    // Parses the next piece of the input, `last` for the end. False once parsing stopped: a
    // handler stopped it, or the input is no well-formed XML or passes a bound.
    bool parse(std::string_view data, bool last);
    // Why parse() returned false, where no handler stopped it: expat's own text, or the bound.
    std::string error() const;
    // Where parsing stands: "line 3, column 14".
    std::string place() const;
    // The bytes handed to expat so far.
    std::size_t parsed() const { return parsed_; }

private:
    XML_Parser parser_;
    std::size_t parsed_ = 0;
    bool markup_too_long_ = false;
    bool memory_exhausted_ = false;
};

}  // namespace quorbel
