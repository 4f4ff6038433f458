// Small OpenDocument packages built in code, in the shapes other office programs write, and
// a look inside written packages through libzip itself.
#pragma once

#include <zip.h>
#include <zlib.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace quorbel::testing {

struct ZipMember {
    std::string name;
    std::string data;
    // make_odt() turns this off for the mimetype, which an OpenDocument package stores
    // uncompressed.
    bool compress = true;
};

// Built with libzip directly, so the reader is not only ever tested on this program's writer.
inline std::string make_zip(const std::vector<ZipMember>& members) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* buf = zip_source_buffer_create(nullptr, 0, 0, &err);
    // zip_close() gives up the archive's own hold on the buffer. This second one keeps it alive to
    // be read below, and zip_source_free() returns it at the end.
    zip_source_keep(buf);
    zip_t* za = zip_open_from_source(buf, ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (const auto& m : members) {
        // The source borrows the bytes, and libzip reads them only at zip_close(), so `members`
        // must stay unchanged until then.
        zip_source_t* s = zip_source_buffer(za, m.data.data(), m.data.size(), 0);
        const auto idx = zip_file_add(za, m.name.c_str(), s, 0);
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), m.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // Compressing and writing happen here; before this the buffer has neither its final size nor
    // its bytes.
    if (zip_close(za) != 0) throw std::runtime_error("make_zip");
    zip_stat_t st;
    zip_source_stat(buf, &st);
    zip_source_open(buf);
    std::string out(st.size, '\0');
    zip_source_read(buf, out.data(), out.size());
    zip_source_close(buf);
    zip_source_free(buf);
    return out;
}

// The pieces join into one string with a blank between declarations but none at the end, so
// whoever uses it adds the blank or the closing bracket that follows.
inline constexpr const char* ODF_DECLS =
    R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
    R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
    R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
    R"(xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" )"
    R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
    R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0")";

// Both arguments go in unescaped, so a test can pass broken markup. The XML declaration must stay
// at the very front, because tests replace and cut it by position.
inline std::string content_xml(const std::string& body, const std::string& automatic_styles = "") {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )") + ODF_DECLS +
           R"( office:version="1.3"><office:automatic-styles>)" + automatic_styles +
           "</office:automatic-styles><office:body><office:text>" + body +
           "</office:text></office:body></office:document-content>";
}

inline std::string styles_xml(const std::string& styles, const std::string& automatic_styles = "") {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?><office:document-styles )") + ODF_DECLS +
           "><office:styles>" + styles + "</office:styles><office:automatic-styles>" + automatic_styles +
           "</office:automatic-styles></office:document-styles>";
}

inline std::string make_odt(const std::string& content, const std::optional<std::string>& styles = std::nullopt) {
    // The order here is the order in the archive, and the format wants the mimetype first.
    std::vector<ZipMember> members{{"mimetype", "application/vnd.oasis.opendocument.text", false},
                                   {"content.xml", content}};
    // An empty string still adds an empty styles.xml; only nullopt leaves the member out.
    if (styles) members.push_back({"styles.xml", *styles});
    return make_zip(members);
}

// A copy of what libzip tells of one entry, which stays valid after the archive is closed.
struct EntryRecord {
    std::string name;
    int method = 0;
    std::string data;
    time_t mtime = 0;
    std::string comment;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // The local header and the central directory have extra fields of their own, which may differ,
    // so they are kept apart as pairs of id and raw bytes, in order and with repeats.
    std::vector<std::pair<zip_uint16_t, std::string>> local_extra, central_extra;
};

inline std::vector<EntryRecord> list_zip(const std::string& bytes) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
    // With ZIP_CHECKCONS the open also fails on an archive whose headers contradict each other,
    // and not just on bytes that are no archive.
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) throw std::runtime_error("not a zip");
    std::vector<EntryRecord> out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        const auto idx = static_cast<zip_uint64_t>(i);
        EntryRecord r;
        zip_stat_t st;
        zip_stat_index(za, idx, 0, &st);
        r.name = st.name;
        r.method = st.comp_method;
        r.mtime = st.mtime;
        zip_file_t* f = zip_fopen_index(za, idx, 0);
        r.data.resize(st.size);
        // An error gives -1 and a short read a smaller number, so this one comparison catches
        // both.
        if (zip_fread(f, r.data.data(), st.size) != static_cast<zip_int64_t>(st.size)) throw std::runtime_error("read");
        zip_fclose(f);
        zip_uint32_t clen = 0;
        // The raw flag gives the comment as stored, without conversion, and its length comes from
        // `clen`, not from a closing zero.
        if (const char* c = zip_file_get_comment(za, idx, &clen, ZIP_FL_ENC_RAW)) r.comment.assign(c, clen);
        zip_file_get_external_attributes(za, idx, 0, &r.opsys, &r.attributes);
        for (const zip_flags_t where : {ZIP_FL_LOCAL, ZIP_FL_CENTRAL}) {
            auto& list = where == ZIP_FL_LOCAL ? r.local_extra : r.central_extra;
            for (zip_int16_t k = 0; k < zip_file_extra_fields_count(za, idx, where); ++k) {
                zip_uint16_t id = 0, len = 0;
                const zip_uint8_t* d = zip_file_extra_field_get(za, idx, static_cast<zip_uint16_t>(k), &id, &len, where);
                list.emplace_back(id, std::string(reinterpret_cast<const char*>(d), len));
            }
        }
        out.push_back(std::move(r));
    }
    zip_close(za);
    return out;
}

// The first entry of that name wins. A missing one throws instead of giving an empty string, so
// tests can tell it from an empty member.
inline std::string member(const std::string& bytes, const std::string& name) {
    for (auto& e : list_zip(bytes))
        if (e.name == name) return e.data;
    throw std::runtime_error("no member " + name);
}

