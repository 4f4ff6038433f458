#!/usr/bin/env bash
# Saving a package again over itself: what another program put in its place between two saves
# is what the next save builds on, not what this program wrote there before.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/files_helpers.sh"

SAVE_PROMPT="Save as (.odt/.txt/.md/.fountain):"

e2e_start
e2e_wait_for "[No Name]"
e2e_type "First"
e2e_send C-s
e2e_wait_for "$SAVE_PROMPT"
e2e_type "story.odt"
e2e_send Enter
e2e_wait_for "Saved (ODT): story.odt"
files_wait_title story.odt clean
# Saved again over its own last write.
e2e_type "!"
files_wait_gone "Saved (ODT): story.odt"
files_wait_title story.odt modified
e2e_send C-s
e2e_wait_for "Saved (ODT): story.odt"
files_wait_title story.odt clean
files_is_zip "$E2E_TMP/story.odt" || e2e_fail "story.odt is no package"

# Another program writes the document anew, with a style of its own and a picture.
python3 - "$E2E_TMP/story.odt" <<'PY'
import os, sys, zipfile
path = sys.argv[1]
ns = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"')
content = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content ' + ns + '>'
           '<office:automatic-styles><style:style style:name="Mine" style:family="paragraph"/>'
           '</office:automatic-styles><office:body><office:text><text:p text:style-name="Mine">First!</text:p>'
           '</office:text></office:body></office:document-content>')
with zipfile.ZipFile(path + ".new", "w") as z:
    z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.text")
    z.writestr("content.xml", content, zipfile.ZIP_DEFLATED)
    z.writestr("Pictures/p.png", "picture", zipfile.ZIP_DEFLATED)
os.replace(path + ".new", path)
PY

e2e_type "?"
files_wait_gone "Saved (ODT): story.odt"
files_wait_title story.odt modified
# The path names another file than the one last written: the save asks first.
e2e_send C-s
e2e_wait_for "'story.odt' already exists. Overwrite? [y/n]:"
e2e_send y
e2e_wait_for "Saved (ODT): story.odt"
files_wait_title story.odt clean
e2e_send C-q
e2e_assert_exit 0

python3 - "$E2E_TMP/story.odt" <<'PY' || e2e_fail "the last save did not build on the other program's package"
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
content = z.read("content.xml").decode()
assert 'style:name="Mine"' in content, content
assert "First!?" in content, content
assert z.read("Pictures/p.png") == b"picture"
PY
