// What no program that does the job can beat, measured in the same run as the programs, so
// that every figure is a ratio to work this machine does just then.
#pragma once

#include <string>
#include <string_view>

namespace quorbel::outside {

// Reading the file whole and decoding its UTF-8 to code points; in milliseconds.
double read_and_decode_ms(const std::string& path);

// Inflating the package's content.xml and running a namespace-aware expat over it with empty
// handlers; in milliseconds.
double inflate_and_parse_ms(const std::string& odt_path);

// Writing the bytes to a new file and flushing them to disk; in milliseconds.
double write_and_fsync_ms(const std::string& path, std::string_view bytes);

// Deflating content.xml as a package stores it, then writing the package's bytes durably:
// what any writer of that package pays; in milliseconds.
double deflate_write_and_fsync_ms(const std::string& path, std::string_view content_xml, std::string_view package);

// A member of a package, inflated.
std::string package_member(const std::string& odt_path, const char* name);

std::string read_file(const std::string& path);

}  // namespace quorbel::outside
