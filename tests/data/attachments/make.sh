#!/usr/bin/env bash
# Writes the document fixtures of this folder again: LibreOffice (soffice, packages libreoffice-writer-nogui,
# libreoffice-calc-nogui, libreoffice-impress-nogui) converts the flat XML sources, and make_variants.py (python3 with
# python3-olefile) derives the crafted binary documents from what LibreOffice wrote, and make_pdf_bombs.py and
# make_costly_pdfs.py (python3) write the hostile PDFs. make_costly_inputs.py (python3) writes the costly package and
# message, and the flat source of a document of 45,000 links, which LibreOffice converts (a few minutes). Run it from
# anywhere; only the files of this folder change.
#
# What LibreOffice writes: a text document's user fields become the .docx document variables (w:docVars in
# word/settings.xml) and its user-defined properties the custom properties (docProps/custom.xml); a .doc it writes
# keeps the user-defined properties (in its DocumentSummaryInformation stream) but no document variables, which is why
# variables.doc is derived here. Spreadsheets and presentations keep their user-defined properties as custom
# properties in both formats.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert() { # FORMAT SOURCE TARGET
  HOME="$work" soffice -env:UserInstallation="file://$work/profile" --headless --convert-to "$1" --outdir "$work" \
    "$2" >/dev/null 2>&1
  mv "$work/$(basename "${2%.*}").$1" "$3"
}
convert docx marked.fodt lo_marked.docx
convert docx plain.fodt lo_plain.docx
convert doc marked.fodt lo_marked.doc
convert doc plain.fodt lo_plain.doc
convert xlsx marked.fods lo_marked.xlsx
convert xls marked.fods lo_marked.xls
convert pptx marked.fodp lo_marked.pptx
convert ppt marked.fodp lo_marked.ppt
/usr/bin/python3 make_costly_inputs.py "$work"
convert docx "$work/links_45k.fodt" links_45k.docx
/usr/bin/python3 make_variants.py
/usr/bin/python3 make_pdf_bombs.py
/usr/bin/python3 make_costly_pdfs.py
