#!/usr/bin/env python3
"""Reads a workbook back with openpyxl, a reader written apart from our
writer, and prints what a spreadsheet sees as JSON: per sheet its name, the
frozen cell, the column widths, the filter range and every cell's type
(n number, s text, d date, f formula, b true/false), value and number format."""
import json
import sys

import openpyxl


def celula(c):
    valor = c.value
    if hasattr(valor, "isoformat"):
        valor = valor.isoformat()
    return {"tipo": c.data_type, "valor": valor, "formato": c.number_format}


def main(caminho):
    livro = openpyxl.load_workbook(caminho)
    abas = []
    for aba in livro.worksheets:
        abas.append({
            "nome": aba.title,
            "congelado": aba.freeze_panes,
            "filtro": aba.auto_filter.ref,
            "larguras": {letra: dim.width for letra, dim in aba.column_dimensions.items()},
            "linhas": [[celula(c) for c in linha] for linha in aba.iter_rows()],
        })
    json.dump({"abas": abas}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
