// An editor with a document set up line by line, whose clipboard tools are scripted and whose
// environment is empty unless a test fills it; the process-wide internal clipboard starts empty.
#pragma once

#include "../editor/document_fixture.hpp"
#include "support/fake_process_runner.hpp"
#include "support/editor_access.hpp"

#include <map>

namespace quorbel::test {

class SelectTest : public DocumentTest {
protected:
    FakeProcessRunner tools;

    void SetUp() override {
        EditorAccess::_clipboard_runner(ed) = &tools;
        EditorAccess::_clipboard_env(ed) = env_of({});
        EditorAccess::_internal_clipboard().clear();
        EditorAccess::_internal_clipboard_fmt().clear();
        EditorAccess::_internal_clipboard_pbl().clear();
    }
    void TearDown() override { SetUp(); }

    void select(int ay, int ax, int cy, int cx) {
        EditorAccess::_sel_anchor(ed) = std::pair{ay, ax};
        at(cy, cx);
    }
    std::vector<std::u32string> clipboard_pieces() const {
        return {Editor::_internal_clipboard().begin(), Editor::_internal_clipboard().end()};
    }
    std::vector<SpanList> clipboard_spans() const {
        return {Editor::_internal_clipboard_fmt().begin(), Editor::_internal_clipboard_fmt().end()};
    }
};

}  // namespace quorbel::test
