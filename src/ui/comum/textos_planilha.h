/*
 * Texts for exporting entries to a spreadsheet file or to CSV. They cover button labels for all
 * entries and for search results, the in-progress and success notices, dialog titles and filter
 * names, and the errors an export can meet. Every text is a constant property, so QML reads each
 * one by name.
 */
#pragma once
// Texts group "planilha": taking the entries to a spreadsheet, from the
// settings screen and from a search.
#include "comum/textos.h"

// Each spreadsheet text has a CSV twin (botao and botaoCsv, botaoBusca and botaoBuscaCsv, sucesso
// and sucessoCsv, dialogoTitulo and dialogoTituloCsv, dialogoFiltro and dialogoFiltroCsv), so the
// two formats show their own wording in the same places.
class TextosPlanilha : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString titulo READ titulo CONSTANT)
  Q_PROPERTY(QString ajuda READ ajuda CONSTANT)
  Q_PROPERTY(QString botao READ botao CONSTANT)
  Q_PROPERTY(QString botaoBusca READ botaoBusca CONSTANT)
  Q_PROPERTY(QString botaoExportando READ botaoExportando CONSTANT)
  Q_PROPERTY(QString sucesso READ sucesso CONSTANT)
  Q_PROPERTY(QString erroGeral READ erroGeral CONSTANT)
  Q_PROPERTY(QString erroDentroDoApp READ erroDentroDoApp CONSTANT)
  Q_PROPERTY(QString erroNaoEArquivo READ erroNaoEArquivo CONSTANT)
  Q_PROPERTY(QString erroSomenteLeitura READ erroSomenteLeitura CONSTANT)
  Q_PROPERTY(QString dialogoTitulo READ dialogoTitulo CONSTANT)
  Q_PROPERTY(QString dialogoFiltro READ dialogoFiltro CONSTANT)
  Q_PROPERTY(QString botaoCsv READ botaoCsv CONSTANT)
  Q_PROPERTY(QString botaoBuscaCsv READ botaoBuscaCsv CONSTANT)
  Q_PROPERTY(QString sucessoCsv READ sucessoCsv CONSTANT)
  Q_PROPERTY(QString dialogoTituloCsv READ dialogoTituloCsv CONSTANT)
  Q_PROPERTY(QString dialogoFiltroCsv READ dialogoFiltroCsv CONSTANT)

 public:
  // The four errors cover a general failure, a target inside the Lareo folder, a name that is not
  // a regular file, and a write-protected file. botaoExportando is shared by both formats.
  LAREO_TEXTO(titulo, "Planilha")
  LAREO_TEXTO(ajuda,
              "Leve todos os registros para um arquivo que o programa de planilhas do "
              "computador abre direto. O CSV serve para outros programas.")
  LAREO_TEXTO(botao, "Exportar para planilha")
  LAREO_TEXTO(botaoBusca, "Exportar estes resultados para planilha")
  LAREO_TEXTO(botaoExportando, "Exportando...")
  LAREO_TEXTO(sucesso, "Planilha exportada!")
  LAREO_TEXTO(erroGeral, "Não consegui exportar a planilha. Tente escolher outra pasta.")
  LAREO_TEXTO(erroDentroDoApp,
              "Escolha uma pasta fora da pasta do Lareo, como Documentos ou um pendrive.")
  LAREO_TEXTO(erroNaoEArquivo,
              "Esse nome não é de um arquivo comum, e não dá para gravar a planilha nele. "
              "Escolha outro nome.")
  LAREO_TEXTO(erroSomenteLeitura,
              "Esse arquivo está protegido contra mudanças. Escolha outro nome ou outra pasta.")
  LAREO_TEXTO(dialogoTitulo, "Exportar para planilha")
  LAREO_TEXTO(dialogoFiltro, "Planilha")
  LAREO_TEXTO(botaoCsv, "Exportar como CSV")
  LAREO_TEXTO(botaoBuscaCsv, "Exportar estes resultados como CSV")
  LAREO_TEXTO(sucessoCsv, "CSV exportado!")
  LAREO_TEXTO(dialogoTituloCsv, "Exportar como CSV")
  LAREO_TEXTO(dialogoFiltroCsv, "Texto CSV")
};
