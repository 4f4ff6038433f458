#!/usr/bin/env bash
# One paragraph of 200,000 Chinese characters without a space: keys typed at its start move
# every row after them, and the rows shown at its start and its end are those of a fresh wrap;
# the saved file holds the typed text and the paragraph.
source "$(dirname "$0")/lib.sh" "$1"

python3 - "$E2E_TMP" <<'PY'
import sys
chars = "我们今天的天气很好东京图书馆学生读书写字"
text = "".join(chars[(i * 7 + i // 13) % len(chars)] for i in range(200_000))
typed = "x" + text
# Rows of 78 cells: "x" and 38 wide characters, then 39 wide characters a row.
rows = [typed[:39]] + [typed[i:i + 39] for i in range(39, len(typed), 39)]
d = sys.argv[1]
open(d + "/wide.txt", "w", encoding="utf-8").write(text)
open(d + "/expected.txt", "w", encoding="utf-8").write(typed)
open(d + "/first_row", "w", encoding="utf-8").write(rows[0])
open(d + "/last_row", "w", encoding="utf-8").write(rows[-1])
open(d + "/start", "w", encoding="utf-8").write(text[:3])
PY

e2e_start -- "$E2E_TMP/wide.txt"
e2e_wait_for "Opened: wide.txt" 30
# A wide character typed and taken back, then a letter: each moves every row after it.
start=$(cat "$E2E_TMP/start")
e2e_type "中"
e2e_wait_for "中$start" 30
e2e_send BSpace
e2e_type "x"
e2e_wait_for "x$start" 30
e2e_assert_row 1 " $(cat "$E2E_TMP/first_row")"

e2e_send C-M-e
e2e_wait_for "Ln 1/1 (100%) │ Col 200002" 30
# The last row stands above the rule that marks the end of the document.
e2e_assert_row 21 " $(cat "$E2E_TMP/last_row")"

e2e_send C-s
e2e_wait_for "Saved (TXT): wide.txt" 30
cmp -s "$E2E_TMP/wide.txt" "$E2E_TMP/expected.txt" || e2e_fail "the saved file is not the letter and the paragraph"
e2e_send C-q
e2e_assert_exit 0
