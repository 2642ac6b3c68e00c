#pragma once
// Pure rules of the bills screen and the bill forms: the paid share, the due
// lines, and the checks the three forms make before saving.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dinheiro.h"

namespace lareo::ui {

// Paid share of the month, 0 to 100, halves up.
int partePaga(std::int64_t jaPagoCentavos, std::int64_t faltaPagarCentavos);

// The bits of a bill its due line needs.
struct DadosVencimento {
  std::string origem;      // "fixa", "parcela" or "divida"
  std::string vencimento;  // "AAAA-MM-DD"
  std::optional<std::int64_t> numeroParcela;
  std::optional<std::int64_t> totalParcelas;
};

// "vence dia 5", "Dívida · vence dia 10", "parcela 3 de 10 · vence dia 15".
std::string linhaVencimento(const DadosVencimento& conta);
// The line under the title of "Paguei": the purchase's name and its instalment
// line (day with two digits), or the bill's name alone.
std::string subtituloPagamento(std::string_view nome, const DadosVencimento& conta);

struct ChecagemContaFixa {
  std::string erroNome, erroValor, erroDia, erroCategoria;
  std::string nome;
  Centavos valor;
  int dia = 0;
  bool ok() const { return erroNome.empty() && erroValor.empty() && erroDia.empty() && erroCategoria.empty(); }
};
// erroCategorias: the categories could not be read, whose own text then stands
// in place of the missing-choice error.
ChecagemContaFixa checarContaFixa(std::string_view nome, std::string_view valor, std::string_view dia,
                                  std::optional<std::int64_t> categoriaId, bool erroCategorias);

struct ChecagemCompraParcelada {
  std::string erroDescricao, erroValor, erroQuantidade, erroData, erroCategoria;
  std::string descricao;
  Centavos valor;
  int quantidade = 0;
  std::string data;
  bool ok() const {
    return erroDescricao.empty() && erroValor.empty() && erroQuantidade.empty() && erroData.empty() &&
           erroCategoria.empty();
  }
};
ChecagemCompraParcelada checarCompraParcelada(std::string_view descricao, std::string_view valor,
                                              std::string_view quantidade, std::string_view escolha,
                                              std::string_view outroDia,
                                              std::optional<std::int64_t> categoriaId, bool erroCategorias);

struct ChecagemPagamento {
  std::string erroValor, erroData;  // at most one of them is set
  Centavos valor;
  std::string data;
  bool ok() const { return erroValor.empty() && erroData.empty(); }
};
// `escolha` is "hoje", "ontem" or "outro" (then `outroDia` is the date).
ChecagemPagamento checarPagamento(std::string_view valor, std::string_view escolha, std::string_view outroDia);

// A whole number typed by a person: trimmed, digits only, within [minimo, maximo].
std::optional<int> numeroDigitado(std::string_view texto, int minimo, int maximo);

}  // namespace lareo::ui
