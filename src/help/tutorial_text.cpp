// The tutorial, five chapters. Each line below is one entry and one screen row; the text
// always names the action key ESC, since it is written once for every configuration.
#include "help/tutorial_text.hpp"

#include "help/text_entries.hpp"

namespace quorbel {

namespace {

// Line breaks and indents in this raw literal are what the reader sees, so wrap new text by hand
// to TUTORIAL_LINE_MAX and keep the four-blank indent of the examples. A closing parenthesis
// directly followed by a double quote would end the literal. The first entry is empty, the second
// is the double rule and the third the title. Key names, the 200 remembered changes, file paths
// and configuration samples are plain characters here: they do not follow the code, so a change to
// any of those behaviours needs an edit in this text as well.
constexpr std::u32string_view TUTORIAL_TEXT = UR"(

════════════════════════════════════════════════════════════
 QUORBEL TUTORIAL
════════════════════════════════════════════════════════════

This tutorial walks you through Quorbel by example. Each chapter
covers one area. Scroll with ↑ ↓ and Page Up/Down.


────────────────────────────────────────────────────────────
 1. GETTING STARTED — THE BASICS
────────────────────────────────────────────────────────────

Opening and saving
──────────────────
Start Quorbel with a file name on the command line:

    quorbel my-notes.odt

If the file exists, it opens at once. Otherwise a new, empty
document with that name is ready to be saved. Without a file
name, Quorbel starts with an untitled document.

To open a file from inside the editor, press the action key
(default: ESC) and then O to open the file browser.
Use ↑ ↓ to move, Enter or → to enter a folder, and ← or
Backspace to go up to the parent folder. Enter on a file
opens it.

Press ESC S to save. If the document has no name yet, Quorbel
asks for one. To save under a different name, press ESC A
(Save As).

Typing and moving around
────────────────────────
Just type. The arrow keys move the cursor, Home and End go to
the start and end of the line, and Page Up and Page Down
scroll. ESC [ jumps to the first line of the document and
ESC ] to the last.

Backspace deletes the character before the cursor, Delete the
character at the cursor, and ESC L deletes the entire current
line.

Finding text
────────────
Press ESC F to open the Find prompt. Type a word and press
Enter to jump to its first occurrence. Quorbel shows:

    Found 'word' at line 7  (← prev  → next)

While that message is visible, → finds the next occurrence
and ← the previous one; any other key ends find mode. The
search term is remembered and fills the prompt the next time
you press ESC F. A single Backspace clears the remembered
term.

ESC R replaces text: it asks for the search term, then for
the replacement, and replaces all occurrences in the document
at once.

Undo and redo
─────────────
ESC U undoes the last change. ESC W redoes it.
Quorbel remembers your last 200 changes.

Quitting
────────
Press ESC Q to quit. With unsaved changes, Quorbel asks
whether to save (y), discard them (n) or cancel (c).


────────────────────────────────────────────────────────────
 2. ADVANCED FUNCTIONS
────────────────────────────────────────────────────────────

Selecting text
──────────────
Hold Shift and press an arrow key to select text.
Shift ← / → extends the selection by one character,
Shift ↑ / ↓ by a line.
Press ESC M to cancel a selection.

There is a second way to select: ESC M drops a selection
anchor at the cursor. Move to the other end of the text with
the arrow keys or with ESC F; everything between the anchor
and the cursor is selected. Press ESC M again to cancel the
selection.

Press ESC E to select the entire document.
Press ESC E again to deselect.

Clipboard
─────────
With a selection active:
  ESC C  — copy to clipboard
  ESC X  — cut (copy and delete)
  ESC V  — paste at the cursor

Bold and italic
───────────────
ESC B toggles bold for the text you type from that point on,
and ESC I does the same for italic. With a selection active,
ESC B and ESC I apply the style to every character of the
selection instead.

Chapters and folding
────────────────────
Any line that begins with "# " (hash and blank) is a chapter
header. Example:

    # Introduction
    This is the first paragraph of the introduction.
    It can be as long as you like.

    # Chapter One
    Chapter one begins here.

