/*
 * Reads ZIP archives and builds new ones on top of libzip, adding what the library does not offer:
 * a bound on unpacked size and exact control of the UTF-8 name flag. A reader works over
 * caller-owned bytes or a file it takes over. A writer only registers entries at first; their data
 * is pulled in when finish() closes the archive, so entry data and any reader copied from must
 * live until then. After that, finish() reads the result back from its memory buffer, corrects the
 * flag bytes and hands it out in blocks. It ends the writer's use, as no archive is left to add
 * to.
 */
#include "formats/zip_package.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "formats/format_error.hpp"

namespace quorbel {
namespace {

// Little-endian: bytes 00 08 give 0x800. The casts keep a byte above 0x7F from being
// sign-extended, and the caller makes sure that both bytes exist.
unsigned get16(std::string_view b, std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(b[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

std::size_t get32(std::string_view b, std::size_t at) { return get16(b, at) | std::size_t{get16(b, at + 2)} << 16; }

// Where the general-purpose flags of each central directory record stand, in directory
// order, with those of its local header; libzip has no word for the flags. Empty when the
// directory cannot be followed (a ZIP64 archive, damage).
struct FlagPlaces {
    // Offsets from the start of the archive to the two-byte flag words themselves, not to the
    // records that hold them.
    std::size_t central;
    std::size_t local;
    unsigned flags;
};
// The result is all or nothing: one element for each record counted, or none, so that a position
// in it can stand for an entry index. read_at may return less than asked for; the size checks then
// lead to an empty result.
std::vector<FlagPlaces> flag_places(std::size_t size,
                                    const std::function<std::string(std::size_t, std::size_t)>& read_at) {
    constexpr std::size_t EOCD = 22, MAX_COMMENT = 65535;
    if (size < EOCD) return {};
    // The end record is 22 bytes and a comment of up to 65535 may follow it, so it must start
    // within the last 65557 bytes. An archive of 100000 bytes is read from 34443 on, a shorter one
    // than that bound from 0.
    const std::size_t tail_start = size - std::min(size, EOCD + MAX_COMMENT);
    const std::string tail = read_at(tail_start, size - tail_start);
    const std::size_t at = tail.rfind("PK\x05\x06");
    if (at == std::string::npos || at + EOCD > tail.size()) return {};
    const std::size_t count = get16(tail, at + 10), cd_size = get32(tail, at + 12), cd_at = get32(tail, at + 16);
    // A field with all bits set says that the real value stands in a ZIP64 record, which is not
    // read here.
    if (cd_at == 0xFFFFFFFF || cd_size == 0xFFFFFFFF || count == 0xFFFF || cd_at + cd_size > size) return {};
    const std::string cd = read_at(cd_at, cd_size);
    std::vector<FlagPlaces> out;
    for (std::size_t p = 0; out.size() < count; ) {
        if (p + 46 > cd.size() || cd.compare(p, 4, "PK\x01\x02") != 0) return {};
        // The flags are 8 bytes into a central record and 6 into a local header. With the
        // directory at 1000 and the first local header at 0, the first record gives 1008 and 6.
        // The local offset is taken from the record without a range check, so whoever uses it must
        // make one.
        out.push_back({cd_at + p + 8, get32(cd, p + 42) + 6, get16(cd, p + 8)});
        // Name, extra field and comment follow the 46 fixed bytes: a record with a 5-byte name and
        // nothing else puts the next one 51 bytes on.
        p += 46 + get16(cd, p + 28) + get16(cd, p + 30) + get16(cd, p + 32);
    }
    return out;
}

[[noreturn]] void fail(zip_error_t* error) {
    const std::string why = zip_error_strerror(error);
    throw FormatError(why);
}

[[noreturn]] void fail_code(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text may belong to the error, so it is copied before the error is released.
    const std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw FormatError(why);
}

// Opens a read-only archive over src (null when making it failed, with error set), which it
// then owns; throws libzip's words when it cannot. Releases error either way.
zip_t* open_archive(zip_source_t* src, zip_error_t& error) {
    zip_t* archive = src ? zip_open_from_source(src, ZIP_RDONLY, &error) : nullptr;
    // libzip takes over the source only when opening succeeds; after a failure it is still ours to
    // free.
    if (src && !archive) zip_source_free(src);
    const std::string why = archive ? std::string() : zip_error_strerror(&error);
    zip_error_fini(&error);
    if (!archive) throw FormatError(why);
    return archive;
}

}  // namespace

ZipReader::ZipReader(std::string_view bytes) : bytes_(bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the bytes, which stay the caller's. fd_ keeps its -1, which
    // marks an archive in memory.
    archive_ = open_archive(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error), error);
}

ZipReader::ZipReader(FromFile file) {
    // Ownership passes step by step (descriptor, stream, source, archive), so that a failure
    // at any step closes the file exactly once.
    FILE* stream = ::fdopen(file.fd, "rb");
    if (!stream) {
        ::close(file.fd);
        fail_code(ZIP_ER_OPEN);
    }
    zip_error_t error;
    zip_error_init(&error);
    // Start 0 and length -1 stand for the whole file. If no source can be made, closing the stream
    // closes the descriptor too, and open_archive throws on the null source.
    zip_source_t* src = zip_source_filep_create(stream, 0, -1, &error);
    if (!src) std::fclose(stream);
    archive_ = open_archive(src, error);
    fd_ = file.fd;
}

ZipReader::~ZipReader() { zip_discard(archive_); }

std::size_t ZipReader::size() const { return static_cast<std::size_t>(zip_get_num_entries(archive_, 0)); }

std::string ZipReader::name(std::size_t index) const {
    const char* n = zip_get_name(archive_, index, ZIP_FL_ENC_RAW);
    return n ? n : "";
}

// Compares the stored bytes without converting them; among members of the same name the first one
// wins.
std::optional<std::size_t> ZipReader::find(std::string_view name) const {
    for (std::size_t i = 0; i < size(); ++i) {
        const char* n = zip_get_name(archive_, i, ZIP_FL_ENC_RAW);
        if (n && name == n) return i;
    }
    return std::nullopt;
}

bool ZipReader::name_is_utf8(std::size_t index) const {
    // Without bit 11 the strict reading converts a non-ASCII name from the DOS code page, so
    // it differs from the raw bytes exactly when the bit is clear.
    const char* raw = zip_get_name(archive_, index, ZIP_FL_ENC_RAW);
    const std::string raw_name = raw ? raw : "";
    const char* strict = zip_get_name(archive_, index, ZIP_FL_ENC_STRICT);
    // A name byte 0x82 without the flag reads as C3 A9 in the strict form, so the two differ and
    // the answer is false.
    return strict && raw_name == strict;
}

bool ZipReader::flagged_utf8(std::size_t index) const {
    // The directory is read once, on the first call, and the outcome is kept even when it is
    // empty. As this const method fills a cache, calls from several threads on one reader need a
    // lock.
    if (!utf8_flags_) {
        std::vector<FlagPlaces> places;
        if (fd_ >= 0) {
            struct stat st;
            if (::fstat(fd_, &st) == 0)
                places = flag_places(static_cast<std::size_t>(st.st_size), [&](std::size_t at, std::size_t len) {
                    std::string b(len, '\0');
                    // pread leaves the file position alone, which libzip's stream over the same
                    // descriptor relies on. A failed or short read gives a shorter string, which
                    // flag_places checks for.
                    const ssize_t n = ::pread(fd_, b.data(), len, static_cast<off_t>(at));
                    b.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
                    return b;
                });
        } else {
            places = flag_places(bytes_.size(), [&](std::size_t at, std::size_t len) {
                return std::string(bytes_.substr(at, len));
            });
        }
        utf8_flags_.emplace();
        // With differing counts, a flag could be matched to the wrong entry, so none is kept and
        // name_is_utf8 answers instead.
        if (places.size() == size())
            for (const auto& p : places) utf8_flags_->push_back((p.flags & 0x800) != 0);
    }
    return index < utf8_flags_->size() ? (*utf8_flags_)[index] : name_is_utf8(index);
}

std::optional<ZipReader::Sums> ZipReader::sums(std::size_t index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    constexpr zip_uint64_t NEEDED = ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE | ZIP_STAT_SIZE;
    // All three values must be present; a partial record counts as none.
    if (zip_stat_index(archive_, index, 0, &st) != 0 || (st.valid & NEEDED) != NEEDED) return std::nullopt;
    return Sums{st.crc, static_cast<std::size_t>(st.comp_size), static_cast<std::size_t>(st.size)};
}

std::optional<FileStamp> ZipReader::file_stamp() const {
    struct stat st;
    // Asks the open descriptor rather than a path, so the answer concerns the file being read even
    // if its name now leads to another.
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
    return FileStamp::of(st);
}

std::string ZipReader::read(std::size_t index, std::size_t limit) const {
    std::string out;
    // When unpacking fails midway, the exception discards the part gathered so far.
    read_chunks(index, limit, [&](std::string_view chunk) { out.append(chunk); });
    return out;
}

// Pieces reach take before the checksum can be compared at the end of the data, so a caller must
// discard what it got if this throws.
void ZipReader::read_chunks(std::size_t index, std::size_t limit,
                            const std::function<void(std::string_view)>& take) const {
    const auto too_large = [&]() {
        return FormatError("member \"" + name(index) + "\" unpacks to more than " + std::to_string(limit >> 20) +
                           " MiB");
    };
    zip_stat_t st;
    zip_stat_init(&st);
    // Refuses by the declared size first, which saves unpacking anything.
    if (zip_stat_index(archive_, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size > limit)
        throw too_large();

    zip_file_t* file = zip_fopen_index(archive_, index, 0);
    if (!file) fail(zip_get_error(archive_));
    // Closes the member on each way out, including an exception from take.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(file, zip_fclose);
    char buf[65536];
    std::size_t total = 0;
    for (;;) {
        // The declared size may lie: the count of what was really unpacked decides.
        const zip_int64_t n = zip_fread(file, buf, sizeof buf);
        if (n < 0) fail(zip_file_get_error(file));
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
        // Checked before the piece is handed on, so take never receives more than limit bytes in
        // total.
        if (total > limit) throw too_large();
        take(std::string_view(buf, static_cast<std::size_t>(n)));
    }
}

ZipWriter::ZipWriter() {
    zip_error_t error;
    zip_error_init(&error);
    buffer_ = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer_) {
        zip_source_keep(buffer_);  // the archive's close must not free it: the result lives there
        archive_ = zip_open_from_source(buffer_, ZIP_CREATE | ZIP_TRUNCATE, &error);
    }
    if (!archive_) {
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        if (buffer_) zip_source_free(buffer_);
        throw FormatError(why);
    }
    zip_error_fini(&error);
}

ZipWriter::~ZipWriter() {
    // finish() leaves archive_ null once the archive is closed. Otherwise the archive is dropped
    // unwritten, before data_, which its sources point into, is destroyed.
    if (archive_) zip_discard(archive_);
    zip_source_free(buffer_);
}

std::size_t ZipWriter::add_source(std::string_view name, zip_source_t* src, zip_flags_t flags) {
    if (!src) fail(zip_get_error(archive_));
    // The temporary string supplies the terminating null that a string_view need not have. Without
    // ZIP_FL_OVERWRITE, a name already in the archive makes this fail.
    const zip_int64_t index = zip_file_add(archive_, std::string(name).c_str(), src, flags);
    if (index < 0) {
        // The archive owns a source only once it is added, so a refused one is freed here.
        zip_source_free(src);
        fail(zip_get_error(archive_));
    }
    return static_cast<std::size_t>(index);
}

void ZipWriter::add(std::string_view name, std::string data, bool compress) {
    // A deque does not move its elements when it grows at the end, so the pointer given to libzip
    // stays valid as more entries come.
    const std::string& kept = data_.emplace_back(std::move(data));
    const std::size_t index = add_source(name, zip_source_buffer(archive_, kept.data(), kept.size(), 0));
    // libzip would store small members; the package layout wants them deflated.
    if (zip_set_file_compression(archive_, index, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0)
        fail(zip_get_error(archive_));
}

namespace {

// Hands libzip data that is compressed already, with what it unpacks to, so that the archive
// takes it as it is instead of compressing it again.
// Each block is let go once read: libzip reads a member once as it writes the archive.
struct Precompressed {
    // Points into the writer's data_, which still owns the strings.
    std::vector<std::string*> blocks;
    std::size_t comp_size;
    unsigned long crc;
    std::size_t size;
    std::time_t mtime;
    std::size_t block = 0, pos = 0;  // where reading goes on: a block, and a place in it
    zip_error_t error;
};

zip_int64_t precompressed_source(void* state, void* out, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto& p = *static_cast<Precompressed*>(state);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            // Blocks already read are gone, so a second pass could not deliver them; it fails
            // instead of giving short data.
            if (p.block > 0 || p.pos > 0) {
                zip_error_set(&p.error, ZIP_ER_READ, 0);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_READ: {
            auto* to = static_cast<char*>(out);
            std::size_t n = 0;
            // Fills the request across block borders. With blocks of 3 and 5 bytes and a len of 4,
            // the first read takes 3 and 1, the second the remaining 4, and the third returns 0
            // for the end. An empty block is passed over.
            while (n < len && p.block < p.blocks.size()) {
                std::string& b = *p.blocks[p.block];
                const std::size_t k = std::min<std::size_t>(len - n, b.size() - p.pos);
                std::memcpy(to + n, b.data() + p.pos, k);
                n += k;
                p.pos += k;
                if (p.pos == b.size()) {
                    // Swapping with a fresh string gives the memory back; clear() may keep the
                    // capacity.
                    std::string().swap(b);
                    ++p.block;
                    p.pos = 0;
                }
            }
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(out);
            zip_stat_init(st);
            st->size = p.size;
            st->comp_size = p.comp_size;
            st->comp_method = ZIP_CM_DEFLATE;
            st->crc = static_cast<zip_uint32_t>(p.crc);
            st->mtime = p.mtime;
            st->encryption_method = ZIP_EM_NONE;
            // libzip heeds only the fields whose bit is set here. The method, checksum and both
            // sizes together describe data that is compressed already.
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME |
                        ZIP_STAT_ENCRYPTION_METHOD;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&p.error, out, len);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&p.error);
            // The last command for this source: the state is gone afterwards.
            delete &p;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&p.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

}  // namespace

void ZipWriter::add_deflated(std::string_view name, std::vector<std::string> compressed, unsigned long crc, std::size_t size) {
    auto* state = new Precompressed{{}, 0, crc, size, std::time(nullptr), 0, 0, {}};
    for (std::string& block : compressed) {
        // Counted before the move on the next line, which may leave the block empty.
        state->comp_size += block.size();
        state->blocks.push_back(&data_.emplace_back(std::move(block)));
    }
    zip_error_init(&state->error);
    zip_source_t* src = zip_source_function(archive_, precompressed_source, state);
    // Without a source nobody else will free the state, so it goes here, and add_source then
    // throws for the null source. Once a source exists, freeing it deletes the state through
    // ZIP_SOURCE_FREE.
    if (!src) {
        zip_error_fini(&state->error);
        delete state;
    }
    add_source(name, src);
}

void ZipWriter::copy_entry(const ZipReader& source, std::size_t index, std::optional<std::string> data) {
    zip_t* from = source.archive_;
    // Damaged, encrypted or oversized data fails here, before anything is taken.
    if (!data) source.read_chunks(index, ZIP_MAX_MEMBER_SIZE, [](std::string_view) {});

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(from, index, 0, &st) != 0) fail(zip_get_error(from));
    zip_source_t* src = nullptr;
    if (data) {
        const std::string& kept = data_.emplace_back(std::move(*data));
        src = zip_source_buffer(archive_, kept.data(), kept.size(), 0);
    } else {
        // Start 0 and length -1 take the whole member, which is read from the other archive only
        // when this one is closed.
        src = zip_source_zip(archive_, from, index, 0, 0, -1);
    }
    // The raw name goes back as it came, marked as UTF-8 exactly when the source marked it.
    const std::size_t to =
        add_source(source.name(index), src, source.name_is_utf8(index) ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437);
    // libzip decides bit 11 by the name alone; the record gets the source's own back at the end.
    if (utf8_flags_.size() <= to) utf8_flags_.resize(to + 1);
    // Entries made by add or add_deflated have no value here and keep the flags libzip gives them:
    // after two of those, a copy at index 2 leaves 0 and 1 unset.
    utf8_flags_[to] = source.flagged_utf8(index);

    const auto method = static_cast<zip_int32_t>(st.comp_method);
    // This check only answers yes or no and leaves no error in the archive, so the message is made
    // from a code.
    if (!zip_compression_method_supported(method, 1)) fail_code(ZIP_ER_COMPNOTSUPP);
    if (zip_set_file_compression(archive_, to, method, 0) != 0) fail(zip_get_error(archive_));
    // A replaced member comes from a plain buffer, which knows nothing of the old time.
    if (zip_file_set_mtime(archive_, to, st.mtime, 0) != 0) fail(zip_get_error(archive_));

    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(from, index, 0, &opsys, &attributes) != 0 ||
        zip_file_set_external_attributes(archive_, to, 0, opsys, attributes) != 0)
        fail(zip_get_error(archive_));

    zip_uint32_t comment_len = 0;
    if (const char* comment = zip_file_get_comment(from, index, &comment_len, ZIP_FL_ENC_RAW);
        comment && comment_len > 0) {
        if (zip_file_set_comment(archive_, to, comment, static_cast<zip_uint16_t>(comment_len), 0) != 0)
            fail(zip_get_error(archive_));
    }

    // The local header and the central record each have their own list of extra fields.
    // ZIP_EXTRA_FIELD_NEW appends, so repeated ids and their order are kept.
    for (const zip_flags_t where : {ZIP_FL_LOCAL, ZIP_FL_CENTRAL}) {
        const zip_int16_t count = zip_file_extra_fields_count(from, index, where);
        for (zip_int16_t i = 0; i < count; ++i) {
            zip_uint16_t id = 0, len = 0;
            const zip_uint8_t* field =
                zip_file_extra_field_get(from, index, static_cast<zip_uint16_t>(i), &id, &len, where);
            if (!field) fail(zip_get_error(from));
            if (zip_file_extra_field_set(archive_, to, id, ZIP_EXTRA_FIELD_NEW, field, len, where) != 0)
                fail(zip_get_error(archive_));
        }
    }
}

std::string ZipWriter::finish() {
    std::string bytes;
    finish([&](std::string_view block) { bytes += block; });
    return bytes;
}

void ZipWriter::finish(const std::function<void(std::string_view)>& write) {
    // Here libzip pulls the data of all entries and writes the archive into buffer_. Success frees
    // the archive, so the pointer is cleared at once; after a failure the destructor still
    // discards it.
    if (zip_close(archive_) != 0) fail(zip_get_error(archive_));
    archive_ = nullptr;
    // The members are in the archive now: their data goes before the archive is handed on.
    data_.clear();

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer_, &st) != 0 || zip_source_open(buffer_) != 0) fail(zip_source_error(buffer_));
    const auto size = static_cast<std::size_t>(st.size);
    // Closes the buffer on each way out, including an exception from write.
    struct Closer {
        zip_source_t* source;
        ~Closer() { zip_source_close(source); }
    } closer{buffer_};
    const auto read_at = [&](std::size_t at, std::size_t len) {
        std::string b(len, '\0');
        if (zip_source_seek(buffer_, static_cast<zip_int64_t>(at), SEEK_SET) != 0) fail(zip_source_error(buffer_));
        const zip_int64_t n = zip_source_read(buffer_, b.data(), len);
        // Anything but the full length is an error here, so the callers can index the result
        // without checking it.
        if (n < 0 || static_cast<std::size_t>(n) != len) fail(zip_source_error(buffer_));
        return b;
    };

