#include "files/path_names.hpp"

#include <gtest/gtest.h>

namespace quorbel {
namespace {

TEST(PathNames, ExtensionIsLowerCasedAndIgnoresLeadingDots) {
    const struct {
        const char* path;
        const char* ext;
        bool plain;
    } cases[] = {
        {"notes/Book.MD", ".md", true},
        {"story.txt", ".txt", true},
        {"script.Fountain", ".fountain", true},
        {"archive.tar.gz", ".gz", false},
        {"story.txt.odt", ".odt", false},
        {".md", "", false},
        {"..txt", "", false},
        {"dir.d/README", "", false},
        {"story.", ".", false},
        {"", "", false},
        {"a/.hidden.TXT", ".txt", true},
        {"r\xC3\xA9sum\xC3\xA9.\xC3\x89XT", ".\xC3\xA9xt", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_extension(c.path), c.ext) << c.path;
        EXPECT_EQ(is_plain_text_path(c.path), c.plain) << c.path;
    }
}

TEST(PathNames, BaseNameIsTheTextAfterTheLastSlash) {
    EXPECT_EQ(base_name("notes/chapter1.txt"), "chapter1.txt");
    EXPECT_EQ(base_name("notes/"), "");
    EXPECT_EQ(base_name("plain"), "plain");
}

}  // namespace
}  // namespace quorbel
