/*
 * Turns the raw text of the bills forms (fixed bill, instalment purchase, payment) into checked
 * values plus one error text per field, and builds the due-date lines for the list and the payment
 * form. Helpers in the anonymous namespace trim text, cut the day out of a "YYYY-MM-DD" date, step
 * back one calendar day with std::chrono, and turn any exception from amount parsing into an empty
 * result. The fixed-bill and purchase checks test every field and report all errors together.
 * checarPagamento stops at a bad amount. Today's date is always passed in by the caller rather
 * than read here.
 */
#include "contas_logica.h"

#include <chrono>
#include <cstdio>

#include "contas_textos.h"
#include "core/datas.h"
#include "core/erros.h"

namespace lareo::ui {

namespace {

// Trims only the six ASCII whitespace characters at both ends. The result is a view into the
// caller's buffer, so it must not outlive the input.
std::string_view aparado(std::string_view texto) {
  const auto branco = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!texto.empty() && branco(texto.front())) texto.remove_prefix(1);
  while (!texto.empty() && branco(texto.back())) texto.remove_suffix(1);
  return texto;
}

// Assumes "YYYY-MM-DD" and takes characters 8–9. Shorter text is returned unchanged. A date ending
// in "-05" gives "5", or "05" when doisDigitos is set.
std::string diaDoVencimento(std::string_view vencimento, bool doisDigitos) {
  if (vencimento.size() < 10) return std::string(vencimento);
  auto dia = std::string(vencimento.substr(8, 2));
  if (!doisDigitos && dia.size() == 2 && dia[0] == '0') dia.erase(0, 1);
  return dia;
}

// Origin "divida" and "parcela" get their own wording, and every other origin gets the plain line.
// A missing instalment number or total is shown as 1.
std::string linha(const DadosVencimento& conta, bool doisDigitos) {
  const auto dia = diaDoVencimento(conta.vencimento, doisDigitos);
  if (conta.origem == "divida") return textos::contas::dividaVenceDia(dia);
  if (conta.origem == "parcela")
    return textos::contas::parcelaVenceDia(conta.numeroParcela.value_or(1), conta.totalParcelas.value_or(1), dia);
  return textos::contas::venceDia(dia);
}

std::string diaAnteriorDe(std::string_view data) {
  // validarData runs before any position is sliced. The digits are then read from 0–3, 5–6 and 8–9
  // as year, month and day.
  validarData(data);
  using namespace std::chrono;
  const auto numero = [&](std::size_t ini, std::size_t n) { return std::stoi(std::string(data.substr(ini, n))); };
  const year_month_day dia{year{numero(0, 4)}, month{static_cast<unsigned>(numero(5, 2))},
                           day{static_cast<unsigned>(numero(8, 2))}};
  // Subtracting from sys_days carries across month and year ends: the first of a month gives the
  // last day of the month before, and the first of January gives the last day of December of the
  // year before.
  const year_month_day antes{sys_days{dia} - days{1}};
  char texto[48];
  std::snprintf(texto, sizeof texto, "%04d-%02u-%02u", static_cast<int>(antes.year()),
                static_cast<unsigned>(antes.month()), static_cast<unsigned>(antes.day()));
  return texto;
}

// Amount typed in a form: parses and is a safe whole number above zero.
std::optional<Centavos> valorPositivo(std::string_view texto) {
  // Every std::exception from parsing or the sign check becomes nullopt. Callers therefore cannot
  // tell empty, unparsable and zero apart, and show the same erroValor for all three.
  try {
    const auto valor = interpretarValor(texto);
    exigirPositivo(valor.valor());
    return valor;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// Gives the paid share as a whole percent, rounded half up: (jaPago·200 + soma) / (soma·2). With
// jaPago 1 and faltaPagar 7, soma is 8 and 208/16 gives 13 (12.5 rounded up). The sum and the
// product use __int128 so two int64 values cannot overflow. A total of zero or less gives 0.
int partePaga(std::int64_t jaPago, std::int64_t faltaPagar) {
  const __int128 soma = static_cast<__int128>(jaPago) + faltaPagar;
  if (soma <= 0) return 0;
  return static_cast<int>((static_cast<__int128>(jaPago) * 200 + soma) / (soma * 2));
}

// The list shows the day without a leading zero.
std::string linhaVencimento(const DadosVencimento& conta) { return linha(conta, false); }

std::string subtituloPagamento(std::string_view nome, const DadosVencimento& conta) {
  // Only instalments get the name plus their line, with a two-digit day. Every other origin shows
  // the name alone.
  if (conta.origem == "parcela") return textos::contas::nomeEParcela(nome, linha(conta, true));
  return std::string(nome);
}

// Any text other than "ontem" or "outro", including an empty one, counts as today.
EscolhaData escolhaDeTexto(std::string_view texto) {
  if (texto == "ontem") return EscolhaData::ontem;
  if (texto == "outro") return EscolhaData::outro;
  return EscolhaData::hoje;
}

// hoje must itself be a valid date, since "ontem" is derived from it. outroDia is validated and
// used only for the "outro" choice, which leaves the switch through break.
std::string resolverData(EscolhaData escolha, std::string_view outroDia, std::string_view hoje) {
  switch (escolha) {
    case EscolhaData::hoje:
      return std::string(hoje);
    case EscolhaData::ontem:
      return diaAnteriorDe(hoje);
    case EscolhaData::outro:
      break;
  }
  validarData(outroDia);
  return std::string(outroDia);
}

std::optional<int> numeroDigitado(std::string_view texto, int minimo, int maximo) {
  // After trimming, only ASCII digits are accepted, so signs, spaces inside the number and
  // decimals are rejected.
  texto = aparado(texto);
  if (texto.empty()) return std::nullopt;
  for (char c : texto)
    if (c < '0' || c > '9') return std::nullopt;
  while (texto.size() > 1 && texto.front() == '0') texto.remove_prefix(1);
  // More than six significant digits is rejected before std::stoi, so the conversion cannot
  // overflow int.
  if (texto.size() > 6) return std::nullopt;
  const int numero = std::stoi(std::string(texto));
  if (numero < minimo || numero > maximo) return std::nullopt;
  return numero;
}

ChecagemContaFixa checarContaFixa(std::string_view nome, std::string_view valor, std::string_view dia,
                                  std::optional<std::int64_t> categoriaId, bool erroCategorias) {
  // The name is stored trimmed even when it ends up empty. The caller decides from the error
  // fields whether to save.
  ChecagemContaFixa c;
  c.nome = std::string(aparado(nome));
  if (c.nome.empty()) c.erroNome = textos::contas::erroNomeConta;
  if (auto v = valorPositivo(valor)) c.valor = *v; else c.erroValor = textos::contas::erroValor;
  if (auto d = numeroDigitado(dia, 1, 31)) c.dia = *d; else c.erroDia = textos::contas::erroDia;
  // The erroCategorias flag from the caller takes priority and shows its own text. Otherwise a
  // missing or non-positive id shows erroTipo.
  if (erroCategorias) c.erroCategoria = textos::contas::erroCategorias;
  else if (!categoriaId || *categoriaId <= 0) c.erroCategoria = textos::contas::erroTipo;
  return c;
}

ChecagemCompraParcelada checarCompraParcelada(std::string_view descricao, std::string_view valor,
                                              std::string_view quantidade, EscolhaData escolha,
                                              std::string_view outroDia, std::string_view hoje,
                                              std::optional<std::int64_t> categoriaId, bool erroCategorias) {
  ChecagemCompraParcelada c;
  c.descricao = std::string(aparado(descricao));
  if (c.descricao.empty()) c.erroDescricao = textos::contas::erroDescricao;
  if (auto v = valorPositivo(valor)) c.valor = *v; else c.erroValor = textos::contas::erroValor;
  if (auto q = numeroDigitado(quantidade, 1, 120)) c.quantidade = *q; else c.erroQuantidade = textos::contas::erroQuantidade;
  // resolverData reports an invalid date by throwing, and the exception is caught here as erroData
  // so the other fields' errors are kept.
  try {
    c.data = resolverData(escolha, outroDia, hoje);
  } catch (const std::exception&) {
    c.erroData = textos::contas::erroData;
  }
  if (erroCategorias) c.erroCategoria = textos::contas::erroCategorias;
  else if (!categoriaId || *categoriaId <= 0) c.erroCategoria = textos::contas::erroTipo;
  return c;
}

ChecagemPagamento checarPagamento(std::string_view valor, EscolhaData escolha, std::string_view outroDia,
                                  std::string_view hoje) {
  ChecagemPagamento c;
  if (auto v = valorPositivo(valor)) {
    c.valor = *v;
  } else {
    c.erroValor = textos::contas::erroValor;
    // Returns before the date is resolved, so a bad amount hides any date error until the amount
    // is fixed.
    return c;
  }
  try {
    c.data = resolverData(escolha, outroDia, hoje);
  } catch (const std::exception&) {
    c.erroData = textos::contas::erroData;
  }
  return c;
}

}  // namespace lareo::ui
