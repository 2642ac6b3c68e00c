/*
 * Maps a month number to its Portuguese name through a fixed twelve-entry table.
 */
#pragma once
// Texts group "meses": month names, 1 to 12.
#include "textos.h"

class TextosMeses : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // "Março" for 3; empty outside 1..12.
  Q_INVOKABLE static QString nome(int mes) {
    static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                        "Maio",    "Junho",     "Julho",    "Agosto",
                                        "Setembro", "Outubro",  "Novembro", "Dezembro"};
    // The range check comes before indexing, so 0 or 13 give an empty string rather than a read
    // outside the table; 3 reads nomes[2].
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
  }
};
