#!/usr/bin/env bash
# A package from another program saved again stays one that program opens: a template renamed
# to .odt, whose manifest names its DTD and calls it a template, and a package without
# meta.xml. Needs the office suite's converter; without it the test has nothing to check.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/files_helpers.sh"

if ! command -v soffice >/dev/null; then
  echo "skipped: no soffice to open the saved packages" >&2
  exit 0
fi

FIXTURES="$(dirname "$0")/../fixtures"
DIR="$E2E_TMP/docs"
mkdir -p "$DIR"
cp "$FIXTURES/report-template.ott" "$DIR/report.odt"
cp "$FIXTURES/no-meta.odt" "$DIR/no-meta.odt"

for doc in report.odt no-meta.odt; do
  e2e_start -- "$DIR/$doc"
  e2e_wait_for "Opened: $doc"
  e2e_type "Typedword "
  files_wait_title "$doc" modified
  e2e_send C-s
  e2e_wait_for "Saved (ODT): $doc"
  e2e_send C-q
  e2e_assert_exit 0
done

# A profile of its own, so that no running instance takes the work over.
timeout 240 soffice "-env:UserInstallation=file://$E2E_TMP/office" --headless --convert-to txt \
  --outdir "$E2E_TMP/txt" "$DIR/report.odt" "$DIR/no-meta.odt" >"$E2E_TMP/soffice.log" 2>&1 || true
for doc in report no-meta; do
  grep -q "Typedword" "$E2E_TMP/txt/$doc.txt" 2>/dev/null ||
    e2e_fail "the office suite did not open $doc.odt: $(cat "$E2E_TMP/soffice.log")"
done
