/*
 * Merges a received changeset into this computer's SQLite database and carries out the follow-up
 * work. lerEsquema and problemaNoEsquema describe the tables and check the changes against them.
 * Per-column versions in sincronia_versoes, keyed by row key and column name, let the latest
 * change by (clock, origin) win column by column. An Aplicacao is used in a fixed order: antes
 * reads local rows and versions before the changeset is applied; decidir answers each conflict
 * reported while applying, mostly by skipping the change and queueing it; depois settles the
 * queued cases and writes the notices. juntarCategorias separately merges categories created under
 * the same name on different computers.
 */
#include "troca/sincronia/regras.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "store/categorias.h"

namespace lareo::sincronia {

using host::Alteracao;
using host::Linha;
using host::Valor;
using nlohmann::json;

namespace {

// Bookkeeping each computer's own triggers keep: never a conflict of their own.
bool colunaDeRegistro(const std::string& coluna) {
  return coluna == "atualizado_em";
}

// Row keys built from these texts must match on every computer. A double is rendered by
// std::to_string with six decimals, and a value that is neither number nor text gives an empty
// piece.
std::string textoDe(const Valor& v) {
  if (auto i = host::comoInteiro(v)) return std::to_string(*i);
  if (auto d = host::comoNumero(v)) return std::to_string(*d);
  if (auto t = host::comoTexto(v)) return *t;
  return "";
}

// Anything that is not null and not a number is taken as text.
json emJson(const std::optional<Valor>& v) {
  if (!v || host::ehNulo(*v)) return nullptr;
  if (auto i = host::comoInteiro(*v)) return *i;
  if (auto d = host::comoNumero(*v)) return *d;
  return *host::comoTexto(*v);
}

// JSON null becomes a NULL Valor. Arrays, objects and booleans give nothing, which inserir treats
// as a column left out.
std::optional<Valor> deJson(const json& j) {
  if (j.is_null()) return Valor{};
  if (j.is_number_integer()) return Valor(j.get<std::int64_t>());
  if (j.is_number()) return Valor(j.get<double>());
  if (j.is_string()) return Valor(j.get<std::string>());
  return std::nullopt;
}

std::string aspas(const std::string& nome) {
  return "\"" + nome + "\"";
}

// The position in the table's column order, which is also the column's index in a change's value
// vectors.
std::optional<std::size_t> indice(const Tabela& t, const char* coluna) {
  const auto it = std::find(t.colunas.begin(), t.colunas.end(), coluna);
  if (it == t.colunas.end()) return std::nullopt;
  return static_cast<std::size_t>(it - t.colunas.begin());
}

std::string minusculaInicial(std::string nome) {
  if (!nome.empty() && nome[0] >= 'A' && nome[0] <= 'Z')
    nome[0] = static_cast<char>(nome[0] - 'A' + 'a');
  return nome;
}

}  // namespace

// Columns come in declaration (cid) order, the order a changeset's value vectors use, so a
// column's position is its index everywhere else. SQLite's own tables, the sincronia_ bookkeeping
// tables and _schema tables are left out, so changes to them fail problemaNoEsquema.
Esquema lerEsquema(const std::function<std::vector<Linha>(const std::string&)>& selecionar) {
  Esquema e;
  const auto linhas = selecionar(
      "SELECT m.name AS tabela, p.name AS coluna, p.type AS tipo, p.pk AS pk "
      "FROM sqlite_schema AS m, pragma_table_info(m.name) AS p "
      "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "AND m.name NOT LIKE 'sincronia\\_%' ESCAPE '\\' AND m.name NOT LIKE '\\_schema%' ESCAPE "
      "'\\' "
      "ORDER BY m.name, p.cid");
  for (const auto& l : linhas) {
    const auto tabela = host::comoTexto(host::campo(l, "tabela")).value_or("");
    const auto coluna = host::comoTexto(host::campo(l, "coluna")).value_or("");
    auto& t = e.tabelas[tabela];
    t.colunas.push_back(coluna);
    // idInteiro marks an id that is the INTEGER PRIMARY KEY, that is, the rowid. Inserts into such
    // tables get no column versions (see precisaDeVersao).
    if (coluna == "id" && host::comoInteiro(host::campo(l, "pk")).value_or(0) == 1 &&
        host::comoTexto(host::campo(l, "tipo")).value_or("") == "INTEGER")
      t.idInteiro = true;
  }
  std::string indiceAtual;
  // Only complete unique indexes that are not the primary key are read. Rows arrive ordered by
  // index and then by column position, so each new index name starts a new group of column
  // positions.
  for (const auto& l : selecionar(
           "SELECT m.name AS tabela, i.name AS indice, c.name AS coluna "
           "FROM sqlite_schema AS m, pragma_index_list(m.name) AS i, pragma_index_info(i.name) AS "
           "c "
           "WHERE m.type = 'table' AND i.\"unique\" = 1 AND i.origin <> 'pk' AND i.partial = 0 "
           "ORDER BY m.name, i.name, c.seqno")) {
    const auto it = e.tabelas.find(host::comoTexto(host::campo(l, "tabela")).value_or(""));
    // Unique indexes of tables left out above are ignored.
    if (it == e.tabelas.end()) continue;
    const auto indice = host::comoTexto(host::campo(l, "indice")).value_or("");
    // The empty() test makes sure a group exists before back() is used.
    if (indice != indiceAtual || it->second.unicas.empty()) it->second.unicas.emplace_back();
    indiceAtual = indice;
    const auto& colunas = it->second.colunas;
    const auto c = std::find(colunas.begin(), colunas.end(),
                             host::comoTexto(host::campo(l, "coluna")).value_or(""));
    it->second.unicas.back().push_back(static_cast<std::size_t>(c - colunas.begin()));
  }
  return e;
}

// Returns the first problem found, or nothing when every change names a known table and carries
// one value slot per column. Deletions are checked on their old values, everything else on its new
// values.
std::optional<std::string> problemaNoEsquema(const Esquema& esquema,
                                             const std::vector<Alteracao>& lista) {
  for (const auto& a : lista) {
    const auto it = esquema.tabelas.find(a.tabela);
    if (it == esquema.tabelas.end()) return "tabela desconhecida: " + a.tabela;
    if (a.chave.size() != it->second.colunas.size())
      return "a tabela " + a.tabela + " não tem " + std::to_string(a.chave.size()) + " colunas";
    const auto& valores = a.operacao == host::Operacao::remocao ? a.antes : a.depois;
    if (valores.size() != a.chave.size()) return "alteração incompleta em " + a.tabela;
  }
  return std::nullopt;
}

// Updates always carry versions, inserts only where the id is not the rowid, and deletions never.
bool precisaDeVersao(const Esquema& esquema, const Alteracao& a) {
  if (a.operacao == host::Operacao::atualizacao) return true;
  if (a.operacao != host::Operacao::insercao) return false;
  const auto it = esquema.tabelas.find(a.tabela);
  return it != esquema.tabelas.end() && !it->second.idInteiro;
}

// Joins the primary-key values with 0x1f, taking the old value when there is one. A key of (3,
// "x") gives "3\x1fx", and a single id 7 gives "7". The same text names the row in
// sincronia_versoes, sincronia_apagados and the notices.
std::string chaveDaLinha(const Alteracao& a) {
  std::string chave;
  for (std::size_t i = 0; i < a.chave.size(); ++i) {
    if (!a.chave[i]) continue;
    const auto& v = i < a.antes.size() && a.antes[i] ? a.antes[i] : a.depois[i];
    if (!chave.empty()) chave += '\x1f';
    chave += v ? textoDe(*v) : "";
  }
  return chave;
}

std::vector<std::pair<std::size_t, std::string>> colunasComVersao(const Esquema& esquema,
                                                                  const Alteracao& a) {
  std::vector<std::pair<std::size_t, std::string>> saida;
  if (!precisaDeVersao(esquema, a)) return saida;
  const auto& t = esquema.tabelas.at(a.tabela);
  const auto chave = chaveDaLinha(a);
  for (std::size_t i = 0; i < a.depois.size() && i < t.colunas.size(); ++i) {
    // Key columns, columns the change leaves unset, and the bookkeeping column get no version.
    if (!a.depois[i] || a.chave[i] || colunaDeRegistro(t.colunas[i])) continue;
    // The version key is the row key, 0x1e and the column name, e.g. "7\x1evalor". 0x1e sorts just
    // below 0x1f, which the range query in antes relies on.
    saida.emplace_back(i, chave + '\x1e' + t.colunas[i]);
  }
  return saida;
}

std::string linhaEmJson(const std::vector<std::optional<Valor>>& valores) {
  json j = json::array();
  for (const auto& v : valores) j.push_back(emJson(v));
  return j.dump();
}

// Only rows of configuracoes whose key is listed in kConfiguracoesDoComputador count.
bool configuracaoDoComputador(const Alteracao& a) {
  if (a.tabela != "configuracoes") return false;
  const auto chave = chaveDaLinha(a);
  return std::any_of(std::begin(kConfiguracoesDoComputador), std::end(kConfiguracoesDoComputador),
                     [&](const char* c) { return chave == c; });
}

// Rules are tried in kRegras order, and the first whose set fields all match is used; an unset
// field matches anything. A rule's operation is not checked for foreign-key conflicts. With no
// match, decidir gives abortar.
const Regra* regraPara(const host::Conflito& c) {
  for (const auto& r : kRegras) {
    if (r.soConfiguracaoDoComputador && !configuracaoDoComputador(c.alteracao)) continue;
    if (r.tipo && *r.tipo != c.tipo) continue;
    if (r.operacao && c.tipo != host::TipoConflito::chave_estrangeira &&
        *r.operacao != c.alteracao.operacao)
      continue;
    if (r.tabela && c.alteracao.tabela != r.tabela) continue;
    return &r;
  }
  return nullptr;
}

// Groups categories by type and comparable name. In each group the active category with the
// smallest id stays, and every other member with a larger id, active or not, is joined into it.
// Example: ids 4 (inactive), 7 and 9 (both active) give one Juncao of 9 into 7 with desativar set,
// and 4 is left alone. A group with no active member gives nothing. The result is sorted by joined
// id.
std::vector<Juncao> juncoesDeCategorias(const std::vector<CategoriaExistente>& categorias) {
  std::map<std::string, std::vector<const CategoriaExistente*>> grupos;
  for (const auto& c : categorias)
    grupos[c.tipo + '\n' + store::nomeParaComparar(c.nome)].push_back(&c);
  std::vector<Juncao> saida;
  for (const auto& [_, grupo] : grupos) {
    std::optional<std::int64_t> fica;
    for (const auto* c : grupo)
      if (c->ativa && (!fica || c->id < *fica)) fica = c->id;
    if (!fica) continue;
    for (const auto* c : grupo)
      if (c->id > *fica) saida.push_back({*fica, c->id, c->ativa});
  }
  std::sort(saida.begin(), saida.end(),
            [](const Juncao& a, const Juncao& b) { return a.juntada < b.juntada; });
  return saida;
}

// Returns how many active duplicates were deactivated. Inactive duplicates are only emptied of
// their uses.
int juntarCategorias(const Selecionar& selecionar, const Executar& executar) {
  std::vector<CategoriaExistente> categorias;
  std::map<std::int64_t, std::string> nomes;
  for (const auto& l : selecionar("SELECT id, tipo, nome, ativa FROM categorias", {})) {
    CategoriaExistente c;
    c.id = host::comoInteiro(host::campo(l, "id")).value_or(0);
    c.tipo = host::comoTexto(host::campo(l, "tipo")).value_or("");
    c.nome = host::comoTexto(host::campo(l, "nome")).value_or("");
    c.ativa = host::comoInteiro(host::campo(l, "ativa")).value_or(0) != 0;
    nomes[c.id] = c.nome;
    categorias.push_back(std::move(c));
  }
  // Builds one query that sums, over every table referring to categories, the rows using $1. The
  // size test puts " + " before every term but the first, since "SELECT " is 7 characters.
  std::string usos = "SELECT ";
  for (const char* tabela : store::kTabelasComCategoria)
    usos += std::string(usos.size() > 7 ? " + " : "") + "(SELECT count(*) FROM " + tabela +
            " WHERE categoria_id = $1)";
  usos += " AS n";

  std::string sql;
  std::vector<Valor> v;
  int juntadas = 0;
  for (const auto& j : juncoesDeCategorias(categorias)) {
    const auto n = selecionar(usos, {j.juntada});
    const bool usada = !n.empty() && host::comoInteiro(host::campo(n.front(), "n")).value_or(0) > 0;
    // An inactive duplicate that nothing refers to needs no statement.
    if (!usada && !j.desativar) continue;
    // Placeholders number the shared list v so that all joins run as one batch. The first join
    // uses $1 and $2, a deactivation adds its notice text as $3, and the next join starts at $4.
    v.push_back(j.fica);
    const auto fica = "$" + std::to_string(v.size());
    v.push_back(j.juntada);
    const auto juntada = "$" + std::to_string(v.size());
    // Only into a category still there and active: a person may have
    // deleted it since it was read.
    const auto aindaFica =
        " AND EXISTS (SELECT 1 FROM categorias WHERE id = " + fica + " AND ativa = 1);";
    for (const char* tabela : store::kTabelasComCategoria)
      sql += std::string("UPDATE ") + tabela + " SET categoria_id = " + fica +
             " WHERE categoria_id = " + juntada + aindaFica;
    if (j.desativar) {
      sql += "UPDATE categorias SET ativa = 0 WHERE id = " + juntada + " AND ativa = 1" + aindaFica;
      v.emplace_back("O tipo “" + nomes[j.fica] +
                     "” foi criado nos dois computadores. Ficou um só, com os lançamentos dos "
                     "dois.");
      sql +=
          "INSERT INTO sincronia_avisos (tipo, mensagem, tabela, chave) VALUES "
          "('categorias_juntadas', $" +
          std::to_string(v.size()) + ", 'categorias', CAST(" + juntada + " AS TEXT));";
      ++juntadas;
    }
  }
  // All moves, deactivations and notices are sent together as one immediate transaction.
  if (!sql.empty()) executar("BEGIN IMMEDIATE;" + sql + "COMMIT;", v);

  // Past the limit with the other computers' categories: all stay, and the
  // person hears of it once for each number reached.
  for (const auto& l :
       selecionar("SELECT tipo, count(*) AS n FROM categorias WHERE ativa = 1 AND padrao = 0 "
                  "GROUP BY tipo HAVING count(*) > $1",
                  {std::int64_t{store::kLimiteCategoriasCriadas}})) {
    const auto tipo = host::comoTexto(host::campo(l, "tipo")).value_or("");
    const auto n = host::comoInteiro(host::campo(l, "n")).value_or(0);
    // The key holds the count itself, e.g. "entrou:21". A new notice therefore appears each time
    // the count reaches a number not yet warned of.
    const auto chave = tipo + ":" + std::to_string(n);
    if (!selecionar("SELECT 1 FROM sincronia_avisos WHERE tipo = 'limite_categorias' AND "
                    "chave = $1",
                    {chave})
             .empty())
      continue;
    executar(
        "INSERT INTO sincronia_avisos (tipo, mensagem, tabela, chave) VALUES "
        "('limite_categorias', $1, 'categorias', $2)",
        {"Com os tipos dos outros computadores, agora há " + std::to_string(n) +
             " tipos criados para \"" + (tipo == "entrou" ? "Entrou" : "Saiu") +
             "\", mais que o limite de " + std::to_string(store::kLimiteCategoriasCriadas) +
             ". Todos foram mantidos.",
         chave});
  }
  return juntadas;
}

Aplicacao::Aplicacao(const Esquema& esquema, const CabecalhoAlteracoes& cabecalho,
                     const std::vector<Alteracao>& lista)
    : esquema_(esquema), cabecalho_(cabecalho), lista_(lista) {}

// Appends the key values to v and numbers its placeholders after whatever v already holds, so a
// caller can bind SET values first. Old values are preferred because a key may be unset in an
// update's new values.
std::string Aplicacao::ondeChave(const Alteracao& a, std::vector<Valor>& v) const {
  const auto& t = esquema_.tabelas.at(a.tabela);
  std::string onde;
  for (std::size_t i = 0; i < a.chave.size(); ++i) {
    if (!a.chave[i]) continue;
    const auto& valor = a.antes.size() > i && a.antes[i] ? a.antes[i] : a.depois[i];
    if (valor) {
      v.push_back(*valor);
    } else {
      v.emplace_back(std::monostate{});
    }
    onde += (onde.empty() ? "" : " AND ") + aspas(t.colunas[i]) + " = $" + std::to_string(v.size());
  }
  return onde;
}

// Tells whether the computer that wrote this file had seen the change with this origin; the
// origin's high bits are the computer and its low kBitsNumero bits the file number. The writer's
// own changes always count as seen. Another computer's count as seen only up to the number listed
// for it in depende.
bool vistaPor(const CabecalhoAlteracoes& c, std::int64_t origem) {
  const auto computador = origem >> kBitsNumero;
  const auto numero = origem & ((std::int64_t{1} << kBitsNumero) - 1);
  if (computador == c.computador) return true;
  const auto it = c.depende.find(computador);
  return it != c.depende.end() && it->second >= numero;
}

// Must run before the changeset is applied, since it reads rows and versions as they are here. It
// stores pointers to elements of lista_, so the list must stay unchanged until depois.
void Aplicacao::antes(const host::Executor& executar) {
  bool configuracoes = false;
  for (const auto& a : lista_) {
    if (a.tabela == "configuracoes") configuracoes = true;
    if (a.operacao == host::Operacao::remocao) {
      // A row changed where the deleting computer had not yet seen it stays.
      const auto chave = chaveDaLinha(a);
      bool naoVista = false;
      // Keys strictly between chave+0x1e and chave+0x1f are this row's column versions,
      // "chave\x1e<column>".
      for (const auto& l : executar("SELECT computador FROM sincronia_versoes WHERE tabela = $1 "
                                    "AND chave > $2 AND chave < $3",
                                    {a.tabela, chave + '\x1e', chave + '\x1f'}))
        if (!vistaPor(cabecalho_, host::comoInteiro(host::campo(l, "computador")).value_or(0)))
          naoVista = true;
      // Only a row still present is kept, and its current values are saved so depois can restore
      // it.
      if (naoVista) {
        std::vector<Valor> v;
        const auto onde = ondeChave(a, v);
        const auto linha = executar("SELECT * FROM " + aspas(a.tabela) + " WHERE " + onde, v);
        if (!linha.empty()) {
          mantidas_.insert(a.tabela + '\n' + chave);
          manter_.push_back({&a, linha.front()});
        }
      }
    }
    // Deletions and rowid inserts have no versions and stop here.
    const auto colunas = colunasComVersao(esquema_, a);
    if (colunas.empty()) continue;
    for (const auto& [i, chave] : colunas) {
      const auto l = executar(
          "SELECT relogio, computador FROM sincronia_versoes WHERE tabela = $1 AND chave = $2",
          {a.tabela, chave});
      if (!l.empty()) {
        // A column with no stored version is left out and reads as the default Versao in
        // recebidaGanha.
        versoes_[a.tabela + '\n' + chave] = {
            host::comoInteiro(host::campo(l.front(), "relogio")).value_or(0),
            host::comoInteiro(host::campo(l.front(), "computador")).value_or(0)};
      }
    }
    std::vector<Valor> v;
    const auto onde = ondeChave(a, v);
    auto linha = executar("SELECT * FROM " + aspas(a.tabela) + " WHERE " + onde, v);
    // Records the row as it is before the changeset, or nothing when it does not exist here yet.
    // ajustar writes local values back from it.
    ajustes_.push_back({&a, linha.empty() ? std::nullopt : std::optional(linha.front())});
  }
  // The computer's own settings are saved so depois can put them back over whatever the changeset
  // brought. A missing setting is saved as its key alone.
  if (configuracoes) {
    for (const char* chave : kConfiguracoesDoComputador) {
      auto l = executar("SELECT chave, valor FROM configuracoes WHERE chave = $1", {chave});
      if (l.empty()) {
        configuracoesDoComputador_.push_back({{"chave", Valor(std::string(chave))}});
      } else {
        configuracoesDoComputador_.push_back(l.front());
      }
    }
  }
}

// The received change wins when its (clock, origin) pair is greater. A later clock wins, and on
// equal clocks the greater origin wins, so every computer picks the same side.
bool Aplicacao::recebidaGanha(const std::string& chave, const std::string& tabela) const {
  const auto it = versoes_.find(tabela + '\n' + chave);
  const Versao local = it == versoes_.end() ? Versao{} : it->second;
  return std::pair(cabecalho_.relogio,
                   origemDaAlteracao(cabecalho_.computador, cabecalho_.numero)) >
         std::pair(local.relogio, local.computador);
}

// Each column the change sets takes, on every computer whatever the order,
// the value of the latest change to it by the hybrid clock.
void Aplicacao::ajustar(const host::Executor& executar, const Ajuste& ajuste) {
  const auto& a = *ajuste.alteracao;
  const auto& t = esquema_.tabelas.at(a.tabela);
  std::vector<Valor> v;
  std::string sets;
  for (const auto& [i, chave] : colunasComVersao(esquema_, a)) {
    const bool recebida = recebidaGanha(chave, a.tabela);
    // A column whose local version is newer gets its pre-apply local value back. When no local row
    // existed before, the received value is taken.
    v.push_back(recebida || !ajuste.antes ? *a.depois[i]
                                          : host::campo(*ajuste.antes, t.colunas[i]));
    sets += (sets.empty() ? "" : ", ") + aspas(t.colunas[i]) + " = $" + std::to_string(v.size());
  }
  if (sets.empty()) return;
  const auto onde = ondeChave(a, v);
  executar("UPDATE " + aspas(a.tabela) + " SET " + sets + " WHERE " + onde, v);
}

// Runs for each conflict reported while the changeset is applied. Every action except manter_aqui
// gives omitir, and several queue a copy of the change for depois.
host::DecisaoConflito Aplicacao::decidir(const host::Conflito& c) {
  const Regra* regra = regraPara(c);
  if (!regra) return host::DecisaoConflito::abortar;
  const auto& a = c.alteracao;
  switch (regra->acao) {
    case Acao::mais_recente:
      // Settled column by column once the file is in (see ajustar).
      return host::DecisaoConflito::omitir;
    case Acao::manter_aqui:
      // Kept only when changed where the deleting computer had not seen it
      // (see antes); otherwise it differs only by what it had seen.
      return mantidas_.count(a.tabela + '\n' + chaveDaLinha(a)) ? host::DecisaoConflito::omitir
                                                                : host::DecisaoConflito::substituir;
    case Acao::recriar:
      recriar_.push_back(a);
      return host::DecisaoConflito::omitir;
    case Acao::ja_feito:
      return host::DecisaoConflito::omitir;
    case Acao::manter_os_dois:
      pagamentos_.push_back(a);
      return host::DecisaoConflito::omitir;
    case Acao::mais_nova_fica:
      unicas_.push_back(a);
      return host::DecisaoConflito::omitir;
    case Acao::soltar_referencias:
      referenciasSoltas_ = true;
      return host::DecisaoConflito::omitir;
  }
  return host::DecisaoConflito::abortar;
}

// Only columns with a value are listed, so left-out columns take the table's defaults.
void Aplicacao::inserir(const host::Executor& executar, const std::string& tabela,
                        const std::vector<std::optional<Valor>>& valores) {
  const auto& t = esquema_.tabelas.at(tabela);
  std::string colunas, marcas;
  std::vector<Valor> v;
  for (std::size_t i = 0; i < t.colunas.size() && i < valores.size(); ++i) {
    if (!valores[i]) continue;
    if (!colunas.empty()) colunas += ", ", marcas += ", ";
    colunas += aspas(t.colunas[i]);
    v.push_back(*valores[i]);
    marcas += "$" + std::to_string(v.size());
  }
  executar("INSERT INTO " + aspas(tabela) + " (" + colunas + ") VALUES (" + marcas + ")", v);
}

// Handles two payments tied to the same bill: both stay, and only one keeps the ties. The local
// match is a different row with the same recurring bill and month, the same installment, or the
// same debt and month. Finding none throws.
void Aplicacao::pagamentoEmDobro(const host::Executor& executar, const Alteracao& a) {
  const auto& t = esquema_.tabelas.at("lancamentos");
  const auto id = indice(t, "id"), rec = indice(t, "recorrente_id"),
             mes = indice(t, "mes_referencia"), parc = indice(t, "parcela_id"),
             div = indice(t, "divida_id");
  if (!id || !rec || !mes || !parc || !div) throw std::runtime_error("lancamentos sem vínculos");
  // Unset columns become the default Valor, the value deJson uses for NULL.
  std::vector<Valor> linha(a.depois.size());
  for (std::size_t i = 0; i < a.depois.size(); ++i)
    if (a.depois[i]) linha[i] = *a.depois[i];
  auto valor = [&](std::size_t i) -> const Valor& { return linha[i]; };
  const auto local = executar(
      "SELECT id FROM lancamentos WHERE id <> $1 AND ((recorrente_id = $2 AND mes_referencia = $3) "
      "OR parcela_id = $4 OR (divida_id = $5 AND mes_referencia = $3))",
      {valor(*id), valor(*rec), valor(*mes), valor(*parc), valor(*div)});
  if (local.empty()) throw std::runtime_error("pagamento recusado sem outro pagamento");
  const auto idLocal = host::comoInteiro(host::campo(local.front(), "id")).value_or(0);
  const auto idRecebido = host::comoInteiro(valor(*id)).value_or(0);
  // Both computers keep the same one tied to the bill: the one with the smaller id.
  auto recebido = a.depois;
  // Example: received id 12 against local 15 strips the local row's ties, and the received row
  // keeps them. Received 20 against local 15 is inserted without them.
  if (idRecebido < idLocal) {
    executar(
        "UPDATE lancamentos SET recorrente_id = NULL, mes_referencia = NULL, parcela_id = NULL, "
        "divida_id = NULL WHERE id = $1",
        {idLocal});
  } else {
    const Valor nulo = std::monostate{};
    for (auto i : {*rec, *mes, *parc, *div}) recebido[i].emplace(nulo);
  }
  inserir(executar, "lancamentos", recebido);
  std::string nome;
  if (!host::ehNulo(valor(*rec))) {
    const auto l = executar("SELECT nome FROM recorrentes WHERE id = $1", {valor(*rec)});
    nome = l.empty() ? "" : host::comoTexto(host::campo(l.front(), "nome")).value_or("");
  }
  std::string mensagem;
  if (!nome.empty()) {
    // "Conta de luz" and "Luz" both give "A conta de luz".
    const auto semInicial = minusculaInicial(nome);
    mensagem =
        (semInicial.rfind("conta ", 0) == 0 ? "A " + semInicial : "A conta de " + semInicial) +
        " foi paga nos dois computadores";
  } else {
    mensagem = "Um pagamento foi feito nos dois computadores";
  }
  avisos_.push_back({"pagamento_duplo", mensagem + ". Os dois pagamentos ficaram.", "lancamentos",
                     std::to_string(idRecebido)});
}

// Of the rows that ever took a unique key, the one made last holds it, on
// every computer whatever the order the files came in: a row made earlier
// than one already deleted here for the same key does not come back.
bool Aplicacao::perdeParaApagada(const host::Executor& executar, const Alteracao& a) {
  // Looks for a deleted row of the same table with a larger id and the same values in every column
  // of one unique key. The saved row is a JSON array indexed by column position, and IS treats
  // NULLs as equal. Example: a received id 5 named "x" loses to a deleted id 8 named "x".
  const auto& t = esquema_.tabelas.at(a.tabela);
  const auto id = indice(t, "id");
  if (!id || !a.depois[*id]) throw std::runtime_error("chave única sem id em " + a.tabela);
  for (const auto& unica : t.unicas) {
    std::string sql =
        "SELECT 1 FROM sincronia_apagados WHERE tabela = $1 AND CAST(chave AS INTEGER) > $2";
    std::vector<Valor> v{a.tabela, a.depois[*id].value_or(Valor{})};
    for (const auto c : unica) {
      v.push_back(a.depois[c].value_or(Valor{}));
      sql += " AND json_extract(linha, '$[" + std::to_string(c) + "]') IS $" +
             std::to_string(v.size());
    }
    if (!executar(sql + " LIMIT 1", v).empty()) return true;
  }
  return false;
}

// If any local holder of the key has a larger id, it wins and the received row is dropped.
// Otherwise every holder is deleted and the received row inserted. Example: received 5 against
// local 3 deletes 3 and inserts 5.
void Aplicacao::chaveUnica(const host::Executor& executar, const Alteracao& a) {
  const auto& t = esquema_.tabelas.at(a.tabela);
  const auto id = indice(t, "id");
  if (!id || !a.depois[*id]) throw std::runtime_error("chave única sem id em " + a.tabela);
  const auto idRecebido = host::comoInteiro(*a.depois[*id]).value_or(0);
  if (perdeParaApagada(executar, a)) return;
  // The local rows holding any of the table's unique keys with the received values.
  std::vector<std::int64_t> locais;
  for (const auto& unica : t.unicas) {
    std::string onde;
    std::vector<Valor> v;
    for (const auto c : unica) {
      v.push_back(a.depois[c].value_or(Valor{}));
      onde +=
          (onde.empty() ? "" : " AND ") + aspas(t.colunas[c]) + " IS $" + std::to_string(v.size());
    }
    for (const auto& l : executar("SELECT id FROM " + aspas(a.tabela) + " WHERE " + onde, v))
      locais.push_back(host::comoInteiro(host::campo(l, "id")).value_or(0));
  }
  for (const auto idLocal : locais)
    if (idLocal > idRecebido) return;
  for (const auto idLocal : locais)
    executar("DELETE FROM " + aspas(a.tabela) + " WHERE id = $1", {idLocal});
  inserir(executar, a.tabela, a.depois);
}

// Each round asks SQLite for rows whose reference has no parent row. At most eight rounds are
// made, since removing a child can leave that child's own children dangling.
void Aplicacao::soltarReferencias(const host::Executor& executar) {
  // Each reference left without its row, as the deletion would have left it
  // had it come after: emptied, or the row removed when it must have one.
  // A row removed may be referred to in turn: again until none is left.
  bool algum = false;
  for (int volta = 0; volta < 8; ++volta) {
    const auto pendentes = executar(
        "SELECT \"table\" AS tabela, rowid, parent, fkid FROM pragma_foreign_key_check", {});
    if (pendentes.empty()) break;
    algum = true;
    for (const auto& p : pendentes) {
      const auto tabela = host::comoTexto(host::campo(p, "tabela")).value_or("");
      if (!esquema_.tabelas.count(tabela))
        throw std::runtime_error("referência quebrada em " + tabela);
      // The join gives one row per column of the foreign key, so a multi-column key is refused.
      const auto chave = executar(
          "SELECT f.\"from\" AS coluna, c.\"notnull\" AS obrigatoria FROM "
          "pragma_foreign_key_list($1) f "
          "JOIN pragma_table_info($1) c ON c.name = f.\"from\" WHERE f.id = $2",
          {tabela, host::campo(p, "fkid")});
      if (chave.size() != 1) throw std::runtime_error("referência composta em " + tabela);
      const auto coluna = host::comoTexto(host::campo(chave.front(), "coluna")).value_or("");
      const auto rowid = host::campo(p, "rowid");
      // Kept so the reference is mended if the row it refers to comes back.
      const auto filha = executar("SELECT * FROM " + aspas(tabela) + " WHERE rowid = $1", {rowid});
      if (filha.empty()) continue;
      const bool obrigatoria =
          host::comoInteiro(host::campo(chave.front(), "obrigatoria")).value_or(1) != 0;
      std::vector<std::optional<Valor>> valores;
      for (const auto& c : esquema_.tabelas.at(tabela).colunas)
        valores.emplace_back(host::campo(filha.front(), c));
      // Saved under "~" plus the parent table, keyed "<parent key>\x1f<child
      // table>\x1f<rowid>\x1f<column>". The "d" flag means the child is deleted, and "n" means
      // only the column is emptied. religar reads the same layout.
      executar(
          "INSERT OR REPLACE INTO sincronia_apagados (tabela, chave, linha, origem, relogio) "
          "VALUES ($1, $2, $3, $4, $5)",
          {"~" + host::comoTexto(host::campo(p, "parent")).value_or(""),
           textoDe(host::campo(filha.front(), coluna)) + '\x1f' + tabela + '\x1f' + textoDe(rowid) +
               '\x1f' + coluna,
           json::array({obrigatoria ? "d" : "n", json::parse(linhaEmJson(valores))}).dump(),
           origemDaAlteracao(cabecalho_.computador, cabecalho_.numero), cabecalho_.relogio});
      // A NOT NULL reference cannot be emptied, so the child row is deleted.
      if (obrigatoria) {
        executar("DELETE FROM " + aspas(tabela) + " WHERE rowid = $1", {rowid});
      } else {
        executar("UPDATE " + aspas(tabela) + " SET " + aspas(coluna) + " = NULL WHERE rowid = $1",
                 {host::campo(p, "rowid")});
      }
    }
  }
  // One notice covers the whole pass, however many rows were touched.
  if (algum) {
    avisos_.push_back({"referencia_apagada",
                       "Algo apagado no outro computador era usado por registros deste. Os "
                       "registros ficaram, sem essa ligação.",
                       "", ""});
  }
}

// The references let go when the row was deleted here, mended now it is back.
void Aplicacao::religar(const host::Executor& executar, const std::string& tabela,
                        const std::string& chave) {
  // Keys strictly between chave+0x1f and chave+0x20 are those starting with this parent key and
  // the separator. For key 12, "12\x1f..." matches, while "120\x1f..." does not, because '0' sorts
  // above 0x20.
  const auto ligacoes = executar(
      "SELECT chave, linha FROM sincronia_apagados WHERE tabela = $1 AND chave > $2 AND chave < $3",
      {"~" + tabela, chave + '\x1f', chave + '\x20'});
  for (const auto& l : ligacoes) {
    const auto partes = host::comoTexto(host::campo(l, "chave")).value_or("");
    std::vector<std::string> p;
    for (std::size_t inicio = 0;;) {
      const auto fim = partes.find('\x1f', inicio);
      p.push_back(partes.substr(inicio, fim - inicio));
      if (fim == std::string::npos) break;
      inicio = fim + 1;
    }
    if (p.size() != 4 || !esquema_.tabelas.count(p[1])) continue;
    const auto guardada = json::parse(host::comoTexto(host::campo(l, "linha")).value_or("[]"));
    if (guardada.size() != 2) continue;
    // A deleted child is reinserted unless its rowid is taken. An emptied reference gets the
    // parent key, read as an integer, only while it is still NULL, so a value set since then is
    // kept.
    if (guardada[0] == "d") {
      std::vector<std::optional<Valor>> linha;
      for (const auto& v : guardada[1]) linha.push_back(deJson(v));
      const auto existe =
          executar("SELECT 1 FROM " + aspas(p[1]) + " WHERE rowid = $1", {std::stoll(p[2])});
      if (existe.empty()) inserir(executar, p[1], linha);
    } else {
      executar("UPDATE " + aspas(p[1]) + " SET " + aspas(p[3]) + " = $1 WHERE rowid = $2 AND " +
                   aspas(p[3]) + " IS NULL",
               {std::stoll(chave), std::stoll(p[2])});
    }
  }
  // The saved links are dropped once mended, whichever way each one went.
  executar("DELETE FROM sincronia_apagados WHERE tabela = $1 AND chave > $2 AND chave < $3",
           {"~" + tabela, chave + '\x1f', chave + '\x20'});
}

// Runs after the changeset is applied. The steps go in order: unique keys, rows lost to deleted
// ones, column settlement, kept rows, recreated rows, double payments, dangling references, the
// computer's settings, and last the notices. Each step sees the rows the earlier ones left.
void Aplicacao::depois(const host::Executor& executar) {
  // The references these steps mend are counted until the commit.
  executar("PRAGMA defer_foreign_keys = ON", {});
  for (const auto& a : unicas_) chaveUnica(executar, a);
  // A received row that met no other here may still have lost to one deleted here.
  bool perdeu = false;
  // Only inserts into tables with unique keys can lose to a deleted row.
  for (const auto& a : lista_) {
    if (a.operacao != host::Operacao::insercao || esquema_.tabelas.at(a.tabela).unicas.empty())
      continue;
    if (!perdeParaApagada(executar, a)) continue;
    const auto& t = esquema_.tabelas.at(a.tabela);
    executar("DELETE FROM " + aspas(a.tabela) + " WHERE id = $1",
             {a.depois[*indice(t, "id")].value_or(Valor{})});
    perdeu = true;
  }
  for (const auto& ajuste : ajustes_) ajustar(executar, ajuste);
  for (const auto& [a, linha] : manter_) {
    // Deleted by SQLite when it saw no difference (changed and changed back).
    std::vector<Valor> v;
    const auto onde = ondeChave(*a, v);
    // A kept row that is no longer here is inserted again from the values read in antes.
    if (executar("SELECT 1 FROM " + aspas(a->tabela) + " WHERE " + onde, v).empty()) {
      const auto& t = esquema_.tabelas.at(a->tabela);
      std::vector<std::optional<Valor>> valores;
      for (const auto& coluna : t.colunas) valores.emplace_back(host::campo(*linha, coluna));
      inserir(executar, a->tabela, valores);
    }
    avisos_.push_back({"apagado_e_mudado",
                       "Um registro apagado no outro computador tinha sido mudado neste. Ele "
                       "ficou.",
                       a->tabela, chaveDaLinha(*a)});
  }
  for (const auto& a : recriar_) {
    // Only a change that still holds one of its columns against every
    // change this computer had seen brings the row back.
    std::vector<std::size_t> ganhas;
    for (const auto& [i, chave] : colunasComVersao(esquema_, a))
      if (recebidaGanha(chave, a.tabela)) ganhas.push_back(i);
    // With no winning column, the local deletion stands and no notice is written.
    if (ganhas.empty()) continue;
    const auto l = executar("SELECT linha FROM sincronia_apagados WHERE tabela = $1 AND chave = $2",
                            {a.tabela, chaveDaLinha(a)});
    bool voltou = false;
    if (!l.empty()) {
      const auto guardada =
          json::parse(host::comoTexto(host::campo(l.front(), "linha")).value_or("[]"));
      std::vector<std::optional<Valor>> linha;
      for (const auto& v : guardada) linha.push_back(deJson(v));
      // The saved row keeps its values except in the winning columns.
      for (const auto i : ganhas)
        if (i < linha.size()) linha[i] = a.depois[i];
      try {
        inserir(executar, a.tabela, linha);
        voltou = true;
        religar(executar, a.tabela, chaveDaLinha(a));
      } catch (const std::exception&) {
        // What it refers to is gone too: it stays deleted, and the person hears of it.
      }
    }
    // This notice is also written when no saved copy of the row exists.
    avisos_.push_back({voltou ? "mudado_e_apagado" : "mudado_e_perdido",
                       voltou ? "Um registro apagado neste computador tinha sido mudado no outro. "
                                "Ele voltou."
                              : "Um registro apagado neste computador tinha sido mudado no outro, "
                                "e não deu para trazê-lo de volta.",
                       a.tabela, chaveDaLinha(a)});
  }
  for (const auto& a : pagamentos_) pagamentoEmDobro(executar, a);
  // Runs only when a step above may have removed or skipped rows that others refer to.
  if (referenciasSoltas_ || perdeu || !unicas_.empty() || !recriar_.empty())
    soltarReferencias(executar);
  // Put back after the data steps, over anything the changeset did to these settings. A value that
  // reads as NULL removes the setting.
  for (const auto& l : configuracoesDoComputador_) {
    const auto chave = host::campo(l, "chave");
    const auto& valor = host::campo(l, "valor");
    if (host::ehNulo(valor)) {
      executar("DELETE FROM configuracoes WHERE chave = $1", {chave});
    } else {
      executar(
          "INSERT INTO configuracoes (chave, valor) VALUES ($1, $2) ON CONFLICT (chave) DO UPDATE "
          "SET valor = excluded.valor",
          {chave, valor});
    }
  }
  for (const auto& a : avisos_) {
    executar("INSERT INTO sincronia_avisos (tipo, mensagem, tabela, chave) VALUES ($1, $2, $3, $4)",
             {a.tipo, a.mensagem, a.tabela, a.chave});
  }
}

}  // namespace lareo::sincronia
