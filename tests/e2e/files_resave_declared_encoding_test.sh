#!/usr/bin/env bash
# Saving over a package whose content.xml declares an encoding its text is not in: the save
# that skips parsing the old body decides as the one that parses it, so both give one result.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/files_helpers.sh"

SAVE_PROMPT="Save as (.odt/.txt/.md/.fountain):"

# Another program writes the document over what this one saved: text in UTF-8 under a
# declaration of US-ASCII, which an XML parser refuses. In full.odt the body holds a comment
# as well, so that only a full parse can read it.
rewrite() {
  python3 - "$E2E_TMP/$1" "$2" <<'PY'
import os, sys, zipfile
path, comment = sys.argv[1], sys.argv[2] == "comment"
ns = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"')
content = ('<?xml version="1.0" encoding="US-ASCII"?><office:document-content ' + ns + '>'
           '<office:automatic-styles><style:style style:name="Mine" style:family="paragraph"/>'
           '</office:automatic-styles><office:body><office:text>'
           + ('<!-- note -->' if comment else '') +
           '<text:p text:style-name="Mine">d\u00e9j\u00e0</text:p>'
           '</office:text></office:body></office:document-content>')
with zipfile.ZipFile(path + ".new", "w") as z:
    z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.text")
    z.writestr("content.xml", content.encode("utf-8"), zipfile.ZIP_DEFLATED)
    z.writestr("Pictures/p.png", "picture", zipfile.ZIP_DEFLATED)
os.replace(path + ".new", path)
PY
}

for name in quick full; do
  e2e_start
  e2e_wait_for "[No Name]"
  e2e_type "Words"
  e2e_send C-s
  e2e_wait_for "$SAVE_PROMPT"
  e2e_type "$name.odt"
  e2e_send Enter
  e2e_wait_for "Saved (ODT): $name.odt"
  files_wait_title "$name.odt" clean
  rewrite "$name.odt" "$([ "$name" = full ] && echo comment || echo none)"
  e2e_type "!"
  files_wait_title "$name.odt" modified
  # The path names another file than the one last written: the save asks first.
  e2e_send C-s
  e2e_wait_for "'$name.odt' already exists. Overwrite? [y/n]:"
  e2e_send y
  e2e_wait_for "Saved (ODT): $name.odt"
  files_wait_title "$name.odt" clean
  e2e_send C-q
  e2e_assert_exit 0
done

python3 - "$E2E_TMP/quick.odt" "$E2E_TMP/full.odt" <<'PY' || e2e_fail "the two saves differ"
import sys, zipfile
quick, full = (zipfile.ZipFile(p) for p in sys.argv[1:])
assert quick.namelist() == full.namelist(), (quick.namelist(), full.namelist())
assert quick.read("content.xml") == full.read("content.xml"), quick.read("content.xml")
assert b"Words!" in quick.read("content.xml")
PY

e2e_start -- "$E2E_TMP/quick.odt"
e2e_wait_for "Opened: quick.odt"
e2e_assert_row 1 " Words!"
e2e_send C-q
e2e_assert_exit 0
