#include "troca/importacao/importacao.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/datas.h"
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
  const std::string f = interno::paraComparar(texto);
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

// What the line is: its date, amount and description. Some issuers give every
// instalment of a purchase the purchase's id, so the bank's id alone does not
// tell two lines apart; with it, this is the origin key kept for the line.
std::string chaveDaLinha(const TransacaoLida& t) {
  const std::string oQueDiz =
      t.data + "|" + std::to_string(t.valor) + "|" + interno::paraComparar(t.descricao);
  return t.idTransacao.empty() ? "~" + oQueDiz : t.idTransacao + "|" + oQueDiz;
}

// A stored column number this app could have written.
std::optional<int> colunaValida(const std::optional<std::int64_t>& v) {
  if (!v || *v < 0 || *v >= kColunasMaximas) return std::nullopt;
  return static_cast<int>(*v);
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
  const auto pa = parcelaDaDescricao(a), pb = parcelaDaDescricao(b);
  if (pa && pb && pa != pb) return false;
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

namespace {

// A line's kind of money and whether it starts ticked: money moving between
// the household's own accounts, or paying the card whose purchases are
// counted on their own, is no income or spending.
void classificar(LinhaPrevia& l, bool cartao) {
  l.natureza = naturezaDaLinha(l.descricao, l.tipo == "saiu", cartao);
  l.marcada = l.duplicata == Duplicata::nenhuma && l.natureza == Natureza::comum;
  if (l.tipo != "saiu") l.pagarConta = false;
}

}  // namespace

void definirSinaisInvertidos(Previa& p, bool invertidos) {
  p.sinaisInvertidos = invertidos;
  // Purchases written as positive amounts are a card's way.
  const bool cartao = p.cartao || invertidos;
  for (auto& l : p.linhas) {
    if (l.tipoDoArquivo) continue;
    l.tipo = tipoDoValor(l.valorLido, invertidos);
    l.categoria_id = l.tipo == "entrou" ? l.sugestaoEntrou : l.sugestaoSaiu;
    classificar(l, cartao);
  }
}

std::optional<MapeamentoCsv> mapeamentoLembrado(const std::string& cabecalho) {
  const auto linhas = store::obterBanco()->selecionar(
      "SELECT coluna_data, coluna_descricao, coluna_valor, coluna_debito, coluna_credito "
      "FROM mapeamentos_csv WHERE cabecalho = $1",
      {cabecalho});
  if (linhas.empty()) return std::nullopt;
  const auto& l = linhas.front();
  // A restored copy may hold any row: checked like a row read from a file.
  bool valida = true;
  auto coluna = [&](const char* nome, bool podeFaltar) -> std::optional<int> {
    if (podeFaltar && host::ehNulo(host::campo(l, nome))) return std::nullopt;
    const auto c = colunaValida(inteiroOpcional(l, nome));
    if (!c) valida = false;
    return c;
  };
  MapeamentoCsv m;
  m.data = coluna("coluna_data", false).value_or(-1);
  m.descricao = coluna("coluna_descricao", false).value_or(-1);
  m.valor = coluna("coluna_valor", true);
  m.debito = coluna("coluna_debito", true);
  m.credito = coluna("coluna_credito", true);
  if (!valida) return std::nullopt;
  const bool umaColuna = m.valor && !m.debito && !m.credito;
  const bool duas = !m.valor && m.debito && m.credito;
  if (!umaColuna && !duas) return std::nullopt;
  return m;
}

namespace {

// The bills of the months a statement's money-out lines fall in that are
// still unpaid, each offered to at most one line: first to a line with its
// exact amount, then to one naming it.
void oferecerContas(Previa& p) {
  std::set<std::string> meses;
  for (const auto& l : p.linhas)
    if (l.tipo == "saiu" && l.natureza == Natureza::comum && l.duplicata == Duplicata::nenhuma)
      meses.insert(mesDaData(l.data));
  if (meses.empty()) return;
  // A bill due early in a month is paid days before, in the month before.
  std::set<std::string> todos = meses;
  for (const auto& m : meses) todos.insert(somarMeses(m, 1));
  // A statement covers weeks; a year of months is more than any holds.
  while (todos.size() > 13) todos.erase(todos.begin());
  const std::string mesCorrente = mesDaData(dataDeHoje());
  std::vector<ContaOferecida> abertas;
  for (const auto& mes : todos)
    for (auto& c : bills::contasDoMes(mes, mesCorrente).compromissos)
      if (!c.pago) abertas.push_back({std::move(c), mes});
  std::vector<bool> oferecida(abertas.size(), false);
  for (const bool exato : {true, false}) {
    for (auto& l : p.linhas) {
      if (l.contaOferecida || l.tipo != "saiu" || l.natureza != Natureza::comum ||
          l.duplicata != Duplicata::nenhuma)
        continue;
      for (std::size_t i = 0; i < abertas.size(); ++i) {
        const auto& c = abertas[i].compromisso;
        if (oferecida[i] || (exato && c.valorEsperadoCentavos.valor() != l.valor.valor())) continue;
        if (!linhaPagaConta({c.nome, c.vencimento, c.valorEsperadoCentavos.valor()}, l.data,
                            l.valor.valor(), l.descricao))
          continue;
        oferecida[i] = true;
        l.contaOferecida = abertas[i];
        break;
      }
    }
  }
}

LinhaPrevia linhaDe(const TransacaoLida& t, bool invertidos) {
  LinhaPrevia l;
  l.linha = t.linha;
  l.data = t.data;
  l.descricao = t.descricao;
  l.valorLido = t.valor;
  l.valor = validarCentavos(t.valor < 0 ? -t.valor : t.valor);
  l.tipoDoArquivo = t.saida.has_value();
  l.tipo = t.saida ? (*t.saida ? "saiu" : "entrou") : tipoDoValor(t.valor, invertidos);
  l.parcela = parcelaDaDescricao(t.descricao);
  return l;
}

}  // namespace

LinhaPrevia linhaLida(const TransacaoLida& t) {
  return linhaDe(t, false);
}

Previa montarPrevia(const ExtratoLido& extrato, const std::string& nomeArquivo) {
  const interno::Comparacoes comparacoes;
  Previa p;
  p.formato = extrato.formato;
  p.nomeArquivo = nomeArquivo;
  p.contaExtrato = extrato.contaExtrato;
  p.linhasIgnoradas = extrato.linhasIgnoradas;
  p.cabecalhoCsv = extrato.cabecalhoCsv;

  // The kinds of lines the file does not type come from their signs. Only a
  // CSV with one amount column leaves them all untyped; then most lines being
  // positive suggests a card's purchases, and the preview asks.
  std::size_t semTipo = 0, positivos = 0;
  for (const auto& t : extrato.transacoes) {
    if (t.saida) continue;
    ++semTipo;
    positivos += t.valor > 0;
  }
  p.perguntarSinais = semTipo > 0;
  p.sinaisInvertidos = semTipo > 0 && positivos * 2 > semTipo;
  p.cartao = extrato.cartao;

  const auto banco = store::obterBanco();

  // What the person answered for this bank's files before beats the guess: a
  // month with more money in than out must not turn its signs.
  if (p.perguntarSinais) {
    const auto lembrado = banco->selecionar(
        "SELECT compras_positivas FROM sinais_extrato WHERE conta_extrato = $1",
        {extrato.contaExtrato});
    if (!lembrado.empty()) {
      p.sinaisInvertidos = inteiro(lembrado.front(), "compras_positivas") == 1;
    }
  }

  // Line keys already imported for this account.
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
    const auto chave = std::make_pair(interno::paraComparar(texto(l, "nota")), texto(l, "tipo"));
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

  // Entries of the statement's days, for the same date, amount and a similar
  // description. Within a day and amount they are grouped by their words, so
  // thousands of look-alike lines are matched in n log n: an entry with the
  // line's own words first, then one without a note, then any similar one.
  struct Grupo {
    std::set<std::string> palavras;
    std::optional<ParcelaDaLinha> parcela;
    std::deque<std::int64_t> livres;  // entry ids not yet matched, oldest first
  };
  struct Dia {
    std::deque<std::int64_t> semNota;
    std::map<std::string, Grupo> grupos;  // by the words joined
  };
  auto juntar = [](const std::set<std::string>& ps) {
    std::string r;
    for (const auto& w : ps) r += w + ' ';
    return r;
  };
  std::map<std::pair<std::string, std::int64_t>, Dia> existentes;
  if (!extrato.transacoes.empty()) {
    auto [menor, maior] = std::minmax_element(
        extrato.transacoes.begin(), extrato.transacoes.end(),
        [](const TransacaoLida& a, const TransacaoLida& b) { return a.data < b.data; });
    // Only an entry with a line's date and amount can match it: the others
    // of those days are left in the database.
    std::set<std::string> chaves;
    for (const auto& t : extrato.transacoes)
      chaves.insert(t.data + "|" + std::to_string(t.valor < 0 ? -t.valor : t.valor));
    for (const auto& l : banco->selecionar(
             "SELECT id, data, valor_centavos, nota FROM lancamentos "
             "WHERE data >= $1 AND data <= $2 "
             "AND data || '|' || valor_centavos IN (SELECT value FROM json_each($3)) ORDER BY id",
             {menor->data, maior->data, nlohmann::json(chaves).dump()})) {
      const auto nota = host::comoTexto(host::campo(l, "nota"));
      Dia& dia = existentes[{texto(l, "data"), inteiro(l, "valor_centavos")}];
      if (!nota || interno::aparar(*nota).empty()) {
        dia.semNota.push_back(inteiro(l, "id"));
        continue;
      }
      auto ps = palavras(*nota);
      Grupo& g = dia.grupos[juntar(ps) + "#" + [&] {
        const auto pc = parcelaDaDescricao(*nota);
        return pc ? std::to_string(pc->numero) + "/" + std::to_string(pc->total) : std::string();
      }()];
      if (g.livres.empty() && g.palavras.empty()) {
        g.palavras = std::move(ps);
        g.parcela = parcelaDaDescricao(*nota);
      }
      g.livres.push_back(inteiro(l, "id"));
    }
  }
  // One existing entry answers for at most one line.
  auto casarComExistente = [&](const TransacaoLida& t, std::int64_t valor) {
    auto it = existentes.find({t.data, valor});
    if (it == existentes.end()) return false;
    Dia& dia = it->second;
    const auto minhas = palavras(t.descricao);
    const auto minhaParcela = parcelaDaDescricao(t.descricao);
    const std::string propria =
        juntar(minhas) + "#" +
        (minhaParcela ? std::to_string(minhaParcela->numero) + "/" +
                            std::to_string(minhaParcela->total)
                      : std::string());
    if (auto g = dia.grupos.find(propria); g != dia.grupos.end() && !minhas.empty()) {
      g->second.livres.pop_front();
      if (g->second.livres.empty()) dia.grupos.erase(g);
      return true;
    }
    // An entry typed without a note, on the same day with the same amount,
    // is most likely this purchase.
    if (!dia.semNota.empty()) {
      dia.semNota.pop_front();
      return true;
    }
    for (auto g = dia.grupos.begin(); g != dia.grupos.end(); ++g) {
      if (minhaParcela && g->second.parcela && minhaParcela != g->second.parcela) continue;
      if (!palavrasParecidas(minhas, g->second.palavras)) continue;
      g->second.livres.pop_front();
      if (g->second.livres.empty()) dia.grupos.erase(g);
      return true;
    }
    return false;
  };

  std::unordered_map<std::string, int> ocorrencias;
  p.linhas.reserve(extrato.transacoes.size());
  for (const auto& t : extrato.transacoes) {
    LinhaPrevia l = linhaDe(t, p.sinaisInvertidos);

    const std::string chaveNota = interno::paraComparar(notaDaDescricao(t.descricao));
    if (auto it = usos.find({chaveNota, "entrou"}); it != usos.end())
      l.sugestaoEntrou = it->second.categoria;
    if (auto it = usos.find({chaveNota, "saiu"}); it != usos.end())
      l.sugestaoSaiu = it->second.categoria;
    l.categoria_id = l.tipo == "entrou" ? l.sugestaoEntrou : l.sugestaoSaiu;

    // The same line listed twice in the file gets its occurrence number, so
    // every key stays unique; with the bank's id it is a repeat.
    const std::string base = chaveDaLinha(t);
    const int vez = ++ocorrencias[base];
    l.idTransacao = vez == 1 ? base : base + "#" + std::to_string(vez);
    if (vez > 1 && !t.idTransacao.empty()) l.duplicata = Duplicata::repetida_no_arquivo;
    if (importados.count(l.idTransacao)) l.duplicata = Duplicata::mesmo_id;
    if (casarComExistente(t, l.valor.valor()) && l.duplicata == Duplicata::nenhuma)
      l.duplicata = Duplicata::parecida;
    classificar(l, l.tipoDoArquivo ? p.cartao : p.cartao || p.sinaisInvertidos);
    p.linhas.push_back(std::move(l));
  }
  oferecerContas(p);
  return p;
}

Preparo prepararImportacaoDeBytes(std::string_view bytes, const std::string& nomeArquivo,
                                  const std::optional<MapeamentoCsv>& escolhido,
                                  const OpcoesLeitura& opcoes) {
  // The reading's and the preview's foldings of the same texts are shared.
  const interno::Comparacoes comparacoes;
  std::optional<MapeamentoCsv> lembrado;
  if (!escolhido) {
    if (auto cabecalho = cabecalhoDoCsv(bytes)) lembrado = mapeamentoLembrado(*cabecalho);
  }
  Leitura leitura = lerExtrato(bytes, escolhido, lembrado, opcoes);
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
                           const std::optional<MapeamentoCsv>& escolhido,
                           const OpcoesLeitura& opcoes) {
  const std::string bytes = lerArquivoDeExtrato(caminho);
  const auto barra = caminho.find_last_of("/\\");
  return prepararImportacaoDeBytes(
      bytes, barra == std::string::npos ? caminho : caminho.substr(barra + 1), escolhido, opcoes);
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
    auto opcional = [](const auto& v) { return v ? nlohmann::json(*v) : nlohmann::json(); };
    std::string nota = notaDaDescricao(l.descricao);
    nlohmann::json linha = {{"t", l.tipo}, {"v", l.valor.valor()}, {"d", l.data},
                            {"x", l.idTransacao}};
    std::optional<std::int64_t> categoria = l.categoria_id;
    if (l.pagarConta && l.contaOferecida && l.tipo == "saiu") {
      // The bill's own payment, as the bills screen records it, with the
      // amount and day the bank took it.
      const auto& oferta = *l.contaOferecida;
      if (!categoria) categoria = oferta.compromisso.categoriaId;
      const auto e =
          bills::prepararPagamento(oferta.compromisso, oferta.mes, l.valor, l.data, categoria);
      nota = e.nota;
      linha["r"] = opcional(e.recorrenteId);
      linha["m"] = opcional(e.mesReferencia);
      linha["p"] = opcional(e.parcelaId);
      linha["dv"] = opcional(e.dividaId);
    }
    linha["n"] = nota.empty() ? nlohmann::json() : nlohmann::json(nota);
    linha["c"] = opcional(categoria);
    linhas.push_back(std::move(linha));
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
  // The import's id, when this computer makes its own ids (in a household);
  // else SQLite's, read back as the largest.
  const auto novo = banco->selecionar("SELECT novo_id('importacoes') AS id");
  const Valor idImportacao = novo.empty() ? Valor() : host::campo(novo.front(), "id");
  std::string sql =
      "BEGIN IMMEDIATE;"
      "INSERT INTO importacoes (id, formato, nome_arquivo, conta_extrato, quantidade) "
      "VALUES ($6, $1, $2, $3, json_array_length($4));"
      "INSERT INTO lancamentos (id, tipo, valor_centavos, data, nota, categoria_id, conta_id, "
      "importacao_id, recorrente_id, mes_referencia, parcela_id, divida_id) "
      "SELECT novo_id('lancamentos'), json_extract(j.value, '$.t'), json_extract(j.value, '$.v'), "
      "json_extract(j.value, '$.d'), json_extract(j.value, '$.n'), json_extract(j.value, '$.c'), "
      "$5, COALESCE($6, (SELECT MAX(id) FROM importacoes)), json_extract(j.value, '$.r'), "
      "json_extract(j.value, '$.m'), json_extract(j.value, '$.p'), json_extract(j.value, '$.dv') "
      "FROM json_each($4) AS j ORDER BY j.key;"
      // A line ticked although its id was imported before keeps the first origin.
      "INSERT OR IGNORE INTO transacoes_importadas (id, importacao_id, conta_extrato, "
      "id_transacao) "
      "SELECT novo_id('transacoes_importadas'), COALESCE($6, (SELECT MAX(id) FROM importacoes)), "
      "$3, json_extract(j.value, '$.x') FROM json_each($4) AS j;";
  if (m) {
    sql +=
        "INSERT INTO mapeamentos_csv (cabecalho, coluna_data, coluna_descricao, coluna_valor, "
        "coluna_debito, coluna_credito) VALUES ($7, $8, $9, $10, $11, $12) "
        "ON CONFLICT (cabecalho) DO UPDATE SET coluna_data = excluded.coluna_data, "
        "coluna_descricao = excluded.coluna_descricao, coluna_valor = excluded.coluna_valor, "
        "coluna_debito = excluded.coluna_debito, coluna_credito = excluded.coluna_credito;";
  }
  std::vector<Valor> valores = {codigo(p.formato), p.nomeArquivo, p.contaExtrato, linhas.dump(),
                                conta, idImportacao};
  if (m) {
    valores.insert(valores.end(), {p.cabecalhoCsv, static_cast<std::int64_t>(m->data),
                                   static_cast<std::int64_t>(m->descricao), coluna(m->valor),
                                   coluna(m->debito), coluna(m->credito)});
  }
  if (p.perguntarSinais) {
    // The answer to "purchases positive?" is this bank's way of writing its
    // files: the next statement from it starts with it.
    valores.push_back(static_cast<std::int64_t>(p.sinaisInvertidos ? 1 : 0));
    sql +=
        "INSERT INTO sinais_extrato (conta_extrato, compras_positivas) VALUES ($3, $" +
        std::to_string(valores.size()) +
        ") ON CONFLICT (conta_extrato) DO UPDATE SET compras_positivas = "
        "excluded.compras_positivas, atualizado_em = datetime('now');";
  }
  sql +=
      "SELECT id, quantidade FROM importacoes WHERE id = COALESCE($6, (SELECT MAX(id) FROM "
      "importacoes)); COMMIT;";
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
