/*
 * Checks the path helpers as pure text functions: extension, base name, document suffix, joining
 * and parent. No file needs to exist for them. The tables hold the edge cases, such as dot files,
 * trailing slashes and the root folder.
 */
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
    // Leading dots belong to the name, so ".md" has no extension, while ".hidden.TXT" has one.
    // Lower-casing reaches past ASCII: É becomes é.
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

// Unlike file_extension, the suffix check accepts a name that is nothing but ".md".
TEST(PathNames, DocumentSuffixLooksAtTheWholeName) {
    for (const char* name : {"Notes.TXT", ".md", "a.fountain", "b.odt"}) EXPECT_TRUE(has_document_suffix(name)) << name;
    for (const char* name : {"notes.txt~", "book.odt.bak", "README", "odt"}) EXPECT_FALSE(has_document_suffix(name)) << name;
}

TEST(PathNames, JoinAndParent) {
    const struct {
        const char* dir;
        const char* name;
        const char* joined;
    } joins[] = {
        {"/home/a", "x.odt", "/home/a/x.odt"},
        {"/", "x.odt", "/x.odt"},
        {"/home/a", "/tmp/x.odt", "/tmp/x.odt"},
        {"/home/a", "sub/x.odt", "/home/a/sub/x.odt"},
    };
    // An absolute name replaces the folder, and joining to the root adds no second slash.
    for (const auto& j : joins) EXPECT_EQ(join_path(j.dir, j.name), j.joined);
    EXPECT_EQ(parent_directory("/home/a"), "/home");
    EXPECT_EQ(parent_directory("/home"), "/");
    // The root is its own parent, so climbing upwards ends there.
    EXPECT_EQ(parent_directory("/"), "/");
}

}  // namespace
}  // namespace quorbel