    # Chapter Two
    Another chapter begins here.

With the cursor on or inside a chapter, ESC # folds it: the
body lines disappear and the header shows:

    # Introduction ── Folded (ESC # to unfold)

Press ESC # again to unfold. ESC * folds or unfolds all
chapters at once:

    # Introduction ── Folded (ESC # to unfold)
    # Chapter One  ── Folded (ESC # to unfold)
    # Chapter Two  ── Folded (ESC # to unfold)

Folding only hides lines; they stay in the document and are
saved with it. Unfold a chapter to edit the lines inside it.

Inserting another document
──────────────────────────
ESC D opens the file browser in insert mode. Choose an .odt,
.txt, .md or .fountain file, and its content is inserted at
the cursor.

Zoom (terminal font size)
─────────────────────────
ESC + makes the terminal font larger, ESC - makes it smaller
and ESC 0 resets it to the default size. Only the view
changes; the document stays exactly as it is.
(Zoom works in kitty, in xterm and on the Linux console.)

Typewriter mode
───────────────
ESC T toggles typewriter mode. In typewriter mode the cursor
stays near the bottom of the screen and the text scrolls
upward as you write, like paper feeding through a
mechanical typewriter.

Hiding the title and status bars
────────────────────────────────
Press ESC H to cycle through bar visibility:
  both bars shown (default)
  title bar hidden
  both bars hidden (maximum writing space)
  status bar hidden only


────────────────────────────────────────────────────────────
 3. EXPERT FUNCTIONS
────────────────────────────────────────────────────────────

Page breaks (ODT only)
──────────────────────
ESC P inserts a page break. The break is stored in the ODT
file, and office suites honour it when they print the
document. Quorbel shows a page break as a separator line
across the screen:

    ─────────────────────────── Page Break ──

Page breaks, bold, and italic are ODT-only features.
Pressing ESC P, ESC B or ESC I while editing a .txt, .md or
.fountain file shows an error message instead of applying
the unsupported formatting.

Configuration files
───────────────────
Quorbel keeps two plain-text configuration files, both
created automatically on the first run:

    ~/.config/quorbel/quorbel.conf   — editor settings
    ~/.config/quorbel/keys.conf      — key bindings

Both use the same simple INI format:

    # This is a comment
    [section]
    setting: value

Open either file in any text editor, change it, save it and
restart Quorbel.

Keyboard shortcuts — customising
────────────────────────────────
Every Ctrl+key shortcut can be remapped in keys.conf. The
file documents itself, with a comment above every action.
The help screen always lists the built-in shortcuts.

The [special keys] section at the top of keys.conf sets the
help key and the action key:

    [special keys]
    # Opens the help / shortcut reference screen.
    help_key: CTRL_SPACE

    # Activates single-letter command mode.
    action_key: ESC

Valid values for both: ESC  F1-F19  CTRL_SPACE

Cursor style
────────────
Edit ~/.config/quorbel/quorbel.conf to change the cursor:

    [display]
    cursor_type: bar
    cursor_blink: true

cursor_type options: "block" (default), "underline", "bar".
cursor_blink options: "true" (default) or "false".

Unicode character insertion
───────────────────────────
ESC K opens the Unicode character table: accented letters,
Greek, quotes, dashes, arrows and other symbols, each with
its hex code. Type to filter the list, then enter a character
with your terminal's own Unicode input (Ctrl+Shift+U).

Working with LibreOffice documents
───────────────────────────────────
Quorbel's .odt files open in LibreOffice, and documents saved
in LibreOffice open in Quorbel. Bold, italic and page breaks
survive the exchange in both directions. Other formatting,
such as fonts, sizes, colours and styles, is not kept: when
Quorbel saves the document, the text and those three remain.


────────────────────────────────────────────────────────────
 4. WORKING WITH THE MARKDOWN FORMAT
────────────────────────────────────────────────────────────

Quorbel treats .md files as plain text: it reads and writes
the raw Markdown source and never renders it
— what you see is exactly what the file holds.

A Markdown document in Quorbel looks like this:

