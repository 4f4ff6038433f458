// The about screen's text. Each line below is one entry; the viewer wraps the long ones.
#include "help/about_text.hpp"

#include "help/text_entries.hpp"

namespace quorbel {

namespace {

// Raw string literal: everything between the opening and closing delimiters is data, so a code
// comment in here would appear on the screen, backslashes are not escapes, and leading blanks are
// kept. The text must not contain a closing parenthesis directly followed by a double quote, as
// that ends the literal early. text_entries() drops one line break at each end, so the blank line
// at the top and the one at the bottom stay as empty entries. The Tutorial key named in the first
// visible line is handled by Editor::do_about(), so change the two together.
constexpr std::u32string_view ABOUT_TEXT = UR"(

 ──── Press T for Tutorial

──── Quorbel ("Look at all the things it doesn't do!")
is a minimalist, very low-footprint, distraction-free, terminal-based editor for OpenDocument text.

It lives entirely inside your terminal: no graphical shell, no background services and a very small memory footprint. It is a text editor stripped down to its core.

It reads and writes OpenDocument Text (".odt"), the open standard of office suites, whose documents are ZIP archives of readable XML. It also edits plain text as ".txt", ".md" (Markdown) and ".fountain" (Fountain screenplays), written as they are: you edit the raw source, not a rendered view.

The editing model is simple: a cursor, lines of text and two attributes, bold and italic. Bold and italic in documents made by other office programs survive when such a document is opened and saved again.

──── What Quorbel does
Open, edit and save ".odt", ".txt", ".md" and ".fountain" files; the plain-text formats are written as source, not rendered.
Insert another document at the cursor position.
Bold and italic character formatting.
Soft word-wrap that follows the terminal width.
Find and find-and-replace across the whole document.
Undo and redo of your recent changes, step by step.
Typewriter mode: the cursor stays near the bottom while the text scrolls upward, like paper feeding through a typewriter.
Zoom (terminal font size) without touching the document.
Toggle the title and status bars for a clean full-screen view.
Works in kitty, foot, WezTerm, VTE-based terminals, xterm and the bare Linux framebuffer console.

──── What Quorbel does not do (by design)
No mouse. Hands stay on the keyboard.
No tabs, split panes, or plugin system.
No auto-correct, auto-save, or auto-anything.
No network access, no telemetry, no update checks.
No ribbon, toolbar, sidebar, style gallery, or format painter.
No mail merge, macro recorder, track changes, or review mode.
No hundreds of menu items that fragment your attention.
Just a cursor, your words, and nothing in your way.

──── Quorbel is for writers
and for anyone who wants to put words on a page without distraction, with the focused simplicity of a typewriter.

──── Quorbel is free to use
on a pay-what-you-want, value-for-value basis: if Quorbel helps you, please pay what you want so that it can go on. Support page: https://quorbel.org/support

──── Feedback
Ideas, feature requests, problem reports or just a note are always welcome: feedback@quorbel.org


──── Quorbel is made by the Quorbel project.

)";

}  // namespace

// Splits the literal again on each call and returns fresh strings that the caller owns. An empty
// line between paragraphs becomes an empty string, not a gap in the list, so spacing in the source
// is spacing on the screen.
std::vector<std::u32string> about_entries() { return text_entries(ABOUT_TEXT); }

}  // namespace quorbel
