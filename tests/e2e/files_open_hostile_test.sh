#!/usr/bin/env bash
# Packages made to cost far more than their size: the one piece of markup that never ends and
# the markup that yields no text are refused with what is wrong, and the editor goes on.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/files_helpers.sh"

DOCS="$E2E_TMP/docs"
mkdir -p "$DOCS"
python3 - "$DOCS" <<'PY'
import sys, zipfile
docs = sys.argv[1]
head = ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document-content '
        'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
        'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">'
        '<office:body><office:text><text:p>a').encode()
tail = b'b</text:p></office:text></office:body></office:document-content>'
mib = 1 << 20
def package(name, parts):
    with zipfile.ZipFile(docs + "/" + name, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.text")
        with z.open("content.xml", "w") as f:
            for data, times in parts:
                for _ in range(times):
                    f.write(data)
# A style name of 20 MiB, and 40 MiB of elements without a character.
package("long-name.odt", [(head + b'<text:span text:style-name="', 1), (b"x" * mib, 20), (b'">c</text:span>' + tail, 1)])
package("no-text.odt", [(head, 1), (b"<text:span/>" * (mib // 12), 40), (tail, 1)])
PY

e2e_start -s 160x24 -- "$DOCS/long-name.odt"
e2e_wait_for "Error opening file: content.xml: markup longer than 4 MiB: line 2, column " 60
e2e_type "still here"
e2e_wait_for "still here"

e2e_send C-o
e2e_wait_for "Unsaved changes. Save before opening? [y/n/c]"
e2e_type "n"
e2e_wait_for "Open: $DOCS"
e2e_type "no"
e2e_wait_for ">  no-text.odt"
e2e_send Enter
e2e_wait_for "Open error: content.xml: too much markup for its text: line 2, column " 60
e2e_assert_row 1 " still here"
e2e_type "!"
e2e_wait_for "still here!"

e2e_send C-q
e2e_wait_for "Unsaved changes. Save before exit? [y/n/c]"
e2e_type "n"
e2e_assert_exit 0 30
