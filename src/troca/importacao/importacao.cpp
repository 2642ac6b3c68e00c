#include "troca/importacao/importacao.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/erros.h"
#include "troca/importacao/interno.h"
#include "store/categorias.h"
#include "store/conexao.h"

namespace lareo::importacao {
namespace {

using host::Valor;

std::int64_t inteiro(const host::Linha& l, std::string_view nome) {
  return host::comoInteiro(host::campo(l, nome)).value_or(0);
}
std::optional<std::int64_t> inteiroOpcional(const host::Linha& l, std::string_view nome) {
  return host::comoInteiro(host::campo(l, nome));
}
std::string texto(const host::Linha& l, std::string_view nome) {
  return host::comoTexto(host::campo(l, nome)).value_or("");
}

// Words of a description for comparing: accents and case folded, digits-only
// and one-letter words dropped (card numbers, dates and codes change between
// the bank's text and a person's note).
std::set<std::string> palavras(std::string_view texto) {
  const std::string f = store::nomeParaComparar(texto);
  std::set<std::string> saida;
  std::string atual;
  auto fechar = [&] {
    const bool soDigitos = std::all_of(atual.begin(), atual.end(),
                                       [](unsigned char c) { return c >= '0' && c <= '9'; });
    if (atual.size() > 1 && !soDigitos) saida.insert(atual);
    atual.clear();
  };
  for (unsigned char c : f) {
    if (std::isalnum(c) || c >= 0x80) {
      atual += static_cast<char>(c);
    } else {
      fechar();
    }
  }
  fechar();
  return saida;
}

bool palavrasParecidas(const std::set<std::string>& a, const std::set<std::string>& b) {
  if (a.empty() || b.empty()) return false;
  std::size_t comuns = 0;
  for (const auto& p : a) comuns += b.count(p);
  return comuns * 2 >= std::min(a.size(), b.size());
}

std::string tipoDoValor(std::int64_t valor, bool invertidos) {
  const bool positivo = valor > 0;
  return positivo != invertidos ? "entrou" : "saiu";
}

// The key kept for a line without the bank's id: what the line says, so the
// same file, or a later one overlapping it, gives the same keys.
std::string chaveSemId(const TransacaoLida& t) {
  return t.data + "|" + std::to_string(t.valor) + "|" + store::nomeParaComparar(t.descricao);
}

}  // namespace

const char* codigo(Duplicata d) {
  switch (d) {
    case Duplicata::nenhuma:
      return "nenhuma";
    case Duplicata::mesmo_id:
      return "mesmo_id";
    case Duplicata::parecida:
      return "parecida";
    case Duplicata::repetida_no_arquivo:
      return "repetida_no_arquivo";
  }
  return "";
}

bool descricoesParecidas(std::string_view a, std::string_view b) {
  return palavrasParecidas(palavras(a), palavras(b));
}

std::string notaDaDescricao(std::string_view descricao) {
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(descricao.data(), static_cast<int32_t>(descricao.size())));
  if (u.length() <= kLimiteNotaImportada) return std::string(descricao);
  int32_t corte = kLimiteNotaImportada;
  if (U16_IS_LEAD(u.charAt(corte - 1))) --corte;  // never half of a pair
  std::string saida;
  u.tempSubString(0, corte).toUTF8String(saida);
  return std::string(interno::aparar(saida));
}

TotaisPrevia totaisDaPrevia(const Previa& p) {
  TotaisPrevia t;
  std::int64_t entradas = 0, saidas = 0;
  for (const auto& l : p.linhas) {
    if (!l.marcada) continue;
    ++t.quantidade;
    (l.tipo == "entrou" ? entradas : saidas) += l.valor.valor();
  }
  t.entradas = validarCentavos(entradas);
  t.saidas = validarCentavos(saidas);
  return t;
}

void definirSinaisInvertidos(Previa& p, bool invertidos) {
  p.sinaisInvertidos = invertidos;
  for (auto& l : p.linhas) {
    l.tipo = tipoDoValor(l.valorLido, invertidos);
    l.categoria_id = l.tipo == "entrou" ? l.sugestaoEntrou : l.sugestaoSaiu;
  }
}

