#pragma once
// Pieces shared by the OFX and CSV readers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "troca/importacao/extrato.h"

namespace lareo::importacao::interno {

std::string_view aparar(std::string_view s);
// Trims and collapses runs of blanks (ASCII blanks and the no-break space).
std::string limparDescricao(std::string_view s);
std::string minusculasAscii(std::string_view s);
// store::nomeParaComparar, remembered while a Comparacoes lives on this
// thread: one preview folds the same descriptions, notes and bill names
// thousands of times, and each folding (ICU normalisation and lower case)
// costs microseconds. Nothing is kept from one preview to the next.
std::string paraComparar(std::string_view s);
class Comparacoes {
 public:
  Comparacoes();
  ~Comparacoes();
  Comparacoes(const Comparacoes&) = delete;
  Comparacoes& operator=(const Comparacoes&) = delete;

 private:
  bool dono_ = false;  // the outermost one on this thread
};
// Line numbers (1-based) of byte offsets of one text.
class IndiceDeLinhas {
 public:
  explicit IndiceDeLinhas(std::string_view texto);
  int linha(std::size_t posicao) const;

 private:
  std::vector<std::size_t> inicios_;  // offset where each line starts
};

// "YYYYMMDD" with anything after it (OFX): the bank's own calendar day, whatever
// time or zone follows.
std::optional<std::string> lerDataOfx(std::string_view texto);
// "AAAA-MM-DD" of a real day of a statement (years 1900-2199).
std::optional<std::string> dataDeExtrato(int ano, int mes, int dia);

Leitura lerOfx(std::string_view bytes, const OpcoesLeitura& opcoes);
bool pareceOfx(std::string_view bytes);

struct TabelaCsv {
  std::string texto;  // the file in UTF-8
  char separador = ';';
  // Every non-blank row from the table's first row on, with its line number.
  std::vector<std::vector<std::string>> linhas;
  std::vector<int> numeros;
  bool temCabecalho = false;
  std::string chaveCabecalho;
  std::vector<int> ignoradas;  // balance or total lines with a layout of their own
};
TabelaCsv lerTabelaCsv(std::string_view bytes);
Leitura lerCsv(std::string_view bytes, const std::optional<MapeamentoCsv>& escolhido,
               const std::optional<MapeamentoCsv>& lembrado);

}  // namespace lareo::importacao::interno