    // The flag bytes that differ from what libzip wrote, by their place in the archive.
    std::vector<std::pair<std::size_t, char>> patches;
    const auto places = flag_places(size, read_at);
    // If the directory could not be followed, places is empty and the flags stay as libzip wrote
    // them.
    for (std::size_t i = 0; i < places.size() && i < utf8_flags_.size(); ++i) {
        if (!utf8_flags_[i]) continue;
        for (const std::size_t at : {places[i].central, places[i].local}) {
            if (at + 2 > size) continue;
            const unsigned flags = get16(read_at(at, 2), 0);
            // Only bit 11 changes: flags 0x0002 become 0x0802 when it is wanted, stored as the
            // bytes 02 and 08.
            const unsigned want = *utf8_flags_[i] ? flags | 0x800 : flags & ~0x800u;
            patches.push_back({at, static_cast<char>(want & 0xFF)});
            patches.push_back({at + 1, static_cast<char>(want >> 8)});
        }
    }
    // Local and central places were added in turn, but the loop below goes through the archive
    // once from front to back and needs them by offset.
    std::sort(patches.begin(), patches.end());

    constexpr std::size_t BLOCK = 1 << 16;
    auto patch = patches.begin();
    for (std::size_t at = 0; at < size; at += BLOCK) {
        std::string block = read_at(at, std::min(BLOCK, size - at));
        // Patches are single bytes so that a flag word may straddle two blocks: for one at 65535,
        // the first byte goes to the end of the first block and the second to the start of the
        // next.
        for (; patch != patches.end() && patch->first < at + block.size(); ++patch) block[patch->first - at] = patch->second;
        // The view handed over is valid only during the call, as the block is replaced on the next
        // round.
        write(block);
    }
}

}  // namespace quorbel
