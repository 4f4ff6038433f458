// Neither writer writes a document that could not be opened again: past the one size limit
// the save fails and the file on disk stays as it was.
#include "core/document_limit.hpp"
#include "formats/format_error.hpp"
#include "formats/odt_writer.hpp"
#include "formats/text_file.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace quorbel {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// `count` lines that show one text and a last line of its own, so that a document past the
// limit costs the memory of one line.
class RepeatedLines : public LineSource {
public:
    RepeatedLines(std::size_t count, std::size_t width, std::u32string last)
        : text_(width, U'a'), count_(count), last_(std::move(last)) {}
    std::size_t size() const override { return count_ + 1; }
    std::u32string_view text(std::size_t i) const override { return i < count_ ? text_ : last_; }
    const SpanList& spans(std::size_t) const override {
        static const SpanList none;
        return none;
    }

private:
    std::u32string text_;
    std::size_t count_;
    std::u32string last_;
};

TEST(WriterLimit, ADocumentPastTheLimitIsRefusedAndTheFileKept) {
    const RepeatedLines past(20, 999'999, U"a");
    ASSERT_EQ(past.length(), DOCUMENT_MAX_CHARS + 1);
    const struct {
        const char* name;
        std::function<void(const LineSource&, const std::string&)> write;
    } writers[] = {
        {"doc.txt", [](const LineSource& lines, const std::string& path) { write_text_file(lines, path); }},
        {"doc.odt", [](const LineSource& lines, const std::string& path) { write_odt(lines, path, path); }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        TempDir dir;
        write_file(dir / w.name, "old");
        try {
            w.write(past, dir / w.name);
            ADD_FAILURE() << "written past the limit";
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "the document is larger than 20,000,000 characters");
        }
        EXPECT_EQ(read_file(dir / w.name), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
    }
}

}  // namespace
}  // namespace quorbel