std::optional<MapeamentoCsv> mapeamentoLembrado(const std::string& cabecalho) {
  const auto linhas = store::obterBanco()->selecionar(
      "SELECT coluna_data, coluna_descricao, coluna_valor, coluna_debito, coluna_credito "
      "FROM mapeamentos_csv WHERE cabecalho = $1",
      {cabecalho});
  if (linhas.empty()) return std::nullopt;
  const auto& l = linhas.front();
  MapeamentoCsv m;
  m.data = static_cast<int>(inteiro(l, "coluna_data"));
  m.descricao = static_cast<int>(inteiro(l, "coluna_descricao"));
  auto opcional = [&](const char* nome) -> std::optional<int> {
    if (auto v = inteiroOpcional(l, nome)) return static_cast<int>(*v);
    return std::nullopt;
  };
  m.valor = opcional("coluna_valor");
  m.debito = opcional("coluna_debito");
  m.credito = opcional("coluna_credito");
  return m;
}

Previa montarPrevia(const ExtratoLido& extrato, const std::string& nomeArquivo) {
  Previa p;
  p.formato = extrato.formato;
  p.nomeArquivo = nomeArquivo;
  p.contaExtrato = extrato.contaExtrato;
  p.linhasIgnoradas = extrato.linhasIgnoradas;
  p.cabecalhoCsv = extrato.cabecalhoCsv;

  // Purchases written as positive amounts: a card statement (OFX marks it;
  // a CSV with one amount column shows it by most lines being positive).
  std::size_t positivos = 0;
  for (const auto& t : extrato.transacoes) positivos += t.valor > 0;
  const bool maioriaPositiva = positivos * 2 > extrato.transacoes.size();
  const bool umaColunaDeValor =
      extrato.formato == Formato::csv && extrato.mapeamento && extrato.mapeamento->valor;
  p.sinaisInvertidos = maioriaPositiva && (extrato.cartao || umaColunaDeValor);

  const auto banco = store::obterBanco();

  // Bank ids already imported for this account.
  std::unordered_set<std::string> importados;
  for (const auto& l :
       banco->selecionar("SELECT id_transacao FROM transacoes_importadas WHERE conta_extrato = $1",
                         {extrato.contaExtrato}))
    importados.insert(texto(l, "id_transacao"));

  // Most used category per description and kind: count, then the latest use.
  struct Uso {
    std::int64_t vezes = 0;
    std::int64_t ultimo = 0;
    std::int64_t categoria = 0;
  };
  std::map<std::pair<std::string, std::string>, Uso> usos;
  for (const auto& l :
       banco->selecionar("SELECT l.nota AS nota, l.categoria_id AS categoria_id, c.tipo AS tipo, "
                         "COUNT(*) AS vezes, MAX(l.id) AS ultimo "
                         "FROM lancamentos l JOIN categorias c ON c.id = l.categoria_id "
                         "WHERE l.nota IS NOT NULL AND c.ativa = 1 AND c.tipo = l.tipo "
                         "GROUP BY l.nota, l.categoria_id")) {
    const auto chave = std::make_pair(store::nomeParaComparar(texto(l, "nota")), texto(l, "tipo"));
    Uso u{inteiro(l, "vezes"), inteiro(l, "ultimo"), inteiro(l, "categoria_id")};
    auto [it, novo] = usos.emplace(chave, u);
    if (!novo) {
      // Notes differing only by case or accents add up.
      Uso& atual = it->second;
      if (atual.categoria == u.categoria) {
        atual.vezes += u.vezes;
        atual.ultimo = std::max(atual.ultimo, u.ultimo);
      } else if (u.vezes > atual.vezes || (u.vezes == atual.vezes && u.ultimo > atual.ultimo)) {
        atual = u;
      }
    }
  }

  // Entries of the statement's days, for the same date, amount and description.
  struct Existente {
    std::int64_t id;
    std::set<std::string> palavras;
    bool semNota;
    bool usado = false;
  };
  std::map<std::pair<std::string, std::int64_t>, std::vector<Existente>> existentes;
  if (!extrato.transacoes.empty()) {
    auto [menor, maior] = std::minmax_element(
        extrato.transacoes.begin(), extrato.transacoes.end(),
        [](const TransacaoLida& a, const TransacaoLida& b) { return a.data < b.data; });
    for (const auto& l : banco->selecionar("SELECT id, data, valor_centavos, nota FROM lancamentos "
                                           "WHERE data >= $1 AND data <= $2 ORDER BY id",
                                           {menor->data, maior->data})) {
      const auto nota = host::comoTexto(host::campo(l, "nota"));
      const bool semNota = !nota || interno::aparar(*nota).empty();
      existentes[{texto(l, "data"), inteiro(l, "valor_centavos")}].push_back(
          {inteiro(l, "id"), semNota ? std::set<std::string>{} : palavras(*nota), semNota});
    }
  }

  std::unordered_map<std::string, int> ocorrencias;
  std::unordered_map<std::string, std::pair<std::string, std::int64_t>> primeiraDoId;
  for (const auto& t : extrato.transacoes) {
    LinhaPrevia l;
    l.linha = t.linha;
    l.data = t.data;
    l.descricao = t.descricao;
    l.valorLido = t.valor;
    l.valor = validarCentavos(t.valor < 0 ? -t.valor : t.valor);
    l.tipo = tipoDoValor(t.valor, p.sinaisInvertidos);

    const std::string chaveNota = store::nomeParaComparar(notaDaDescricao(t.descricao));
    if (auto it = usos.find({chaveNota, "entrou"}); it != usos.end())
      l.sugestaoEntrou = it->second.categoria;
    if (auto it = usos.find({chaveNota, "saiu"}); it != usos.end())
      l.sugestaoSaiu = it->second.categoria;
    l.categoria_id = l.tipo == "entrou" ? l.sugestaoEntrou : l.sugestaoSaiu;

    // The origin key: the bank's id, or what the line says; a repeat in the
    // file gets its occurrence number so every key stays unique.
    const std::string base = t.idTransacao.empty() ? "~" + chaveSemId(t) : t.idTransacao;
    const int vez = ++ocorrencias[base];
    l.idTransacao = vez == 1 ? base : base + "#" + std::to_string(vez);
    if (!t.idTransacao.empty()) {
      auto [primeira, nova] = primeiraDoId.emplace(base, std::make_pair(t.data, t.valor));
      // Some banks reuse an id for different purchases: only the same id with
      // the same date and amount is the same transaction listed twice.
      if (!nova && primeira->second == std::make_pair(t.data, t.valor))
        l.duplicata = Duplicata::repetida_no_arquivo;
    }
    if (importados.count(l.idTransacao)) l.duplicata = Duplicata::mesmo_id;

    // One existing entry answers for at most one line.
    if (auto it = existentes.find({t.data, l.valor.valor()}); it != existentes.end()) {
      const auto minhas = palavras(t.descricao);
      for (auto& e : it->second) {
        if (e.usado) continue;
        // An entry typed without a note, on the same day with the same
        // amount, is most likely this purchase.
        if (e.semNota || palavrasParecidas(minhas, e.palavras)) {
          e.usado = true;
          if (l.duplicata == Duplicata::nenhuma) l.duplicata = Duplicata::parecida;
          break;
        }
      }
    }
    l.marcada = l.duplicata == Duplicata::nenhuma;
    p.linhas.push_back(std::move(l));
  }
  return p;
}

