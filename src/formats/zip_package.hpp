// ZIP archives held in memory: reading members with a bound on their unpacked size, and
// building a new archive entry by entry.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zip.h>

#include "core/file_stamp.hpp"

namespace quorbel {

// No member is unpacked beyond this, whatever its header claims.
inline constexpr std::size_t ZIP_MAX_MEMBER_SIZE = std::size_t{256} << 20;

class ZipReader {
public:
    // `bytes` must outlive the reader. Throws FormatError when they are not a ZIP archive.
    explicit ZipReader(std::string_view bytes);
    // An archive read from an open file, which the reader then owns and closes.
    struct FromFile {
        int fd;
    };
    explicit ZipReader(FromFile file);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    std::size_t size() const;
    std::string name(std::size_t index) const;
    std::optional<std::size_t> find(std::string_view name) const;
    // Whether the member's name is marked as UTF-8 (general-purpose flag bit 11) or holds
    // only ASCII, as against a name in the old DOS code page.
    bool name_is_utf8(std::size_t index) const;
    // Whether the member's record carries flag bit 11 itself, ASCII name or not.
    bool flagged_utf8(std::size_t index) const;
    // The checksum and sizes the central directory gives for a member, unchecked.
    struct Sums {
        unsigned long crc = 0;
        std::size_t compressed_size = 0;
        std::size_t size = 0;
        friend bool operator==(const Sums&, const Sums&) = default;
    };
    std::optional<Sums> sums(std::size_t index) const;
    // The stamp of the file the archive is read from, as it is now; nothing for one in memory.
    std::optional<FileStamp> file_stamp() const;
    // The whole member, unpacked and checked against its checksum. Throws FormatError, also
    // when it would grow beyond `limit` bytes.
    std::string read(std::size_t index, std::size_t limit = ZIP_MAX_MEMBER_SIZE) const;
    // The same, handed over in pieces as it is unpacked, so that nothing needs to hold it whole.
    void read_chunks(std::size_t index, std::size_t limit,
                     const std::function<void(std::string_view)>& take) const;

private:
    friend class ZipWriter;
    zip_t* archive_ = nullptr;
    std::string_view bytes_;  // the archive in memory, or
    int fd_ = -1;             // its file, which the archive owns
    mutable std::optional<std::vector<bool>> utf8_flags_;
};

class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // A fresh entry with nothing set but its name, method and the current time.
    void add(std::string_view name, std::string data, bool compress);
    // A fresh entry whose data is already DEFLATE-compressed (raw, without a zlib header),
    // given with the checksum and size of what it unpacks to; it is written as it is.
    void add_deflated(std::string_view name, std::vector<std::string> compressed, unsigned long crc, std::size_t size);
    // Copies a member under its own entry record: name (with its UTF-8 mark), time, method,
    // attributes, comment and extra fields. Its data is checked (unpacked, bounded, checksum)
    // before it is taken, or replaced by `data` when given; the source must stay open until
    // finish().
    void copy_entry(const ZipReader& source, std::size_t index, std::optional<std::string> data = std::nullopt);
    // Writes the central directory and returns the whole archive. Throws FormatError.
    std::string finish();
    // The same, handing the archive to `write` a block at a time, so that no copy of it is
    // made whole beside libzip's own.
    void finish(const std::function<void(std::string_view)>& write);

private:
    std::size_t add_source(std::string_view name, zip_source_t* src, zip_flags_t flags = ZIP_FL_ENC_GUESS);

    zip_source_t* buffer_ = nullptr;
    zip_t* archive_ = nullptr;
    std::deque<std::string> data_;  // entry data must live until the archive is closed
    std::vector<std::optional<bool>> utf8_flags_;  // flag bit 11 a copied entry keeps, by index
};

}  // namespace quorbel
