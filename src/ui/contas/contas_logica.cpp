/*
 * Turns a bill's raw fields into the due lines of the bills screen, computes the paid share of a
 * month, and checks the fields of the fixed-bill, instalment-purchase and payment forms. Each
 * checker fills a result struct with cleaned values and one TextosContas error text per failing
 * field. The struct's ok() is true only when no error text is set.
 */
#include "contas_logica.h"

#include "comum/datas_ui.h"
#include "textos_contas.h"
#include "core/erros.h"

namespace lareo::ui {

namespace {

// Strips only the six ASCII blanks, unlike nomeAparado, which uses Qt's Unicode trimming. The view
// shrinks in place, so nothing is copied.
std::string_view aparado(std::string_view texto) {
  const auto branco = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!texto.empty() && branco(texto.front())) texto.remove_prefix(1);
  while (!texto.empty() && branco(texto.back())) texto.remove_suffix(1);
  return texto;
}

// Names lose every Unicode blank around them (no-break spaces of pasted text too).
std::string nomeAparado(std::string_view texto) {
  return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()))
      .trimmed()
      .toStdString();
}

// A date shorter than ten characters comes back unchanged rather than cut. From "2024-05-07" it
// takes "07", and drops the leading zero to "7" unless doisDigitos is set.
std::string diaDoVencimento(std::string_view vencimento, bool doisDigitos) {
  if (vencimento.size() < 10) return std::string(vencimento);
  auto dia = std::string(vencimento.substr(8, 2));
  if (!doisDigitos && dia.size() == 2 && dia[0] == '0') dia.erase(0, 1);
  return dia;
}

// Picks the template by origin text; any origin other than "divida" or "parcela" gets the plain
// due line. Missing instalment numbers default to 1, so a parcela with neither reads as 1 of 1.
std::string linha(const DadosVencimento& conta, bool doisDigitos) {
  const auto dia = diaDoVencimento(conta.vencimento, doisDigitos);
  if (conta.origem == "divida") return TextosContas::dividaVenceDia(QString::fromStdString(dia)).toStdString();
  if (conta.origem == "parcela")
    return TextosContas::parcelaVenceDia(static_cast<int>(conta.numeroParcela.value_or(1)),
                                         static_cast<int>(conta.totalParcelas.value_or(1)), QString::fromStdString(dia))
        .toStdString();
  return TextosContas::venceDia(QString::fromStdString(dia)).toStdString();
}

// Amount typed in a form: parses and is a safe whole number above zero.
std::optional<Centavos> valorPositivo(std::string_view texto) {
  // interpretarValor and exigirPositivo signal failure by throwing. Every exception becomes
  // nullopt, so callers show a single amount error.
  try {
    const auto valor = interpretarValor(texto);
    exigirPositivo(valor.valor());
    return valor;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// Rounds jaPago*100/soma half up as (200*jaPago + soma)/(2*soma), in 128 bits so the products
// cannot overflow. Paying 1 of 8 gives (200+8)/16 = 13, so 12.5 rounds up. A zero or negative sum
// gives 0 instead of dividing by zero.
int partePaga(std::int64_t jaPago, std::int64_t faltaPagar) {
  const __int128 soma = static_cast<__int128>(jaPago) + faltaPagar;
  if (soma <= 0) return 0;
  return static_cast<int>((static_cast<__int128>(jaPago) * 200 + soma) / (soma * 2));
}

std::string linhaVencimento(const DadosVencimento& conta) { return linha(conta, false); }

// Only instalments get the name plus the two-digit due line; fixed bills and debts return the name
// unchanged.
std::string subtituloPagamento(std::string_view nome, const DadosVencimento& conta) {
  if (conta.origem == "parcela") return TextosContas::nomeEParcela(QString::fromUtf8(nome.data(), static_cast<qsizetype>(nome.size())),
                                      QString::fromStdString(linha(conta, true)))
        .toStdString();
  return std::string(nome);
}

// Leading zeros are dropped before the length test, so "0000005" counts as 5 and "000" keeps one
// "0". More than six digits is rejected before std::stoi, which keeps the value within int.
std::optional<int> numeroDigitado(std::string_view texto, int minimo, int maximo) {
  texto = aparado(texto);
  if (texto.empty()) return std::nullopt;
  for (char c : texto)
    if (c < '0' || c > '9') return std::nullopt;
  while (texto.size() > 1 && texto.front() == '0') texto.remove_prefix(1);
  if (texto.size() > 6) return std::nullopt;
  const int numero = std::stoi(std::string(texto));
  if (numero < minimo || numero > maximo) return std::nullopt;
  return numero;
}

// Every field is checked even after one fails, so the form can mark all wrong fields at once. A
// failed category read replaces the missing-choice error; otherwise a missing or non-positive id
// counts as nothing chosen.
ChecagemContaFixa checarContaFixa(std::string_view nome, std::string_view valor, std::string_view dia,
                                  std::optional<std::int64_t> categoriaId, bool erroCategorias) {
  ChecagemContaFixa c;
  c.nome = nomeAparado(nome);
  if (c.nome.empty()) c.erroNome = TextosContas::erroNomeConta().toStdString();
  if (auto v = valorPositivo(valor)) c.valor = *v; else c.erroValor = TextosContas::erroValor().toStdString();
  if (auto d = numeroDigitado(dia, 1, 31)) c.dia = *d; else c.erroDia = TextosContas::erroDia().toStdString();
  if (erroCategorias) c.erroCategoria = TextosContas::erroCategorias().toStdString();
  else if (!categoriaId || *categoriaId <= 0) c.erroCategoria = TextosContas::erroTipo().toStdString();
  return c;
}

// The same field-by-field pattern. Here the quantity must be 1 to 120, and resolverDataEscolhida
// reports a bad choice or date by throwing, which becomes erroData.
ChecagemCompraParcelada checarCompraParcelada(std::string_view descricao, std::string_view valor,
                                              std::string_view quantidade, std::string_view escolha,
                                              std::string_view outroDia,
                                              std::optional<std::int64_t> categoriaId, bool erroCategorias) {
  ChecagemCompraParcelada c;
  c.descricao = nomeAparado(descricao);
  if (c.descricao.empty()) c.erroDescricao = TextosContas::erroDescricao().toStdString();
  if (auto v = valorPositivo(valor)) c.valor = *v; else c.erroValor = TextosContas::erroValor().toStdString();
  if (auto q = numeroDigitado(quantidade, 1, 120)) c.quantidade = *q; else c.erroQuantidade = TextosContas::erroQuantidade().toStdString();
  try {
    c.data = resolverDataEscolhida(std::string(escolha), std::string(outroDia));
  } catch (const std::exception&) {
    c.erroData = TextosContas::erroData().toStdString();
  }
  if (erroCategorias) c.erroCategoria = TextosContas::erroCategorias().toStdString();
  else if (!categoriaId || *categoriaId <= 0) c.erroCategoria = TextosContas::erroTipo().toStdString();
  return c;
}

// Unlike the other checkers, a bad amount returns at once without looking at the date, which is
// why at most one error is ever set.
ChecagemPagamento checarPagamento(std::string_view valor, std::string_view escolha, std::string_view outroDia) {
  ChecagemPagamento c;
  if (auto v = valorPositivo(valor)) {
    c.valor = *v;
  } else {
    c.erroValor = TextosContas::erroValor().toStdString();
    return c;
  }
  try {
    c.data = resolverDataEscolhida(std::string(escolha), std::string(outroDia));
  } catch (const std::exception&) {
    c.erroData = TextosContas::erroData().toStdString();
  }
  return c;
}

}  // namespace lareo::ui
