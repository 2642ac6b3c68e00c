/*
 * Builds one month's list of bills to pay from three sources — fixed bills, purchase instalments
 * and debt instalments — and records their payments as outgoing lancamentos rows. contasDoMes and
 * faltaPagarNosProximosMeses load the sources, fetch the month's payments through pagamentosDoMes
 * and pass everything to montarCompromissos, which marks each bill paid or not and sorts the list;
 * resumirCompromissos then totals it. Payments go through registrarPagamentoDeConta, which hands
 * debts to registrarPagamentoDeDivida; a second payment of the same bill is refused by the
 * database and reported as jaPago. contaFixaQueCombina picks the unpaid fixed bill closest in date
 * and amount to a given movement.
 */
#include "bills/compromissos.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <unordered_map>

#include "bills/interno.h"
#include "bills/ordem_nomes.h"
#include "core/datas.h"
#include "core/erros.h"
#include "store/conexao.h"

namespace lareo::bills {

using namespace interno;

namespace {

// The tipo written to every payment row, marking it as money going out.
const std::string kSaiu = "saiu";

// The payments that point to the bills of month `mes`: fixed bills by month,
// the month's instalments by id and the month's debt instalments by debt and
// month. Each query reaches its rows through one of the unique payment indexes.
std::vector<PagamentoEncontrado> pagamentosDoMes(const store::Banco& banco, const std::string& mes,
                                                 const std::vector<Parcela>& parcelas,
                                                 const std::vector<ParcelaDeDivida>& deDividas) {
  std::vector<PagamentoEncontrado> pagamentos;
  // Payments of fixed bills are tied to a bill and a reference month.
  for (const auto& l : banco.selecionar(
           "SELECT recorrente_id, mes_referencia, valor_centavos, data FROM lancamentos "
           "WHERE recorrente_id IS NOT NULL AND mes_referencia = $1",
           {mes})) {
    PagamentoEncontrado p;
    p.recorrenteId = inteiroOpcional(host::campo(l, "recorrente_id"));
    p.mesReferencia = textoOpcional(host::campo(l, "mes_referencia"));
    p.valorCentavos = centavosDe(host::campo(l, "valor_centavos"));
    pagamentos.push_back(std::move(p));
  }

  // The IN list holds only instalments due in `mes`; with two of them it reads "IN ($1, $2)".
  std::string sql =
      "SELECT parcela_id, valor_centavos, data FROM lancamentos WHERE parcela_id IN (";
  std::vector<host::Valor> valores;
  for (const auto& p : parcelas) {
    // Compares the "AAAA-MM" prefix of the due date with the month.
    if (p.vencimento.compare(0, 7, mes) != 0) continue;
    if (!valores.empty()) sql += ", ";
    valores.emplace_back(p.id);
    sql += "$" + std::to_string(valores.size());
  }
  // When no instalment falls in the month the query is skipped, so an empty "IN ()" is never sent.
  if (!valores.empty()) {
    sql += ")";
    for (const auto& l : banco.selecionar(sql, valores)) {
      PagamentoEncontrado p;
      // Instalment payments carry no reference month; montarCompromissos matches them by id alone.
      p.parcelaId = inteiroOpcional(host::campo(l, "parcela_id"));
      p.valorCentavos = centavosDe(host::campo(l, "valor_centavos"));
      pagamentos.push_back(std::move(p));
    }
  }

  if (!deDividas.empty()) {
    sql =
        "SELECT divida_id, mes_referencia, valor_centavos, data FROM lancamentos WHERE divida_id "
        "IN (";
    // The month is reset to be $1 and debt ids start at $2: debts 7 and 9 give "IN ($2, $3) AND
    // mes_referencia = $1".
    valores.assign(1, mes);
    for (const auto& d : deDividas) {
      if (valores.size() > 1) sql += ", ";
      valores.emplace_back(d.dividaId);
      sql += "$" + std::to_string(valores.size());
    }
    sql += ") AND mes_referencia = $1";
    for (const auto& l : banco.selecionar(sql, valores)) {
      PagamentoEncontrado p;
      p.dividaId = inteiroOpcional(host::campo(l, "divida_id"));
      p.mesReferencia = textoOpcional(host::campo(l, "mes_referencia"));
      p.valorCentavos = centavosDe(host::campo(l, "valor_centavos"));
      pagamentos.push_back(std::move(p));
    }
  }
  return pagamentos;
}

ResultadoPagamento falha(MotivoPagamento motivo, std::string detalhe) {
  ResultadoPagamento r;
  r.motivo = motivo;
  r.detalhe = std::move(detalhe);
  return r;
}

host::Valor contaDoPagamento(const store::Banco& banco) {
  // The active account with the lowest id; with no active account the payment is written with an
  // empty value for conta_id.
  const auto linhas = banco.selecionar("SELECT id FROM contas WHERE ativa = 1 ORDER BY id LIMIT 1");
  if (linhas.empty()) return std::monostate{};
  return inteiroDe(host::campo(linhas.front(), "id"));
}

ResultadoPagamento inserirPagamento(const store::Banco& banco, const std::string& sql,
                                    const std::vector<host::Valor>& valores) {
  const auto r = banco.executar(sql, valores);
  // Any count other than exactly one is turned into an erro result, with the execution result
  // serialised into the detail.
  if (r.rowsAffected != 1) {
    return falha(MotivoPagamento::erro, "rowsAffected inesperado: " + execucaoEmJson(r));
  }
  ResultadoPagamento ok;
  ok.ok = true;
  return ok;
}

ResultadoPagamento falhaDoBanco(const std::exception& e) {
  // A second payment of the same bill is refused by the unique indexes.
  const auto* erro = dynamic_cast<const host::ErroBanco*>(&e);
  const bool repetido = erro && erro->tipo() == host::TipoFalhaBanco::repetido;
  return falha(repetido ? MotivoPagamento::jaPago : MotivoPagamento::erro, e.what());
}

// The first `limite` UTF-16 code units of a text, never splitting a surrogate pair.
icu::UnicodeString cortar(const icu::UnicodeString& texto, std::int32_t limite) {
  if (texto.length() <= limite) return texto;
  if (limite <= 0) return {};
  std::int32_t fim = limite;
  // If the last kept unit is a lead surrogate its pair would be split, so it is dropped too: a
  // limit of 3 on a text whose units 2–3 form a pair keeps only 2.
  if (U16_IS_LEAD(texto.charAt(fim - 1))) --fim;
  return icu::UnicodeString(texto, 0, fim);
}

std::string emUtf8(const icu::UnicodeString& texto) {
  std::string saida;
  texto.toUTF8String(saida);
  return saida;
}

}  // namespace

// These names serve as the last tie-break of the sort in montarCompromissos; the return after the
// switch covers values outside the enum.
std::string_view nomeDaOrigem(Origem origem) {
  switch (origem) {
    case Origem::fixa:
      return "fixa";
    case Origem::parcela:
      return "parcela";
    case Origem::divida:
      return "divida";
  }
  return "fixa";
}

std::string_view nomeDoMotivo(MotivoPagamento motivo) {
  switch (motivo) {
    case MotivoPagamento::valorInvalido:
      return "valorInvalido";
    case MotivoPagamento::naoExiste:
      return "naoExiste";
    case MotivoPagamento::semParcelaNoMes:
      return "semParcelaNoMes";
    case MotivoPagamento::jaPago:
      return "jaPago";
    case MotivoPagamento::erro:
      return "erro";
  }
  return "erro";
}

std::vector<Compromisso> montarCompromissos(std::string_view mes,
                                            const std::vector<ContaFixa>& contasFixas,
                                            const std::vector<Parcela>& parcelas,
                                            const std::vector<ParcelaDeDivida>& parcelasDeDivida,
                                            const std::vector<PagamentoEncontrado>& pagamentos) {
  // The first payment found for each fixed bill of this month and each instalment.
  std::unordered_map<std::int64_t, const PagamentoEncontrado*> porRecorrente;
  std::unordered_map<std::int64_t, const PagamentoEncontrado*> porParcela;
  for (const auto& p : pagamentos) {
    // A fixed bill's payment counts only when its reference month is the month being built.
    if (p.recorrenteId && p.mesReferencia && *p.mesReferencia == mes) {
      porRecorrente.emplace(*p.recorrenteId, &p);
    }
    if (p.parcelaId) porParcela.emplace(*p.parcelaId, &p);
  }
  auto marcarPago = [](Compromisso& c, const PagamentoEncontrado* p) {
    if (!p) return;
    c.pago = true;
    // The amount actually paid is kept, and it may differ from the expected one.
    c.valorPagoCentavos = p->valorCentavos;
  };

  std::vector<Compromisso> lista;
  for (const auto& conta : contasFixas) {
    // String comparison of "AAAA-MM" months orders them by time, so bills not yet started are
    // skipped, as are inactive ones.
    if (!conta.ativo || conta.mesInicio > mes) continue;
    Compromisso c;
    c.origem = Origem::fixa;
    c.origemId = conta.id;
    c.recorrenteId = conta.id;
    c.nome = conta.nome;
    // The amount and due day in force for this month are used, and the day is fitted into the
    // month by vencimentoNoMes.
    const auto emVigor = valorNoMes(conta, mes);
    c.vencimento = vencimentoNoMes(mes, emVigor.diaVencimento);
    c.valorEsperadoCentavos = emVigor.valorCentavos;
    c.categoriaId = conta.categoriaId;
    const auto achou = porRecorrente.find(conta.id);
    marcarPago(c, achou == porRecorrente.end() ? nullptr : achou->second);
    lista.push_back(std::move(c));
  }
  for (const auto& parcela : parcelas) {
    // The instalment list may cover several months (faltaPagarNosProximosMeses passes a whole
    // range), so each month keeps only its own.
    if (parcela.vencimento.compare(0, 7, mes) != 0 || parcela.vencimento.size() < 7) continue;
    Compromisso c;
    c.origem = Origem::parcela;
    c.origemId = parcela.id;
    c.parcelaId = parcela.id;
    c.parcelamentoId = parcela.parcelamentoId;
    c.nome = parcela.descricao;
    c.vencimento = parcela.vencimento;
    c.valorEsperadoCentavos = parcela.valorCentavos;
    c.categoriaId = parcela.categoriaId;
    c.numeroParcela = parcela.numero;
    c.totalParcelas = parcela.totalParcelas;
    const auto achou = porParcela.find(parcela.id);
    marcarPago(c, achou == porParcela.end() ? nullptr : achou->second);
    lista.push_back(std::move(c));
  }
  for (const auto& p : parcelasDeDivida) {
    if (p.mes != mes) continue;
    Compromisso c;
    c.origem = Origem::divida;
    c.origemId = p.dividaId;
    c.dividaId = p.dividaId;
    c.nome = p.nome;
    c.vencimento = p.vencimentoISO;
    c.valorEsperadoCentavos = p.valorCentavos;
    c.categoriaId = p.categoriaId;
    // For debts the paid state comes with the instalment itself; payments found by divida_id are
    // not consulted here.
    c.pago = p.pago;
    c.valorPagoCentavos = p.valorPagoCentavos;
    lista.push_back(std::move(c));
  }

  const ComparadorNomes nomes;
  // The order is due date, then name through ComparadorNomes, then origin name ("divida" < "fixa"
  // < "parcela"); stable_sort keeps input order for full ties.
  std::stable_sort(lista.begin(), lista.end(), [&](const Compromisso& a, const Compromisso& b) {
    if (a.vencimento != b.vencimento) return a.vencimento < b.vencimento;
    if (const int n = nomes.comparar(a.nome, b.nome); n != 0) return n < 0;
    return nomeDaOrigem(a.origem) < nomeDaOrigem(b.origem);
  });
  return lista;
}

Resumo resumirCompromissos(const std::vector<Compromisso>& compromissos) {
  std::int64_t falta = 0;
  std::int64_t pago = 0;
  for (const auto& c : compromissos) {
    // A paid bill counts in full as paid, whatever the amount; nothing carries over.
    if (c.pago) {
      // With bills of 100 and 200 expected and the first paid at 80, the result is falta 200 and
      // pago 80; a paid bill without an amount adds 0.
      pago += c.valorPagoCentavos ? c.valorPagoCentavos->valor() : 0;
    } else {
      falta += c.valorEsperadoCentavos.valor();
    }
  }
  return {Centavos(falta), Centavos(pago)};
}

ContasDoMes contasDoMes(std::string_view mes, std::string_view mesCorrente) {
  if (!ehMesValido(mes))
    throw ErroRegra("Mês inválido: " + std::string(mes) + ". Use formato AAAA-MM.");
  if (!ehMesValido(mesCorrente)) {
    throw ErroRegra("Mês corrente inválido: " + std::string(mesCorrente) +
                    ". Use formato AAAA-MM.");
  }
  const std::string e(mes);
  const auto contas = listarContasFixasAtivas();
  // The same month on both ends, so only instalments due in `mes` are read.
  const auto parcelas = listarParcelasAtivasEntre(e, e);

  // Unpaid debt instalments are projected from the current month on, so an
  // earlier month's unpaid instalment is never carried forward.
  std::vector<ParcelaDeDivida> deDividas;
  // For the current or a later month the projection starts at the current month and runs up to
  // `mes`; for a past month only that month is projected; both are then filtered to `mes`.
  const auto janela = mes >= mesCorrente
                          ? parcelasDeDividas(mesCorrente, contarMeses(mesCorrente, mes))
                          : parcelasDeDividas(mes, 1);
  for (const auto& p : janela) {
    if (p.mes == e) deDividas.push_back(p);
  }

  auto banco = store::obterBanco();
  const auto pagamentos = pagamentosDoMes(*banco, e, parcelas, deDividas);
  ContasDoMes resultado;
  resultado.compromissos = montarCompromissos(e, contas, parcelas, deDividas, pagamentos);
  resultado.resumo = resumirCompromissos(resultado.compromissos);
  return resultado;
}

FaltaPorMes faltaPagarNosProximosMeses(std::string_view base, int quantos,
                                       std::string_view mesCorrente) {
  FaltaPorMes faltas;
  // A non-positive count returns an empty map without touching the database.
  if (quantos <= 0) return faltas;
  std::vector<std::string> meses;
  meses.reserve(static_cast<std::size_t>(quantos));
  std::string m(base);
  // The months after base, base excluded: base "2024-11" with quantos 3 gives 2024-12, 2025-01 and
  // 2025-02.
  for (int i = 0; i < quantos; ++i) {
    m = somarMeses(m, 1);
    meses.push_back(m);
  }
  const std::string& ultimo = meses.back();

  const auto contas = listarContasFixasAtivas();
  // Bills, instalments and debt projections are read once for the whole range, while payments are
  // queried month by month below.
  const auto parcelas = listarParcelasAtivasEntre(meses.front(), ultimo);
  const auto janela = ultimo >= mesCorrente
                          ? parcelasDeDividas(mesCorrente, contarMeses(mesCorrente, ultimo))
                          : parcelasDeDividas(meses.front(), quantos);
  std::map<std::string, std::vector<ParcelaDeDivida>, std::less<>> porMes;
  for (const auto& p : janela) porMes[p.mes].push_back(p);

  // A static empty vector gives the reference something that lives on for months without debt
  // instalments.
  static const std::vector<ParcelaDeDivida> nenhuma;
  auto banco = store::obterBanco();
  for (const auto& mes : meses) {
    const auto achou = porMes.find(mes);
    const auto& deDividas = achou == porMes.end() ? nenhuma : achou->second;
    const auto pagamentos = pagamentosDoMes(*banco, mes, parcelas, deDividas);
    faltas[mes] =
        resumirCompromissos(montarCompromissos(mes, contas, parcelas, deDividas, pagamentos))
            .faltaPagarCentavos;
  }
  return faltas;
}

std::vector<MesSeguinte> listaDosProximosMeses(std::string_view base, int quantos,
                                               const FaltaPorMes& faltas) {
  std::vector<MesSeguinte> lista;
  std::string m(base);
  for (int i = 0; i < quantos; ++i) {
    m = somarMeses(m, 1);
    const auto achou = faltas.find(m);
    const Centavos falta = achou == faltas.end() ? Centavos(0) : achou->second;
    // Months missing from faltas count as 0, and the flag is set whenever the amount left is zero.
    lista.push_back({m, falta, falta.valor() == 0});
  }
  return lista;
}

// Only the id that matches the bill's origin is set; fixed bills and debts also take the shown
// month as reference, while instalments are identified by id alone.
EntradaPagamento prepararPagamento(const Compromisso& compromisso, std::string_view mesMostrado,
                                   Centavos valor, std::string_view data,
                                   std::optional<std::int64_t> categoriaId) {
  EntradaPagamento e;
  e.origem = compromisso.origem;
  switch (compromisso.origem) {
    case Origem::fixa:
      e.recorrenteId = compromisso.recorrenteId;
      e.mesReferencia = std::string(mesMostrado);
      break;
    case Origem::parcela:
      e.parcelaId = compromisso.parcelaId;
      break;
    case Origem::divida:
      e.dividaId = compromisso.dividaId;
      e.mesReferencia = std::string(mesMostrado);
      break;
  }
  e.valorCentavos = valor;
  e.data = std::string(data);
  e.categoriaId = categoriaId;
  e.nota = notaDoPagamento(compromisso.origem, compromisso.nome, compromisso.numeroParcela,
                           compromisso.totalParcelas);
  return e;
}

std::string notaDoPagamento(Origem origem, std::string_view nome, std::optional<int> numeroParcela,
                            std::optional<int> totalParcelas) {
  // The limit counts UTF-16 code units, not bytes or characters.
  constexpr std::int32_t kLimite = 60;
  const auto texto = icu::UnicodeString::fromUTF8(
      icu::StringPiece(nome.data(), static_cast<std::int32_t>(nome.size())));
  switch (origem) {
    case Origem::divida:
      return std::string(nome);  // the debt's name as stored, whole
    case Origem::fixa:
      return emUtf8(cortar(texto, kLimite));
    case Origem::parcela: {
      const std::string sufixo = " (parcela " + std::to_string(numeroParcela.value_or(0)) + " de " +
                                 std::to_string(totalParcelas.value_or(0)) + ")";
      const auto sufixoU = icu::UnicodeString::fromUTF8(sufixo);
      // Instalment 3 of 12 gives " (parcela 3 de 12)", which is 18 units, so the name keeps at
      // most 42.
      const std::int32_t espaco = kLimite - sufixoU.length();
      if (espaco <= 0) return emUtf8(cortar(sufixoU, kLimite));
      return emUtf8(cortar(texto, espaco)) + sufixo;
    }
  }
  // Reached only for values outside the enum.
  return std::string(nome);
}

ResultadoPagamento registrarPagamentoDeConta(const EntradaPagamento& entrada) {
  // The debt path writes the debt's stored name as the note, not entrada.nota.
  if (entrada.origem == Origem::divida) {
    // A debt's payment has its own checks and note.
    return registrarPagamentoDeDivida(entrada.dividaId.value_or(0),
                                      entrada.mesReferencia.value_or(""), entrada.valorCentavos,
                                      entrada.data, entrada.categoriaId, entrada.codigo);
  }
  try {
    auto banco = store::obterBanco();
    const bool fixa = entrada.origem == Origem::fixa;
    // Fixed bills fill recorrente_id and mes_referencia and leave parcela_id empty; instalments do
    // the reverse.
    return inserirPagamento(
        *banco,
        "INSERT INTO lancamentos (id, tipo, valor_centavos, data, nota, categoria_id, conta_id, "
        "recorrente_id, mes_referencia, parcela_id, codigo_pagamento) "
        "VALUES (novo_id('lancamentos'), $1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
        {kSaiu, entrada.valorCentavos.valor(), entrada.data, entrada.nota,
         valorDe(entrada.categoriaId), contaDoPagamento(*banco),
         fixa ? valorDe(entrada.recorrenteId) : host::Valor{},
         fixa ? valorDe(entrada.mesReferencia) : host::Valor{},
         fixa ? host::Valor{} : valorDe(entrada.parcelaId), valorDe(entrada.codigo)});
  } catch (const std::exception& e) {
    // Failures from obterBanco as well as from the insert become results instead of exceptions.
    return falhaDoBanco(e);
  }
}

ResultadoPagamento registrarPagamentoDeDivida(std::int64_t dividaId, std::string_view mesReferencia,
                                              Centavos valorCentavos, std::string_view dataISO,
                                              std::optional<std::int64_t> categoriaId,
                                              std::optional<std::string> codigo) {
  const auto valor = valorCentavos.valor();
  // All three input checks report valorInvalido and only differ in their detail text.
  if (!ehInteiroSeguro(valor) || valor <= 0) {
    return falha(MotivoPagamento::valorInvalido, "Valor deve ser inteiro > 0");
  }
  if (!temFormaDeData(dataISO)) {
    return falha(MotivoPagamento::valorInvalido, "dataISO inválida (use AAAA-MM-DD)");
  }
  if (!temFormaDeMes(mesReferencia)) {
    return falha(MotivoPagamento::valorInvalido, "mesReferencia inválido (use AAAA-MM)");
  }
  try {
    auto banco = store::obterBanco();
    const auto linhas = banco->selecionar(
        "SELECT id, nome, parcela_centavos, dia_vencimento, mes_inicio, categoria_id, ativo "
        "FROM dividas WHERE id = $1 AND ativo = 1",
        {dividaId});
    // A missing debt and an inactive one are both reported as naoExiste.
    if (linhas.empty())
      return falha(MotivoPagamento::naoExiste, "Dívida não encontrada ou inativa");
    const auto& divida = linhas.front();
    const auto mesInicio = textoOpcional(host::campo(divida, "mes_inicio"));
    // A debt lacking its amount, due day or start month has no instalments to pay.
    if (host::ehNulo(host::campo(divida, "parcela_centavos")) ||
        host::ehNulo(host::campo(divida, "dia_vencimento")) || !mesInicio) {
      return falha(MotivoPagamento::semParcelaNoMes, "Dívida não tem parcela configurada");
    }
    // With mes_inicio "2024-05", paying "2024-04" is refused; a malformed start month skips this
    // check.
    if (temFormaDeMes(*mesInicio) && indiceDoMes(mesReferencia) < indiceDoMes(*mesInicio)) {
      return falha(MotivoPagamento::semParcelaNoMes, "Mês anterior ao início da parcela");
    }
    // The entry's category wins, otherwise the debt's own category is used.
    const auto categoria = categoriaId
                               ? valorDe(categoriaId)
                               : valorDe(inteiroOpcional(host::campo(divida, "categoria_id")));
    return inserirPagamento(
        *banco,
        "INSERT INTO lancamentos (id, tipo, valor_centavos, data, nota, categoria_id, conta_id, "
        "divida_id, mes_referencia, codigo_pagamento) "
        "VALUES (novo_id('lancamentos'), $1, $2, $3, $4, $5, $6, $7, $8, $9)",
        {kSaiu, valor, std::string(dataISO), textoDe(host::campo(divida, "nome")), categoria,
         contaDoPagamento(*banco), dividaId, std::string(mesReferencia), valorDe(codigo)});
  } catch (const std::exception& e) {
    return falhaDoBanco(e);
  }
}

std::optional<Compromisso> contaFixaQueCombina(const std::vector<Compromisso>& contas,
                                               Centavos valor, std::string_view vencimento) {
  namespace cr = std::chrono;
  auto dia = [](std::string_view d) -> std::optional<cr::sys_days> {
    if (!temFormaDeData(d)) return std::nullopt;
    // Parsing only runs after temFormaDeData; ymd.ok() then rejects dates such as "2024-02-30".
    const cr::year_month_day ymd{cr::year{std::stoi(std::string(d.substr(0, 4)))},
                                 cr::month{static_cast<unsigned>(std::stoi(std::string(d.substr(5, 2))))},
                                 cr::day{static_cast<unsigned>(std::stoi(std::string(d.substr(8, 2))))}};
    if (!ymd.ok()) return std::nullopt;
    return cr::sys_days{ymd};
  };
  const auto alvo = dia(vencimento);
  // An unusable target date matches nothing.
  if (!alvo) return std::nullopt;
  std::optional<Compromisso> melhor;
  std::pair<long long, long long> melhorDistancia{};
  for (const auto& c : contas) {
    if (c.origem != Origem::fixa || c.pago) continue;
    const auto venc = dia(c.vencimento);
    if (!venc) continue;
    const long long dias = std::llabs((*venc - *alvo).count());
    const long long esperado = c.valorEsperadoCentavos.valor();
    const long long diferenca = std::llabs(esperado - valor.valor());
    // A bill is dropped if it is more than kDiasQueCombinam days away, or if its amount differs by
    // more than kDiferencaQueCombina percent of the expected value.
    if (dias > kDiasQueCombinam || diferenca * 100 > esperado * kDiferencaQueCombina) continue;
    const std::pair<long long, long long> distancia{dias, diferenca};
    // The pair compares days first and amount second; strict less keeps the earlier bill on an
    // exact tie.
    if (!melhor || distancia < melhorDistancia) melhor = c, melhorDistancia = distancia;
  }
  return melhor;
}

}  // namespace lareo::bills
