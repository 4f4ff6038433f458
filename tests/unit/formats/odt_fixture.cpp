#include "odt_fixture.hpp"

#include <zlib.h>

namespace quorbel::testing {
namespace {

void put16(std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& s, unsigned long v) {
    put16(s, static_cast<unsigned>(v & 0xFFFF));
    put16(s, static_cast<unsigned>((v >> 16) & 0xFFFF));
}

}  // namespace

std::string make_zip_bomb(const std::string& name, int unpacked_mib, const std::string& head,
                          const std::string& pattern) {
    // Fully flushed deflate blocks are byte-aligned and self-contained, so one block of a MiB
    // can simply be repeated.
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    const auto compress = [&](const std::string& in, int flush) {
        std::string out(in.size() + 1024, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, flush);
        out.resize(out.size() - z.avail_out);
        return out;
    };
    std::string mib;
    while (mib.size() < (1u << 20)) mib += pattern;
    std::string data = compress(head, Z_FULL_FLUSH);
    const std::string block = compress(mib, Z_FULL_FLUSH);
    for (int i = 0; i < unpacked_mib; ++i) data += block;
    data += compress("", Z_FINISH);
    deflateEnd(&z);

    const auto header = [&](bool central) {
        std::string h;
        put32(h, central ? 0x02014b50 : 0x04034b50);
        if (central) put16(h, 20);
        put16(h, 20);            // version needed
        put16(h, 0);             // flags
        put16(h, 8);             // deflate
        put16(h, 0);             // time
        put16(h, 0x21);          // date
        put32(h, 0x12345678);    // crc: never reached
        put32(h, data.size());   // compressed size
        put32(h, 10);            // the lie
        put16(h, static_cast<unsigned>(name.size()));
        put16(h, 0);             // extra
        if (central) {
            put16(h, 0);         // comment
            put16(h, 0);         // disk
            put16(h, 0);         // internal attributes
            put32(h, 0);         // external attributes
            put32(h, 0);         // offset of the local header
        }
        return h + name;
    };
    std::string zip = header(false) + data;
    const std::size_t cd_offset = zip.size();
    const std::string cd = header(true);
    zip += cd;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, 1);
    put16(zip, 1);
    put32(zip, cd.size());
    put32(zip, cd_offset);
    put16(zip, 0);
    return zip;
}

}  // namespace quorbel::testing
