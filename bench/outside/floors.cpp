/*
 * Times the bare work behind opening and saving a file: reading and decoding, inflating and
 * parsing, compressing, writing and flushing. Each timed function reads a steady clock before its
 * work and again straight after it, and returns the difference in milliseconds. Package members
 * are read through one helper that hands inflated blocks to a callback, which either feeds the
 * parser or gathers a string. Both write timings share one durable write and delete their file
 * once the second clock reading is taken.
 */
#include "outside/floors.hpp"

#include "core/utf8.hpp"

#include <expat.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorbel::outside {

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Calls f on the inflated bytes of a member, a block at a time.
template <class F>
void read_member(const std::string& odt_path, const char* name, F&& f) {
    int error = 0;
    zip_t* zip = zip_open(odt_path.c_str(), ZIP_RDONLY, &error);
    if (!zip) throw std::runtime_error("cannot open " + odt_path);
    zip_file_t* member = zip_fopen(zip, name, 0);
    if (!member) {
        zip_close(zip);
        throw std::runtime_error(std::string("no ") + name + " in " + odt_path);
    }
    char buffer[1 << 16];
    // The view handed to f points into buffer, which the next read overwrites, so f must use or
    // copy the bytes before it returns.
    for (zip_int64_t n; (n = zip_fread(member, buffer, sizeof buffer)) > 0;) f(std::string_view(buffer, static_cast<std::size_t>(n)));
    zip_fclose(member);
    zip_close(zip);
}

void write_durably(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + path);
    // A write may take fewer bytes than it was offered: if 4 of 10 go out, the next pass offers
    // the remaining 6.
    for (std::string_view rest = bytes; !rest.empty();) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + path);
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

double read_and_decode_ms(const std::string& path) {
    const auto t0 = Clock::now();
    const std::u32string text = utf8_decode(read_file(path));
    const double ms = ms_since(t0);
    // Tested after the clock is read, so it adds nothing to the figure. A path that cannot be
    // opened ends here too, since read_file then returns an empty string.
    if (text.empty()) throw std::runtime_error("empty file " + path);
    return ms;
}

double inflate_and_parse_ms(const std::string& odt_path) {
    const auto t0 = Clock::now();
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x1F');
    XML_SetElementHandler(parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
    bool parsed = true;
    read_member(odt_path, "content.xml", [&](std::string_view block) {
        // After a block fails to parse, the short circuit keeps later blocks from expat, though
        // they are still inflated.
        parsed = parsed && XML_Parse(parser, block.data(), static_cast<int>(block.size()), 0) == XML_STATUS_OK;
    });
    // The empty final call tells expat that the document has ended; a document cut off halfway is
    // only found out here.
    parsed = parsed && XML_Parse(parser, nullptr, 0, 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    const double ms = ms_since(t0);
    if (!parsed) throw std::runtime_error("content.xml of " + odt_path + " does not parse");
    return ms;
}

double write_and_fsync_ms(const std::string& path, std::string_view bytes) {
    const auto t0 = Clock::now();
    write_durably(path, bytes);
    const double ms = ms_since(t0);
    ::unlink(path.c_str());
    return ms;
}

double deflate_write_and_fsync_ms(const std::string& path, std::string_view content_xml, std::string_view package) {
    const auto t0 = Clock::now();
    z_stream z{};
    // Negative window bits give a raw deflate stream without zlib's header and trailer, the form a
    // zip member holds.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the result can have, so the single Z_FINISH call below
    // has room to reach Z_STREAM_END.
    std::string packed(deflateBound(&z, content_xml.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content_xml.data()));
    z.avail_in = static_cast<uInt>(content_xml.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    const int status = deflate(&z, Z_FINISH);
    deflateEnd(&z);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate failed");
    // The packed bytes serve only for their cost; what goes to disk is the finished package passed
    // in.
    write_durably(path, package);
    const double ms = ms_since(t0);
    ::unlink(path.c_str());
    return ms;
}

std::string package_member(const std::string& odt_path, const char* name) {
    std::string out;
    read_member(odt_path, name, [&](std::string_view block) { out += block; });
    return out;
}

}  // namespace quorbel::outside
