#!/usr/bin/python3
"""Prints the first sheet of an .xlsx file as JSON (Debian's python3-openpyxl):
{"sheets": n, "dimensions": "A1:N251", "max_row": r, "max_column": c,
 "rows": [[cell text or null, ...], ...], "types": ["s", ...]} where types are the
distinct openpyxl data types of the non-empty cells."""
import json
import sys

import openpyxl


def main():
    book = openpyxl.load_workbook(sys.argv[1], read_only=True)
    sheet = book.worksheets[0]
    rows, types = [], set()
    for row in sheet.iter_rows():
        values = []
        for cell in row:
            if cell.value is not None:
                types.add(cell.data_type)
            values.append(cell.value if cell.value is None else str(cell.value))
        rows.append(values)
    print(json.dumps({"sheets": len(book.worksheets), "dimensions": sheet.calculate_dimension(),
                      "max_row": sheet.max_row, "max_column": sheet.max_column,
                      "rows": rows, "types": sorted(types)}))


if __name__ == "__main__":
    main()
