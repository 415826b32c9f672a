#!/usr/bin/python3
"""Prints the first sheet of an .xlsx file as JSON (Debian's python3-openpyxl):
{"sheets": n, "dimensions": "A1:N251", "max_row": r, "max_column": c,
 "rows": [[cell value or null, ...], ...], "cell_types": [[type or null, ...], ...],
 "types": ["s", ...]} where a value is the cell's text ("s"), its
number ("n": "12", "3.5") or its date-time ("d": "2022-03-05T15:08:00"), the types are the
openpyxl data types of the cells and "types" the distinct ones of the non-empty cells. With
--widths after the file, "widths": {"A": w, ...} holds the column widths the sheet sets.

Text is read as spreadsheet programs read it: "_xHHHH_" is the character HHHH ("_x005F_" an
underscore). openpyxl leaves the inline strings that the program writes as they are in the
file, so this script decodes them."""
import datetime
import json
import re
import sys

import openpyxl

ESCAPED = re.compile(r"_x([0-9A-Fa-f]{4})_")


def value_text(value):
    if value is None:
        return None
    if isinstance(value, str):
        return ESCAPED.sub(lambda m: chr(int(m.group(1), 16)), value)
    if isinstance(value, datetime.datetime):
        return value.isoformat()
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def main():
    book = openpyxl.load_workbook(sys.argv[1], read_only=True)
    sheet = book.worksheets[0]
    rows, cell_types, types = [], [], set()
    for row in sheet.iter_rows():
        values, kinds = [], []
        for cell in row:
            if cell.value is not None:
                types.add(cell.data_type)
            values.append(value_text(cell.value))
            kinds.append(cell.data_type if cell.value is not None else None)
        rows.append(values)
        cell_types.append(kinds)
    out = {"sheets": len(book.worksheets), "dimensions": sheet.calculate_dimension(),
           "max_row": sheet.max_row, "max_column": sheet.max_column,
           "rows": rows, "cell_types": cell_types, "types": sorted(types)}
    if "--widths" in sys.argv[2:]:
        full = openpyxl.load_workbook(sys.argv[1])  # read-only mode reads no column widths
        out["widths"] = {key: dim.width for key, dim in full.worksheets[0].column_dimensions.items() if dim.customWidth}
    print(json.dumps(out))


if __name__ == "__main__":
    main()