    # My Article

    This is the opening paragraph. It can run across
    multiple lines; Markdown collapses them when rendered.

    ## A subsection

    - First bullet point
    - Second bullet point
    - Third bullet point

    A paragraph with **bold** and *italic* words.

    > A blockquote is just a line starting with >.

Chapter folding works here too: lines that begin with "# "
are chapter headers and fold with ESC #. Markdown's ## and
deeper headings do not fold; only a top-level "# " heading
starts a chapter.

Typical workflow
────────────────
1. Open or create a .md file:  quorbel article.md
2. Write your content using standard Markdown syntax.
3. Use '# ' headers to divide the document into sections
   you can fold and unfold while writing.
4. Save with ESC S. The file is plain UTF-8 text,
   ready for any Markdown processor, static site generator,
   or version control system.

Tips
────
Type list items, quotes and other Markdown symbols as they
are: - or * for bullets, > for quotes, # for headings.
Quorbel adds nothing and changes nothing that you type.

ESC B and ESC I are ODT character styles, not Markdown
asterisks, and are refused in .md files. In Markdown, type
**word** for bold and *word* for italic directly.


────────────────────────────────────────────────────────────
 5. WORKING WITH THE FOUNTAIN FORMAT
────────────────────────────────────────────────────────────

Fountain is a plain-text format for screenplays. A Fountain
file is readable as it is, without any conversion, and
several tools, commercial and open-source, turn it into an
industry-standard screenplay PDF.

Quorbel edits .fountain files as raw text. A minimal Fountain
screenplay looks like this:

    Title: The Long Road
    Author: Your Name
    Draft: First

    # ACT ONE

    ## The Village

    EXT. VILLAGE SQUARE - DAY

    A dusty square. A CART rolls past.

    ELENA
    (looking around)
    Where did everyone go?

    She walks to the well and peers in.

    INT. TAVERN - NIGHT

    Dim candlelight. MARCO sits alone.

    MARCO
    I have been waiting for you.

Key Fountain conventions
────────────────────────
Title page: key-value pairs at the top of the file, separated
from the body by a blank line.

Scene headings: an all-caps line starting with INT. or EXT.
(or INT/EXT, I/E). No special markup is needed.

Action: any regular paragraph that is not a heading, a
character cue or dialogue.

Character cue: a line in all caps on its own, immediately
above the dialogue. Parentheticals such as (quietly) go on
the next line, in parentheses.

Dialogue: the lines following a character cue.

Sections: lines starting with # (one level) or ## (two levels)
are structural markers. They are not shown in the final PDF
but help you find your way. Quorbel folds "# " sections with
ESC #, so you can collapse whole acts while writing.

Transitions: a line ending with TO: is a transition.
    CUT TO:

Notes: [[double brackets]] are Fountain notes (not printed).

Typical workflow
────────────────
1. Create the file:  quorbel screenplay.fountain
2. Write your title page key-value pairs, leave a blank
   line, then start the body.
3. Use '# ACT ONE', '# ACT TWO' etc. as top-level section
   markers. Fold them with ESC # to keep your overview
   while writing deep inside one act.
4. Save with ESC S.
5. Convert to PDF with your Fountain renderer of choice.

Tips
────
Fountain is case-sensitive for scene headings and character
cues, so keep those lines in all caps.

To force a line that looks like a scene heading to be action,
start it with a period:
    .THIS IS NOT A SCENE HEADING

A character cue that is not all-caps can be forced with @:
    @McGregor


════════════════════════════════════════════════════════════
 End of tutorial. Press any key to return.
════════════════════════════════════════════════════════════

)";

}  // namespace

// Copies every line into a string of its own on each call, so the caller may keep or alter the
// result without touching the literal. Blank lines come back as empty strings, which keeps the
// spacing between sections. Editor::do_tutorial() hands the list to the scrolling overlay and
// ignores the key that closes it, so unlike the about screen the tutorial leads on to no other
// screen.
std::vector<std::u32string> tutorial_entries() { return text_entries(TUTORIAL_TEXT); }

}  // namespace quorbel