Preparo prepararImportacaoDeBytes(std::string_view bytes, const std::string& nomeArquivo,
                                  const std::optional<MapeamentoCsv>& escolhido) {
  std::optional<MapeamentoCsv> mapa = escolhido;
  if (!mapa) {
    if (auto cabecalho = cabecalhoDoCsv(bytes)) mapa = mapeamentoLembrado(*cabecalho);
  }
  Leitura leitura = lerExtrato(bytes, mapa);
  Preparo r;
  if (leitura.pedido) {
    r.pedido = std::move(leitura.pedido);
    return r;
  }
  r.previa = montarPrevia(*leitura.extrato, nomeArquivo);
  if (escolhido) r.previa->mapeamentoEscolhido = escolhido;
  return r;
}

Preparo prepararImportacao(const std::string& caminho,
                           const std::optional<MapeamentoCsv>& escolhido) {
  const std::string bytes = lerArquivoDeExtrato(caminho);
  const auto barra = caminho.find_last_of("/\\");
  return prepararImportacaoDeBytes(
      bytes, barra == std::string::npos ? caminho : caminho.substr(barra + 1), escolhido);
}

ResultadoImportacao importarPrevia(const Previa& p) {
  const auto banco = store::obterBanco();
  std::map<std::int64_t, std::string> tiposAtivos;
  for (const auto& c : store::listarCategorias(std::nullopt)) tiposAtivos[c.id] = c.tipo;

  nlohmann::json linhas = nlohmann::json::array();
  for (const auto& l : p.linhas) {
    if (!l.marcada) continue;
    if (l.tipo != "entrou" && l.tipo != "saiu")
      throw ErroRegra("Tipo de lançamento inválido: " + l.tipo + ". Use 'entrou' ou 'saiu'.");
    if (l.categoria_id) {
      auto it = tiposAtivos.find(*l.categoria_id);
      if (it == tiposAtivos.end() || it->second != l.tipo)
        throw ErroRegra("categoria_id inválido: " + std::to_string(*l.categoria_id) + ".");
    }
    exigirPositivo(l.valor.valor());
    const std::string nota = notaDaDescricao(l.descricao);
    linhas.push_back({{"t", l.tipo},
                      {"v", l.valor.valor()},
                      {"d", l.data},
                      {"n", nota.empty() ? nlohmann::json() : nlohmann::json(nota)},
                      {"c", l.categoria_id ? nlohmann::json(*l.categoria_id) : nlohmann::json()},
                      {"x", l.idTransacao}});
  }
  if (linhas.empty()) throw ErroRegra("Nenhum lançamento marcado para importar.");

  // A bank statement's entries go to the bank account when there is one.
  const auto contas = banco->selecionar(
      "SELECT id FROM contas WHERE ativa = 1 ORDER BY (tipo = 'banco') DESC, ordem, id LIMIT 1");
  const Valor conta = contas.empty() ? Valor() : Valor(inteiro(contas.front(), "id"));

  const auto& m = p.mapeamentoEscolhido;
  auto coluna = [](const std::optional<int>& c) {
    return c ? Valor(static_cast<std::int64_t>(*c)) : Valor();
  };
  std::string sql =
      "BEGIN IMMEDIATE;"
      "INSERT INTO importacoes (formato, nome_arquivo, conta_extrato, quantidade) "
      "VALUES ($1, $2, $3, json_array_length($4));"
      "INSERT INTO lancamentos (tipo, valor_centavos, data, nota, categoria_id, conta_id, "
      "importacao_id) "
      "SELECT json_extract(j.value, '$.t'), json_extract(j.value, '$.v'), "
      "json_extract(j.value, '$.d'), json_extract(j.value, '$.n'), json_extract(j.value, '$.c'), "
      "$5, (SELECT MAX(id) FROM importacoes) FROM json_each($4) AS j ORDER BY j.key;"
      // A line ticked although its id was imported before keeps the first origin.
      "INSERT OR IGNORE INTO transacoes_importadas (importacao_id, conta_extrato, id_transacao) "
      "SELECT (SELECT MAX(id) FROM importacoes), $3, json_extract(j.value, '$.x') "
      "FROM json_each($4) AS j;";
  if (m) {
    sql +=
        "INSERT INTO mapeamentos_csv (cabecalho, coluna_data, coluna_descricao, coluna_valor, "
        "coluna_debito, coluna_credito) VALUES ($6, $7, $8, $9, $10, $11) "
        "ON CONFLICT (cabecalho) DO UPDATE SET coluna_data = excluded.coluna_data, "
        "coluna_descricao = excluded.coluna_descricao, coluna_valor = excluded.coluna_valor, "
        "coluna_debito = excluded.coluna_debito, coluna_credito = excluded.coluna_credito;";
  }
  sql += "SELECT MAX(id) AS id, quantidade FROM importacoes; COMMIT;";
  std::vector<Valor> valores = {codigo(p.formato), p.nomeArquivo, p.contaExtrato, linhas.dump(),
                                conta};
  if (m) {
    valores.insert(valores.end(), {p.cabecalhoCsv, static_cast<std::int64_t>(m->data),
                                   static_cast<std::int64_t>(m->descricao), coluna(m->valor),
                                   coluna(m->debito), coluna(m->credito)});
  }
  const auto r = banco->selecionar(sql, valores);
  ResultadoImportacao resultado;
  resultado.importacaoId = inteiro(r.back(), "id");
  resultado.quantidade = inteiro(r.back(), "quantidade");
  return resultado;
}

std::int64_t desfazerImportacao(std::int64_t importacaoId) {
  const auto r = store::obterBanco()->selecionar(
      "BEGIN IMMEDIATE;"
      "SELECT COUNT(*) AS n FROM lancamentos WHERE importacao_id = $1;"
      "DELETE FROM lancamentos WHERE importacao_id = $1;"
      "DELETE FROM transacoes_importadas WHERE importacao_id = $1;"
      "UPDATE importacoes SET desfeita = 1 WHERE id = $1 AND desfeita = 0;"
      "COMMIT;",
      {importacaoId});
  return inteiro(r.front(), "n");
}

}  // namespace lareo::importacao
