#!/usr/bin/env python3
"""Reads a workbook with an independent library and prints its cells as JSON:
[sheet name, [[kind, value], ...] per row] per sheet; kind is text, number, date or empty."""
import json
import sys


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=False)
    out = []
    for sheet in book.sheets():
        rows = []
        for r in range(sheet.nrows):
            row = []
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_TEXT:
                    row.append(["text", cell.value])
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    row.append(["number", cell.value])
                elif cell.ctype == xlrd.XL_CELL_DATE:
                    y, m, d, *_ = xlrd.xldate_as_tuple(cell.value, book.datemode)
                    row.append(["date", "%02d.%02d.%04d" % (d, m, y)])
                else:
                    row.append(["empty", None])
            rows.append(row)
        out.append([sheet.name, rows])
    return out


def read_xlsx(path):
    import datetime
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    out = []
    for sheet in book.worksheets:
        rows = []
        for values in sheet.iter_rows():
            row = []
            for cell in values:
                v = cell.value
                if v is None:
                    row.append(["empty", None])
                elif isinstance(v, str):
                    row.append(["text", v])
                elif isinstance(v, (datetime.datetime, datetime.date)):
                    row.append(["date", v.strftime("%d.%m.%Y")])
                else:
                    row.append(["number", float(v)])
            rows.append(row)
        out.append([sheet.title, rows])
    return out


path = sys.argv[1]
print(json.dumps(read_xlsx(path) if path.endswith(".xlsx") else read_xls(path), ensure_ascii=False))
