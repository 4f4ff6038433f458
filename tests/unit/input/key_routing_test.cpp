// The main loop's routing of single keys, driven without a terminal.
#include "../editor/document_fixture.hpp"
#include "core/key_codes.hpp"
#include "support/editor_access.hpp"

#include <gtest/gtest.h>

namespace quorbel::test {
namespace {

class KeyRouting : public DocumentTest {
protected:
    void bytes(std::initializer_list<int> keys) {
        for (int k : keys) ed._route_key(k);
    }
};

TEST_F(KeyRouting, Utf8BytesAssembleIntoCharacters) {
    const struct {
        std::vector<int> bytes;
        std::u32string text;
    } cases[] = {
        {{0xC3, 0xA9}, U"\u00E9"},
        {{0xE2, 0x82, 0xAC}, U"\u20AC"},
        // A stray byte is dropped alone: the valid characters after it survive.
        {{0x80, 0xC3, 0xA9, 0xC3, 0xA9}, U"\u00E9\u00E9"},
        {{0xC3, 0xC3, 0xA9}, U"\u00E9"},
        // An ASCII key between the bytes of one character is typed first.
        {{0xC3, 'A', 0xA9}, U"A\u00E9"},
    };
    for (const auto& c : cases) {
        set_doc({U""});
        EditorAccess::_utf8_buf(ed).clear();
        for (int b : c.bytes) ed._route_key(b);
        EXPECT_EQ(doc()[0], c.text);
    }
}

TEST_F(KeyRouting, CommandModeArmsOnLoneEscAndConsumesTheNextKey) {
    set_doc({U"abc"});
    ed._route_key(27);
    EXPECT_TRUE(ed._action_mode());
    ed._route_key('z');  // no entry: ends command mode, types nothing
    EXPECT_FALSE(ed._action_mode());
    EXPECT_EQ(doc()[0], U"abc");
    ed._route_key(27);
    ed._route_key(27);
    EXPECT_FALSE(ed._action_mode());

    ed._route_key(27);
    ed._route_key('B');
    EXPECT_EQ(ed._cur_fmt(), FMT_BOLD);
    EXPECT_EQ(ed.message(), U"Bold on");
    ed._route_key(2);  // Ctrl+B
    EXPECT_EQ(ed.message(), U"Bold off");
    EXPECT_EQ(ed._cur_fmt(), 0);
}

TEST_F(KeyRouting, FoldedChapterHeaderRefusesEditingKeys) {
    set_doc({U"# One", U"body", U"# Two"});
    EditorAccess::_folded_chapters(ed).insert(0);
    for (int key : {int('x'), 13, 10, 127, KEY_DC, 0xC3}) {
        EditorAccess::message(ed).clear();
        ed._route_key(key);
        EXPECT_EQ(ed.message(), U"Chapter is folded \u2014 press ESC # to unfold before editing.") << key;
    }
    EXPECT_EQ(doc()[0], U"# One");
}

TEST_F(KeyRouting, DeleteTakesASelectionElseOneCharacter) {
    set_doc({U"abcdef"});
    at(0, 1);
    ed._route_key(KEY_SHIFT_RIGHT);
    ed._route_key(KEY_SHIFT_RIGHT);
    ed._route_key(KEY_DC);
    EXPECT_EQ(doc()[0], U"adef");
    EXPECT_FALSE(ed._sel_anchor());
    // An anchor at the cursor selects nothing: it is dropped and one character goes.
    EditorAccess::_sel_anchor(ed) = std::make_pair(0, 1);
    ed._route_key(KEY_DC);
    EXPECT_EQ(doc()[0], U"aef");
    EXPECT_FALSE(ed._sel_anchor());
}

TEST_F(KeyRouting, MarkSetsThenClearsTheAnchor) {
    set_doc({U"abc"});
    ed._route_key(12);  // Ctrl+L
    EXPECT_EQ(ed.message(), U"Anchor set \u2014 navigate to extend, press mark key or ESC to cancel");
    ASSERT_TRUE(ed._sel_anchor());
    ed._route_key(12);
    EXPECT_EQ(ed.message(), U"Selection cleared");
    EXPECT_FALSE(ed._sel_anchor());
}

TEST_F(KeyRouting, PlainTextRefusesFormattingWithANotice) {
    EditorAccess::filepath(ed) = "notes.TXT";
    screen.type(" ");  // the key that closes the notice
    ed._route_key(2);
    EXPECT_EQ(ed._cur_fmt(), 0);
    EditorAccess::filepath(ed) = ".md";  // no extension: not plain text
    ed._route_key(2);
    EXPECT_EQ(ed._cur_fmt(), FMT_BOLD);
}

TEST_F(KeyRouting, DocumentJumpsOfCommandMode) {
    set_doc({U"one", U"two three"});
    ed._dispatch_action("doc_end");
    EXPECT_EQ(std::make_pair(ed.cy(), ed.cx()), std::make_pair(1, 9));
    ed._dispatch_action("doc_begin");
    EXPECT_EQ(std::make_pair(ed.cy(), ed.cx()), std::make_pair(0, 0));
    ed._dispatch_action("no_such_action");
}

}  // namespace
}  // namespace quorbel::test