// Each central directory record's raw name and whether general-purpose flag bit 11 marks it as UTF-8.
inline std::map<std::string, bool> utf8_marks(const std::string& zip) {
    std::map<std::string, bool> out;
    // Reads two bytes, low one first: 05 00 gives 5. Going through unsigned char keeps bytes from
    // 80 up from turning negative.
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(zip[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(zip[at + 1])) << 8;
    };
    // In a central directory record the flags stand at offset 8, the name's length at 28 and the
    // name itself at 46, after the fixed part; 0x800 is bit 11.
    for (std::size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4))
        out[zip.substr(at + 46, u16(at + 28))] = (u16(at + 8) & 0x800) != 0;
    return out;
}

}  // namespace quorbel::testing

namespace quorbel::testing {

// A member deflated by hand, with the checksum and size its header gives.
struct DeflatedMember {
    std::string name;
    std::string data;  // raw DEFLATE
    // Checksum and size are plain fields, not worked out from `data`, so a caller can change them
    // before zip_of() writes them.
    unsigned long crc = 0;
    unsigned long size = 0;
};

// A member that unpacks to `head`, `mib` MiB of `pattern` (whose length divides a MiB) and
// `tail`, made in the time a MiB takes: fully flushed deflate blocks are byte-aligned and
// self-contained, so one block of a MiB can simply be repeated.
inline DeflatedMember deflate_repeating(const std::string& name, const std::string& head, const std::string& pattern,
                                        int mib, const std::string& tail = "") {
    z_stream z{};
    // The negative window size asks for raw DEFLATE without zlib's header and trailer, which is
    // what a ZIP member holds.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // All calls share the one stream `z`, so head, block and tail must be compressed in the order
    // in which they are joined.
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
    const auto crc_of = [](const std::string& s) {
        return crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size()));
    };
    // The block stays empty when `mib` is zero, which lets deflate_member() pass an empty pattern
    // without looping forever.
    std::string block;
    while (mib > 0 && block.size() < (1u << 20)) block += pattern;
    DeflatedMember m{name, compress(head, Z_FULL_FLUSH), crc_of(head), head.size()};
    const std::string packed = compress(block, Z_FULL_FLUSH);
    const unsigned long block_crc = crc_of(block);
    for (int i = 0; i < mib; ++i) {
        m.data += packed;
        // The checksum of the joined data follows from the two checksums and the second length, so
        // the repeated MiB is never read again.
        m.crc = crc32_combine(m.crc, block_crc, static_cast<z_off_t>(block.size()));
    }
    // Finishing writes the last block that ends the stream, so this call is needed even for an
    // empty tail.
    m.data += compress(tail, Z_FINISH);
    m.crc = crc32_combine(m.crc, crc_of(tail), static_cast<z_off_t>(tail.size()));
    // A head of 10 bytes, 3 MiB and no tail give 10 + 3 * 1048576 = 3145738.
    m.size += static_cast<unsigned long>(mib) * block.size() + tail.size();
    deflateEnd(&z);
    return m;
}

// The data goes in as the head, with nothing repeated after it.
inline DeflatedMember deflate_member(const std::string& name, const std::string& data) {
    return deflate_repeating(name, data, "", 0);
}

// An archive of the members as they are, headers written by hand so that they may lie.
inline std::string zip_of(const std::vector<DeflatedMember>& members) {
    // Writes the low byte first, as ZIP does: 0x21 in two bytes becomes 21 00.
    const auto put = [](std::string& s, unsigned long v, int bytes) {
        for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // Local and central headers share the middle fields; the central one adds a version in front
    // and comment, disk, attributes and offset behind.
    const auto header = [&](const DeflatedMember& m, bool central, std::size_t offset) {
        std::string h;
        put(h, central ? 0x02014b50 : 0x04034b50, 4);
        if (central) put(h, 20, 2);
        put(h, 20, 2);    // version needed
        put(h, 0, 2);     // flags
        put(h, 8, 2);     // deflate
        put(h, 0, 2);     // time
        // Day 1 and month 1 of 1980, the first date the format can hold; a plain zero would name
        // month 0 and day 0.
        put(h, 0x21, 2);  // date
        put(h, m.crc, 4);
        put(h, m.data.size(), 4);
        put(h, m.size, 4);
        put(h, m.name.size(), 2);
        put(h, 0, 2);  // extra
        if (central) {
            put(h, 0, 2);  // comment
            put(h, 0, 2);  // disk
            put(h, 0, 2);  // internal attributes
            put(h, 0, 4);  // external attributes
            put(h, offset, 4);
        }
        return h + m.name;
    };
    std::string zip, cd;
    for (const auto& m : members) {
        // The offset is the archive's size before the local header goes in, so this line has to
        // come before the next.
        cd += header(m, true, zip.size());
        zip += header(m, false, 0) + m.data;
    }
    // Taken before the directory is appended, since the end record must give the place where it
    // starts.
    const std::size_t cd_offset = zip.size();
    zip += cd;
    put(zip, 0x06054b50, 4);
    put(zip, 0, 4);  // disks
    // The count stands twice, for this disk and for the whole archive, which are the same here.
    put(zip, members.size(), 2);
    put(zip, members.size(), 2);
    put(zip, cd.size(), 4);
    put(zip, cd_offset, 4);
    put(zip, 0, 2);
    return zip;
}

// One DEFLATE member whose data unpacks to `head` and then `unpacked_mib` MiB of `pattern`
// while its header claims a few bytes: no honest tool makes such a thing.
std::string make_zip_bomb(const std::string& name, int unpacked_mib, const std::string& head = "",
                          const std::string& pattern = std::string(1, '\0'));

}  // namespace quorbel::testing
