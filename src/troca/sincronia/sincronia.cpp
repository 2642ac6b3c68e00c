#include "troca/sincronia/sincronia.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <tuple>

#include "core/aviso.h"
#include "host/alteracoes.h"
#include "host/arquivos.h"
#include "host/migracoes.h"
#include "troca/sincronia/arquivo.h"
#include "troca/sincronia/regras.h"

namespace lareo::sincronia {

namespace arquivos = host::arquivos;
using host::Linha;
using host::Valor;
using nlohmann::json;

namespace {

// A new row's id is a moment and the computer's number: (t << 12) | computador,
// t counting milliseconds from 2024 and never repeating nor going behind
// anything this computer has seen. Two computers never make the same id, and
// a larger id is a later row wherever it was made, so "the entries since" and
// "in the order they were made" keep working with ids from every computer.
// Ids stay below 2^53, what the screens' JavaScript numbers hold exactly.
// Rows made before the household existed keep their small ids.
constexpr int kBitsComputador = 12;
constexpr std::int64_t kMaiorComputador = (std::int64_t{1} << kBitsComputador) - 1;
constexpr std::int64_t kMaiorMomento = (std::int64_t{1} << (53 - kBitsComputador)) - 1;
constexpr std::int64_t kEpocaMs = 1'704'067'200'000;  // 2024-01-01T00:00:00Z
// A transaction of a household is a few kilobytes; an import of a large
// statement a few megabytes. Anything past this is not ours.
constexpr std::uintmax_t kMaiorArquivo = 64u * 1024u * 1024u;
constexpr const char* kIdentidade = "sincronia.json";
// A join asked for from a running app, carried out at the next start.
constexpr const char* kPedidoEntrada = "entrada.json";
constexpr const char* kAntesDeEntrar = "app-antes-de-entrar.db";
// casa.json and membro.json are a few lines.
constexpr std::uintmax_t kMaiorDescricao = 16u * 1024u;
// A generation after the first: "lareo/geracao-<id>/", declared by its "geracao.json".
constexpr const char* kPrefixoGeracao = "geracao-";
constexpr const char* kDeclaracao = "geracao.json";

struct Identidade {
  std::string pasta;
  std::string casa;  // the generation's id, which every file's header carries
  std::string marca;
  std::int64_t computador = 0;
  bool entrando = false;
  bool trazer = false;  // on joining, this computer's own entries go into the household
  std::int64_t geracao = 1;
  // Sending this computer's data as a new generation, not yet finished: the
  // next start completes it when its declaration is in the folder, else drops it.
  std::string enviando;
  std::int64_t numeroEnviando = 0;
  std::string marcaEnviando;
  // The generation whose data the person chose not to take (for now).
  std::string recusada;
};

std::string caminho(const std::string& base, const std::string& relativo) {
  return (std::filesystem::path(base) / relativo).string();
}

std::string pastaLareo(const std::string& pasta) {
  return caminho(pasta, "lareo");
}

std::optional<Identidade> lerIdentidade(const std::string& pastaDados) {
  const auto arquivo = caminho(pastaDados, kIdentidade);
  if (!arquivos::existe(arquivo)) return std::nullopt;
  const auto j = json::parse(arquivos::lerTexto(arquivo));
  Identidade id;
  id.pasta = j.at("pasta").get<std::string>();
  id.casa = j.at("casa").get<std::string>();
  id.marca = j.at("marca").get<std::string>();
  id.computador = j.at("computador").get<std::int64_t>();
  id.entrando = j.value("entrando", false);
  id.trazer = j.value("trazer", false);
  id.geracao = j.value("geracao", std::int64_t{1});
  if (const auto e = j.find("enviando"); e != j.end() && e->is_object()) {
    id.enviando = e->at("geracao").get<std::string>();
    id.numeroEnviando = e->at("numero").get<std::int64_t>();
    id.marcaEnviando = e->at("marca").get<std::string>();
  }
  id.recusada = j.value("recusada", std::string());
  return id;
}

void gravarIdentidade(const std::string& pastaDados, const Identidade& id) {
  json j = json::object();
  j["pasta"] = id.pasta;
  j["casa"] = id.casa;
  j["computador"] = id.computador;
  j["marca"] = id.marca;
  j["entrando"] = id.entrando;
  if (id.trazer) j["trazer"] = true;
  if (id.geracao > 1) j["geracao"] = id.geracao;
  if (!id.enviando.empty())
    j["enviando"] = {{"geracao", id.enviando}, {"numero", id.numeroEnviando},
                     {"marca", id.marcaEnviando}};
  if (!id.recusada.empty()) j["recusada"] = id.recusada;
  arquivos::criarPasta(pastaDados);
  arquivos::escreverTexto(caminho(pastaDados, kIdentidade), j.dump(2) + "\n");
}

std::string hexAleatorio(std::uint64_t a, std::uint64_t b) {
  char texto[33];
  std::snprintf(texto, sizeof texto, "%016llx%016llx", static_cast<unsigned long long>(a),
                static_cast<unsigned long long>(b));
  return texto;
}

// A file of the shared folder, which anyone with access to it may have put
// there: only a regular file (never through a link, never a pipe or a device)
// of at most `limite` bytes is read.
struct LidoDaPasta {
  std::optional<std::string> conteudo;  // empty: not there (yet), or refused
  std::string recusa;                   // why it was refused
};
LidoDaPasta lerDaPasta(const std::string& arquivo, std::uintmax_t limite) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto estado = fs::symlink_status(arquivo, ec);
  if (ec || estado.type() == fs::file_type::not_found) return {};
  if (estado.type() != fs::file_type::regular) return {std::nullopt, "não é um arquivo comum"};
  const auto tamanho = fs::file_size(arquivo, ec);
  if (ec) return {};
  if (tamanho > limite) return {std::nullopt, "arquivo grande demais"};
  std::ifstream entrada(arquivo, std::ios::binary);
  if (!entrada) return {};
  // One byte more than it said: a file still growing is not taken as whole.
  std::string conteudo(static_cast<std::size_t>(tamanho) + 1, '\0');
  entrada.read(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
  if (entrada.bad()) return {};
  conteudo.resize(static_cast<std::size_t>(entrada.gcount()));
  if (conteudo.size() > tamanho) return {};
  return {std::move(conteudo), {}};
}

std::optional<json> lerJson(const std::string& arquivo) {
  const auto lido = lerDaPasta(arquivo, kMaiorDescricao);
  if (!lido.conteudo) return std::nullopt;
  auto j = json::parse(*lido.conteudo, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// A member's description names this household and the folder's computer.
bool membroDaCasa(const std::optional<json>& membro, const std::string& casa,
                  std::int64_t computador) {
  if (!membro) return false;
  const auto c = membro->find("casa");
  const auto n = membro->find("computador");
  return c != membro->end() && c->is_string() && c->get<std::string>() == casa &&
         n != membro->end() && n->is_number_integer() && n->get<std::int64_t>() == computador;
}

bool soDigitos(const std::string& s) {
  return !s.empty() && s.size() < 19 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// A computer's folder is named by its number as written here, in range.
std::optional<std::int64_t> computadorDaPasta(const std::string& nome) {
  if (!soDigitos(nome)) return std::nullopt;
  const auto n = std::stoll(nome);
  if (n < 1 || n > kMaiorComputador || std::to_string(n) != nome) return std::nullopt;
  return n;
}

// The household's id is 32 hex digits; its first 40 bits, in letters and
// digits that cannot be misread, make the code a person compares.
std::optional<std::string> idDaCasa(const std::optional<json>& casa) {
  if (!casa) return std::nullopt;
  const auto c = casa->find("casa");
  if (c == casa->end() || !c->is_string()) return std::nullopt;
  const auto id = c->get<std::string>();
  if (id.size() != 32 || id.find_first_not_of("0123456789abcdef") != std::string::npos)
    return std::nullopt;
  return id;
}

std::string codigoDaCasa(const std::string& id) {
  static constexpr char kLetras[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  const auto bits = std::stoull(id.substr(0, 10), nullptr, 16);
  std::string codigo;
  for (int i = 7; i >= 0; --i) {
    codigo += kLetras[(bits >> (5 * i)) & 31];
    if (i == 4) codigo += '-';
  }
  return codigo;
}

std::int64_t inteiro(const Linha& l, std::string_view coluna) {
  return host::comoInteiro(host::campo(l, coluna)).value_or(0);
}

bool idValido(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The folder of a generation: its base, its computers' folders and, after
// the first, its declaration.
std::string pastaDaGeracao(const std::string& pasta, std::int64_t numero, const std::string& id) {
  return numero <= 1 ? pastaLareo(pasta) : caminho(pastaLareo(pasta), kPrefixoGeracao + id);
}

std::string raiz(const Identidade& id) {
  return pastaDaGeracao(id.pasta, id.geracao, id.casa);
}

// One generation of the household's data.
struct Geracao {
  std::string id;
  std::int64_t numero = 1;
  std::string pasta;  // pastaDaGeracao
  // After the first: who sent it and when, and its base's size and digest,
  // so a base still on its way is never taken.
  std::int64_t computador = 0;
  std::int64_t enviadaEmMs = 0;
  std::optional<std::uintmax_t> tamanhoBase;
  std::string resumoBase;
  std::string base() const { return caminho(pasta, "base.db"); }
  bool antes(const Geracao& outra) const {
    return std::tie(numero, id) < std::tie(outra.numero, outra.id);
  }
};

// A generation's declaration, when it is whole and of household `casa`.
std::optional<Geracao> lerDeclaracao(const std::string& pasta, const std::string& casa,
                                     const std::string& id) {
  if (!idValido(id)) return std::nullopt;
  const auto lareo = pastaLareo(pasta);
  std::error_code ec;
  if (std::filesystem::symlink_status(caminho(lareo, kPrefixoGeracao + id), ec).type() !=
      std::filesystem::file_type::directory)
    return std::nullopt;
  const auto j = lerJson(caminho(caminho(lareo, kPrefixoGeracao + id), kDeclaracao));
  if (!j) return std::nullopt;
  const auto campo = [&](const char* nome) {
    const auto c = j->find(nome);
    return c == j->end() ? nullptr : &*c;
  };
  const auto* c = campo("casa");
  const auto* g = campo("geracao");
  const auto* n = campo("numero");
  const auto* quem = campo("computador");
  const auto* quando = campo("enviadaEm");
  const auto* tamanho = campo("tamanhoBase");
  const auto* resumo = campo("resumoBase");
  if (!c || !c->is_string() || c->get<std::string>() != casa || !g || !g->is_string() ||
      g->get<std::string>() != id || !n || !n->is_number_integer() || !quem ||
      !quem->is_number_integer() || !quando || !quando->is_number_integer() || !tamanho ||
      !tamanho->is_number_unsigned() || !resumo || !resumo->is_string())
    return std::nullopt;
  Geracao ger;
  ger.id = id;
  ger.numero = n->get<std::int64_t>();
  if (ger.numero < 2 || ger.numero > 1'000'000'000) return std::nullopt;
  ger.pasta = pastaDaGeracao(pasta, ger.numero, id);
  ger.computador = quem->get<std::int64_t>();
  ger.enviadaEmMs = quando->get<std::int64_t>();
  ger.tamanhoBase = tamanho->get<std::uintmax_t>();
  ger.resumoBase = resumo->get<std::string>();
  return ger;
}

// The household's newest generation in the folder: the highest number, ties
// (two computers that sent at once) going to the larger id, the same choice
// on every computer. Nothing when the folder holds no household; throws when
// the folder cannot be listed.
std::optional<Geracao> geracaoAtual(const std::string& pasta) {
  const auto lareo = pastaLareo(pasta);
  const auto casa = idDaCasa(lerJson(caminho(lareo, "casa.json")));
  if (!casa) return std::nullopt;
  Geracao atual;
  atual.id = *casa;
  atual.pasta = lareo;
  const std::string prefixo = kPrefixoGeracao;
  for (const auto& nome : arquivos::listarPasta(lareo)) {
    if (nome.rfind(prefixo, 0) != 0) continue;
    const auto g = lerDeclaracao(pasta, *casa, nome.substr(prefixo.size()));
    if (g && atual.antes(*g)) atual = *g;
  }
  return atual;
}

// The base of a generation is whole: the one its declaration describes.
bool baseChegou(const Geracao& g) {
  if (!arquivos::existe(g.base())) return false;
  if (!g.tamanhoBase) return true;  // the first: written before casa.json
  std::error_code ec;
  const auto tamanho = std::filesystem::file_size(g.base(), ec);
  if (ec || tamanho != *g.tamanhoBase) return false;
  return host::sha384Hex(arquivos::lerTexto(g.base())) == g.resumoBase;
}

std::string texto(const Linha& l, std::string_view coluna) {
  return host::comoTexto(host::campo(l, coluna)).value_or("");
}

bool tabelaSincronizada(std::string_view t) {
  return t.rfind("sincronia_", 0) != 0 && t.rfind("_schema", 0) != 0 && t.rfind("sqlite_", 0) != 0;
}

}  // namespace

struct Sincronia::Estado : host::Captura {
  Ambiente amb;
  mutable std::mutex m;
  std::optional<Identidade> id;
  Situacao situacao = Situacao::fora;
  std::set<std::string> tabelasComId;  // tables whose new rows take novo_id()
  std::int64_t ultimoMomento = 0;      // the t of the last id made or seen here
  Esquema esquema;
  std::set<std::string> recusasRegistradas;
  std::function<void()> aoGravar;
  std::string ultimoVisto;  // what visto.json last said, so it is written only on a change
  std::optional<std::int64_t> ultimoEsquecimento;  // when versions were last let go

  explicit Estado(Ambiente a) : amb(std::move(a)) {}

  std::vector<Linha> sel(const std::string& sql, const std::vector<Valor>& v = {}) const {
    return amb.banco->selecionar(amb.endereco, sql, v);
  }
  void exe(const std::string& sql, const std::vector<Valor>& v = {}) const {
    amb.banco->executar(amb.endereco, sql, v);
  }

  // --- host::Captura ---
  bool capturaTabela(std::string_view tabela) const override { return tabelaSincronizada(tabela); }

  void selar(const std::string& changeset, const host::Executor& executar) override {
    std::optional<Identidade> eu;
    {
      std::lock_guard trava(m);
      if (situacao != Situacao::ativa && situacao != Situacao::pasta_inacessivel) return;
      eu = id;
    }
    // The clock never falls behind the ids it sealed: after a restart, or on
    // the computers that apply this file, new ids start past them.
    std::int64_t momento = 0;
    {
      std::lock_guard trava(m);
      momento = ultimoMomento;
    }
    // The file's number and clock taken in one step (proximoRelogio, in SQL).
    const auto local = executar(
        "UPDATE sincronia_local SET proximo_numero = proximo_numero + 1, "
        "relogio = MAX($1, relogio + 1, $2) WHERE id = 1 "
        "RETURNING proximo_numero - 1 AS numero, relogio",
        {amb.agoraMs() << 16, ((momento + kEpocaMs) << 16) + 1});
    if (local.empty()) throw std::runtime_error("sincronia sem estado local");
    CabecalhoAlteracoes c;
    c.casa = eu->casa;
    c.computador = eu->computador;
    c.numero = inteiro(local.front(), "numero");
    c.relogio = inteiro(local.front(), "relogio");
    for (const auto& l :
         executar("SELECT computador, numero FROM sincronia_aplicados WHERE computador <> $1",
                  {eu->computador}))
      c.depende[inteiro(l, "computador")] = inteiro(l, "numero");
    executar("INSERT INTO sincronia_saida (numero, conteudo) VALUES ($1, $2)",
             {c.numero, montarArquivo(c, changeset)});
    registrarVersoes(host::lerAlteracoes(changeset), c.relogio,
                     origemDaAlteracao(c.computador, c.numero), executar);
  }

  void confirmado() override {
    std::function<void()> aviso;
    {
      std::lock_guard trava(m);
      aviso = aoGravar;
    }
    if (aviso) aviso();
  }

  std::optional<std::int64_t> novoId(std::string_view tabela) override {
    std::lock_guard trava(m);
    if (!id) return std::nullopt;
    if (!tabelasComId.count(std::string(tabela))) return std::nullopt;
    ultimoMomento = std::max(amb.agoraMs() - kEpocaMs, ultimoMomento + 1);
    if (ultimoMomento > kMaiorMomento) throw std::runtime_error("ids esgotados");
    return (ultimoMomento << kBitsComputador) | id->computador;
  }

  // What another computer's file has shown: its clock is past every id it made.
  void viuRelogio(std::int64_t relogio) {
    std::lock_guard trava(m);
    ultimoMomento = std::max(ultimoMomento, (relogio >> 16) - kEpocaMs);
  }

  // --- the rest ---
  std::int64_t proximoRelogio(std::int64_t local, std::int64_t recebido) const {
    // A hybrid clock: the wall clock's milliseconds in the high bits, a counter below,
    // never behind what this computer has seen.
    const std::int64_t agora = amb.agoraMs() << 16;
    return std::max({agora, local + 1, recebido + 1});
  }

  // The row's last edit, for the edit-against-edit rule; a deletion, made
  // here or applied, keeps the deleted row, so an edit made elsewhere
  // meanwhile can bring it back and a unique key it held is not taken again
  // by a row made before it.
  void registrarVersoes(const std::vector<host::Alteracao>& lista, std::int64_t relogio,
                        std::int64_t origem, const host::Executor& executar) {
    // Many rows a statement: a saved entry touches a dozen columns, an
    // imported statement thousands.
    constexpr std::size_t kPorComando = 200;
    std::vector<Valor> valores{relogio, origem};
    const auto gravar = [&] {
      const auto linhas = (valores.size() - 2) / 2;
      if (linhas == 0) return;
      std::string sql = "INSERT INTO sincronia_versoes (tabela, chave, relogio, computador) VALUES ";
      for (std::size_t i = 0; i < linhas; ++i) {
        sql += i ? ", ($" : "($";
        sql += std::to_string(3 + 2 * i) + ", $" + std::to_string(4 + 2 * i) + ", $1, $2)";
      }
      sql +=
          " ON CONFLICT (tabela, chave) DO UPDATE SET relogio = excluded.relogio, "
          "computador = excluded.computador "
          "WHERE (excluded.relogio, excluded.computador) > (relogio, computador)";
      executar(sql, valores);
      valores.resize(2);
    };
    for (const auto& a : lista) {
      for (auto& [coluna, chave] : colunasComVersao(esquema, a)) {
        valores.emplace_back(a.tabela);
        valores.emplace_back(std::move(chave));
        if (valores.size() - 2 >= 2 * kPorComando) gravar();
      }
      if (a.operacao == host::Operacao::remocao) {
        executar(
            "INSERT INTO sincronia_apagados (tabela, chave, linha, origem, relogio) "
            "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (tabela, chave) DO UPDATE SET "
            "linha = excluded.linha, origem = excluded.origem, relogio = excluded.relogio",
            {a.tabela, chaveDaLinha(a), linhaEmJson(a.antes), origem, relogio});
      }
    }
    gravar();
  }

  // The versions and deleted rows a change is weighed against are needed
  // only while a change made without seeing them may still arrive. Once
  // every computer of the household had applied the file they came from
  // (said by the files of theirs applied here), whatever those computers
  // send next was made after it and already wins by the clock, so the row
  // changes nothing and goes, once it is older than amb.guardaMs.
  // Returns how many rows went.
  int esquecerOQueTodosViram(const std::vector<std::int64_t>& membros,
                             const std::map<std::int64_t, std::int64_t>& aplicados,
                             bool algoNovo) {
    constexpr std::int64_t kIntervaloMs = 60LL * 60 * 1000;
    const auto agora = amb.agoraMs();
    {
      std::lock_guard trava(m);
      // Time alone moves the 30 days on: an hour between looks is enough then.
      if (!algoNovo && ultimoEsquecimento && agora - *ultimoEsquecimento < kIntervaloMs) return 0;
      ultimoEsquecimento = agora;
    }
    std::int64_t eu = 0;
    {
      std::lock_guard trava(m);
      if (!id) return 0;
      eu = id->computador;
    }
    // vistos[K][O]: the last file of O that K had applied.
    std::map<std::int64_t, std::map<std::int64_t, std::int64_t>> vistos;
    for (const auto& l : sel("SELECT computador, origem, numero FROM sincronia_vistos"))
      vistos[inteiro(l, "computador")][inteiro(l, "origem")] = inteiro(l, "numero");
    for (const auto& [outro, numero] : aplicados) vistos[eu][outro] = numero;
    std::set<std::int64_t> origens{eu};
    for (const auto& [outro, numero] : aplicados) origens.insert(outro);
    std::vector<std::int64_t> todos(membros);
    todos.push_back(eu);
    const Valor limite = (agora - amb.guardaMs) << 16;
    std::string sql = "BEGIN IMMEDIATE;";
    std::vector<Valor> valores{limite};
    for (const auto origem : origens) {
      std::int64_t comum = (std::int64_t{1} << kBitsNumero) - 1;
      for (const auto k : todos) {
        if (k == origem) continue;
        const auto v = vistos[k].find(origem);
        comum = std::min(comum, v == vistos[k].end() ? 0 : v->second);
      }
      if (comum <= 0) continue;
      valores.push_back(origemDaAlteracao(origem, 0));
      valores.push_back(origemDaAlteracao(origem, comum));
      const auto de = "$" + std::to_string(valores.size() - 1);
      const auto ate = "$" + std::to_string(valores.size());
      sql += "DELETE FROM sincronia_versoes WHERE computador BETWEEN " + de + " AND " + ate +
             " AND relogio < $1 RETURNING 1;"
             "DELETE FROM sincronia_apagados WHERE origem BETWEEN " + de + " AND " + ate +
             " AND relogio < $1 RETURNING 1;";
    }
    if (valores.size() == 1) return 0;
    return static_cast<int>(sel(sql + "COMMIT;", valores).size());
  }

  void carregarEsquema() {
    esquema = lerEsquema([this](const std::string& sql) { return sel(sql); });
    tabelasComId.clear();
    std::int64_t momento = 0;
    for (const auto& [tabela, t] : esquema.tabelas) {
      if (!t.idInteiro) continue;
      tabelasComId.insert(tabela);
      // The name comes from the database's own schema, never from a file.
      const auto l = sel("SELECT COALESCE(MAX(id), 0) AS ultimo FROM \"" + tabela + "\"");
      if (!l.empty()) momento = std::max(momento, inteiro(l.front(), "ultimo") >> kBitsComputador);
    }
    const auto local = sel("SELECT relogio FROM sincronia_local WHERE id = 1");
    if (!local.empty())
      momento = std::max(momento, (inteiro(local.front(), "relogio") >> 16) - kEpocaMs);
    std::lock_guard trava(m);
    ultimoMomento = std::max(ultimoMomento, momento);
  }

  // The highest number of this computer's files in the folder, when it can be read.
  std::optional<std::int64_t> maiorPublicado() const {
    try {
      std::int64_t maior = 0;
      for (const auto& nome :
           arquivos::listarPasta(caminho(raiz(*id), std::to_string(id->computador)))) {
        const auto ponto = nome.find(".changeset");
        if (ponto == std::string::npos || ponto + 10 != nome.size()) continue;
        const auto numero = nome.substr(0, ponto);
        if (soDigitos(numero)) maior = std::max<std::int64_t>(maior, std::stoll(numero));
      }
      return maior;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }

  // app.db behind what this computer already sent: an older copy of its own
  // was restored, and its numbers would be used twice.
  bool atrasado() const {
    const auto publicado = maiorPublicado();
    const auto l = sel("SELECT proximo_numero FROM sincronia_local WHERE id = 1");
    return publicado && !l.empty() && inteiro(l.front(), "proximo_numero") - 1 < *publicado;
  }

  bool pastaAcessivel() const {
    return id && arquivos::existe(caminho(pastaLareo(id->pasta), "casa.json"));
  }

  // This computer's entries from before it joined go into the household's
  // data as new entries of this computer (so they travel). A type is matched
  // by its name and kind; an entry whose type the household lacks keeps no
  // type. Bills, purchases and debts of the old data are not brought: their
  // entries come as plain entries.
  void trazerLancamentos() {
    const auto antes = caminho(amb.pastaDados, kAntesDeEntrar);
    if (!arquivos::existe(antes)) return;
    exe("ATTACH $1 AS antes", {antes});
    try {
      exe("BEGIN IMMEDIATE;"
          "INSERT INTO main.lancamentos (id, tipo, valor_centavos, data, nota, criado_em, "
          "categoria_id, conta_id) "
          "SELECT novo_id('lancamentos'), a.tipo, a.valor_centavos, a.data, a.nota, a.criado_em, "
          "(SELECT c.id FROM main.categorias c JOIN antes.categorias v ON v.id = a.categoria_id "
          "WHERE c.nome = v.nome AND c.tipo = v.tipo ORDER BY c.ativa DESC, c.id LIMIT 1), "
          "(SELECT id FROM main.contas WHERE ativa = 1 ORDER BY ordem, id LIMIT 1) "
          "FROM antes.lancamentos a ORDER BY a.id;"
          "COMMIT;");
    } catch (...) {
      exe("DETACH antes");
      throw;
    }
    exe("DETACH antes");
  }

  // Another computer sent its data as the household's: nothing more goes
  // out or comes in here until the person decides.
  void conferirGeracao() {
    std::optional<Identidade> eu;
    {
      std::lock_guard trava(m);
      if (situacao != Situacao::ativa && situacao != Situacao::pasta_inacessivel &&
          situacao != Situacao::pausada_restauracao)
        return;
      eu = id;
    }
    // This computer's own generation, still being finished, is no other's.
    if (!eu || !eu->enviando.empty()) return;
    std::optional<Geracao> atual;
    try {
      atual = geracaoAtual(eu->pasta);
    } catch (const std::exception&) {
      return;  // out of reach: the round says so
    }
    if (!atual || atual->id == eu->casa) return;
    std::lock_guard trava(m);
    situacao = Situacao::pausada_nova_geracao;
  }

  // A generation this computer began to send and did not finish: taken as
  // done when its declaration is in the folder (the person chose it, and the
  // others may already be asked), else dropped with what it left there.
  // Kept for later while the folder is out of reach.
  void resolverEnvio(Identidade& eu) {
    if (eu.enviando.empty() || !Sincronia::lerCasa(eu.pasta)) return;
    const auto casa = idDaCasa(lerJson(caminho(pastaLareo(eu.pasta), "casa.json")));
    const auto pastaNova = pastaDaGeracao(eu.pasta, eu.numeroEnviando, eu.enviando);
    if (casa && lerDeclaracao(eu.pasta, *casa, eu.enviando)) {
      eu.casa = eu.enviando;
      eu.geracao = eu.numeroEnviando;
      eu.marca = eu.marcaEnviando;
      eu.recusada.clear();
    } else if (eu.numeroEnviando > 1 && arquivos::existe(pastaNova)) {
      try {
        arquivos::remover(pastaNova, true);
      } catch (const std::exception& erro) {
        // Without its declaration nobody reads it.
        registrarAviso("sincronia", std::string("envio desfeito: ") + erro.what());
      }
    }
    eu.enviando.clear();
    eu.numeroEnviando = 0;
    eu.marcaEnviando.clear();
    gravarIdentidade(amb.pastaDados, eu);
  }

  void recusar(ResumoRodada& resumo, std::int64_t computador, const std::string& arquivo,
               const std::string& motivo) {
    recusar(resumo, std::to_string(computador) + "/" + arquivo, motivo);
  }
  // `onde`: the path inside the household's folder.
  void recusar(ResumoRodada& resumo, const std::string& onde, const std::string& motivo) {
    const std::string texto = onde + ": " + motivo;
    resumo.recusas.push_back(texto);
    std::lock_guard trava(m);
    if (recusasRegistradas.insert(texto).second) registrarAviso("sincronia", "recusado " + texto);
  }
};

Sincronia::Sincronia(Ambiente ambiente) : estado_(std::make_shared<Estado>(std::move(ambiente))) {
  if (!estado_->amb.agoraMs) {
    estado_->amb.agoraMs = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
  if (!estado_->amb.sorteio) {
    estado_->amb.sorteio = [] {
      static std::random_device dispositivo;
      return (static_cast<std::uint64_t>(dispositivo()) << 32) ^ dispositivo();
    };
  }
}

Sincronia::~Sincronia() {
  try {
    if (estado_->id) estado_->amb.banco->capturar(estado_->amb.endereco, nullptr);
  } catch (...) {
    // The database may be closed already: nothing is captured then anyway.
  }
}

Situacao Sincronia::iniciar() {
  auto& e = *estado_;
  auto id = lerIdentidade(e.amb.pastaDados);
  if (!id) {
    std::lock_guard trava(e.m);
    e.situacao = Situacao::fora;
    return e.situacao;
  }
  e.resolverEnvio(*id);
  const auto local = e.sel("SELECT computador, marca, proximo_numero FROM sincronia_local");
  Situacao situacao = Situacao::ativa;
  bool trazer = false;
  if (id->entrando &&
      !(local.size() == 1 && inteiro(local.front(), "computador") == id->computador)) {
    // The household's base became app.db: it now starts its own numbering,
    // having seen the base's author up to where the base was taken.
    // What the base's author knew of the others is not carried over: it
    // would only let versions go.
    std::string sql =
        "BEGIN IMMEDIATE; DELETE FROM sincronia_saida; DELETE FROM sincronia_avisos; "
        "DELETE FROM sincronia_vistos;";
    std::vector<Valor> valores{id->computador, id->marca};
    if (local.size() == 1) {
      sql +=
          "INSERT INTO sincronia_aplicados (computador, numero) VALUES ($3, $4) "
          "ON CONFLICT (computador) DO UPDATE SET numero = MAX(numero, excluded.numero);";
      valores.push_back(inteiro(local.front(), "computador"));
      valores.push_back(inteiro(local.front(), "proximo_numero") - 1);
    }
    sql +=
        "INSERT INTO sincronia_local (id, computador, marca, proximo_numero, relogio) "
        "VALUES (1, $1, $2, 1, 0) ON CONFLICT (id) DO UPDATE SET computador = excluded.computador, "
        "marca = excluded.marca, proximo_numero = 1; COMMIT;";
    e.exe(sql, valores);
    id->entrando = false;
    // Brought once: a start cut short after this keeps them in the safety
    // copy rather than bringing them twice.
    trazer = id->trazer;
    id->trazer = false;
    gravarIdentidade(e.amb.pastaDados, *id);
  } else if (local.size() != 1 || inteiro(local.front(), "computador") != id->computador ||
             texto(local.front(), "marca") != id->marca) {
    // Another app.db than the one this computer left: a restored copy.
    // Its numbering and what it has seen are not this computer's.
    situacao = Situacao::pausada_restauracao;
  }
  {
    std::lock_guard trava(e.m);
    e.id = id;
  }
  e.carregarEsquema();
  if (situacao == Situacao::ativa && !e.pastaAcessivel()) situacao = Situacao::pasta_inacessivel;
  if (situacao == Situacao::ativa && e.atrasado()) situacao = Situacao::pausada_restauracao;
  {
    std::lock_guard trava(e.m);
    e.situacao = situacao;
  }
  e.conferirGeracao();
  e.amb.banco->capturar(e.amb.endereco, estado_);
  if (trazer) e.trazerLancamentos();
  return this->situacao();
}

void Sincronia::criarCasa(const std::string& pasta, const std::string& nome) {
  auto& e = *estado_;
  if (lerIdentidade(e.amb.pastaDados))
    throw std::runtime_error("Este computador já faz parte de uma casa.");
  const auto lareo = pastaLareo(pasta);
  if (arquivos::existe(caminho(lareo, "casa.json")))
    throw std::runtime_error(
        "Essa pasta já tem uma casa do Lareo. Entre nela em vez de criar outra.");
  Identidade id;
  id.pasta = pasta;
  id.casa = hexAleatorio(e.amb.sorteio(), e.amb.sorteio());
  id.marca = hexAleatorio(e.amb.sorteio(), e.amb.sorteio());
  id.computador = static_cast<std::int64_t>(e.amb.sorteio() % kMaiorComputador) + 1;
  try {
    arquivos::criarPasta(caminho(lareo, std::to_string(id.computador)));
  } catch (const std::exception&) {
    throw std::runtime_error("Não deu para escrever nessa pasta.");
  }
  e.exe(
      "BEGIN IMMEDIATE; DELETE FROM sincronia_saida; DELETE FROM sincronia_aplicados;"
      "DELETE FROM sincronia_vistos;"
      "INSERT INTO sincronia_local (id, computador, marca, proximo_numero, relogio) "
      "VALUES (1, $1, $2, 1, 0) ON CONFLICT (id) DO UPDATE SET computador = excluded.computador, "
      "marca = excluded.marca, proximo_numero = 1; COMMIT;",
      {id.computador, id.marca});
  // The base: the household's data as it starts, for the computers that join.
  const auto temporaria = caminho(lareo, "base.db.parcial");
  if (arquivos::existe(temporaria)) arquivos::remover(temporaria);
  e.exe("VACUUM INTO $1", {temporaria});
  arquivos::gravarNoDispositivo(temporaria);
  arquivos::renomear(temporaria, caminho(lareo, "base.db"));
  json membro = {{"casa", id.casa}, {"computador", id.computador}};
  arquivos::escreverTexto(caminho(caminho(lareo, std::to_string(id.computador)), "membro.json"),
                          membro.dump(2) + "\n");
  json casa = {{"casa", id.casa}, {"base", "base.db"}, {"nome", nome}};
  arquivos::escreverTexto(caminho(lareo, "casa.json"), casa.dump(2) + "\n");
  gravarIdentidade(e.amb.pastaDados, id);
  iniciar();
}

namespace {
void prepararEntradaCom(const std::string& pastaDados, const std::string& pasta,
                        std::uint64_t sorteio, bool trazer);

// The safety copy of an earlier join stays, under a name of its own, before
// a new one takes "app-antes-de-entrar.db": none is ever written over.
void guardarCopiaAnterior(const std::string& pastaDados) {
  const auto antes = caminho(pastaDados, kAntesDeEntrar);
  if (!arquivos::existe(antes)) return;
  int n = 1;
  const auto nome = [&] {
    return caminho(pastaDados, "app-antes-de-entrar-" + std::to_string(n) + ".db");
  };
  while (arquivos::existe(nome())) ++n;
  const auto outro = nome();
  // The main file last: a cut between leaves a name still free for its journal.
  for (const char* sufixo : {"-wal", "-shm", ""})
    if (arquivos::existe(antes + sufixo)) arquivos::renomear(antes + sufixo, outro + sufixo);
}
}

void Sincronia::prepararEntrada(const std::string& pastaDados, const std::string& pasta,
                                std::uint64_t sorteio) {
  prepararEntradaCom(pastaDados, pasta, sorteio, false);
}

namespace {
void prepararEntradaCom(const std::string& pastaDados, const std::string& pasta,
                        std::uint64_t sorteio, bool trazer) {
  if (lerIdentidade(pastaDados))
    throw std::runtime_error("Este computador já faz parte de uma casa.");
  const auto lareo = pastaLareo(pasta);
  // The household's newest data; its id goes into every file's header.
  const auto geracao = geracaoAtual(pasta);
  if (!geracao || !arquivos::existe(geracao->base()))
    throw std::runtime_error("Essa pasta não tem uma casa do Lareo.");
  if (!baseChegou(*geracao))
    throw std::runtime_error(
        "Os dados da casa ainda não chegaram inteiros a esta pasta. Espere o programa de "
        "sincronização terminar e tente de novo.");
  const auto base = geracao->base();
  // A number no computer had in this generation nor in the first.
  std::set<std::int64_t> ocupados;
  for (const auto& pastaOcupada : {lareo, geracao->pasta})
    for (const auto& nome : arquivos::listarPasta(pastaOcupada))
      if (soDigitos(nome)) ocupados.insert(std::stoll(nome));
  Identidade id;
  id.pasta = pasta;
  id.casa = geracao->id;
  id.geracao = geracao->numero;
  id.marca = hexAleatorio(sorteio, sorteio * 0x9e3779b97f4a7c15ULL + 1);
  std::uint64_t s = sorteio;
  do {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    id.computador = static_cast<std::int64_t>((s >> 20) % kMaiorComputador) + 1;
  } while (ocupados.count(id.computador));
  arquivos::criarPasta(pastaDados);
  const auto app = caminho(pastaDados, "app.db");
  if (arquivos::existe(app)) {
    guardarCopiaAnterior(pastaDados);
    // This computer's own data stays beside the household's, untouched.
    for (const char* sufixo : {"", "-wal", "-shm"}) {
      const auto de = app + sufixo;
      if (arquivos::existe(de))
        arquivos::renomear(de, caminho(pastaDados, std::string(kAntesDeEntrar) + sufixo));
    }
  }
  arquivos::copiar(base, app);
  const auto minha = caminho(geracao->pasta, std::to_string(id.computador));
  arquivos::criarPasta(minha);
  json membro = {{"casa", id.casa}, {"computador", id.computador}};
  arquivos::escreverTexto(caminho(minha, "membro.json"), membro.dump(2) + "\n");
  id.entrando = true;
  id.trazer = trazer;
  gravarIdentidade(pastaDados, id);
}
}  // namespace

std::optional<DescricaoCasa> Sincronia::lerCasa(const std::string& pasta) {
  const auto casa = lerJson(caminho(pastaLareo(pasta), "casa.json"));
  const auto id = idDaCasa(casa);
  if (!id) return std::nullopt;
  DescricaoCasa d;
  const auto nome = casa->find("nome");
  if (nome != casa->end() && nome->is_string()) d.nome = nome->get<std::string>();
  d.codigo = codigoDaCasa(*id);
  return d;
}

void Sincronia::pedirEntrada(const std::string& pastaDados, const std::string& pasta,
                             bool trazerMeus) {
  if (lerIdentidade(pastaDados))
    throw std::runtime_error("Este computador já faz parte de uma casa.");
  if (!lerCasa(pasta)) throw std::runtime_error("Essa pasta não tem uma casa do Lareo.");
  json pedido = {{"pasta", pasta}, {"trazer", trazerMeus}, {"etapa", "pedido"}};
  arquivos::escreverTexto(caminho(pastaDados, kPedidoEntrada), pedido.dump(2) + "\n");
}

std::optional<std::string> Sincronia::entrarSePedido(const std::string& pastaDados,
                                                     std::uint64_t sorteio) {
  const auto arquivoPedido = caminho(pastaDados, kPedidoEntrada);
  if (!arquivos::existe(arquivoPedido)) return std::nullopt;
  try {
    auto pedido = json::parse(arquivos::lerTexto(arquivoPedido));
    const auto pasta = pedido.at("pasta").get<std::string>();
    const bool trazer = pedido.value("trazer", false);
    const auto antes = caminho(pastaDados, kAntesDeEntrar);
    if (!lerIdentidade(pastaDados)) {
      if (pedido.value("etapa", "") == "entrando") {
        // A join cut short: the copy it made of this computer's data is that
        // data; what stands as app.db may be half the household's base.
        if (arquivos::existe(antes)) {
          for (const char* sufixo : {"", "-wal", "-shm"}) {
            const auto app = caminho(pastaDados, std::string("app.db") + sufixo);
            if (arquivos::existe(app)) arquivos::remover(app);
            if (arquivos::existe(antes + sufixo)) arquivos::renomear(antes + sufixo, app);
          }
        }
      } else {
        guardarCopiaAnterior(pastaDados);
      }
      if (!lerCasa(pasta)) {
        arquivos::remover(arquivoPedido);
        return "Essa pasta não tem uma casa do Lareo, ou não está acessível.";
      }
      pedido["etapa"] = "entrando";
      arquivos::escreverTexto(arquivoPedido, pedido.dump(2) + "\n");
      prepararEntradaCom(pastaDados, pasta, sorteio, trazer);
    }
    arquivos::remover(arquivoPedido);
    return std::nullopt;
  } catch (const std::exception& erro) {
    registrarAviso("sincronia", std::string("entrada na casa: ") + erro.what());
    try {
      arquivos::remover(arquivoPedido);
    } catch (const std::exception&) {
    }
    return std::string("Não deu para entrar na casa: ") + erro.what();
  }
}

void Sincronia::sair() {
  auto& e = *estado_;
  std::optional<Identidade> eu;
  {
    std::lock_guard trava(e.m);
    eu = e.id;
  }
  if (!eu) return;
  e.amb.banco->capturar(e.amb.endereco, nullptr);
  // The others stop counting this computer; its files stay for them. The
  // folder may be out of reach: leaving goes on.
  try {
    json membro = {{"casa", eu->casa}, {"computador", eu->computador}, {"saiu", true}};
    // The others stop waiting for this computer once they applied its last file.
    if (const auto ultimo = e.maiorPublicado()) membro["ultimo"] = *ultimo;
    arquivos::escreverTexto(
        caminho(caminho(raiz(*eu), std::to_string(eu->computador)), "membro.json"),
        membro.dump(2) + "\n");
  } catch (const std::exception& erro) {
    registrarAviso("sincronia", std::string("saída da casa: ") + erro.what());
  }
  arquivos::remover(caminho(e.amb.pastaDados, kIdentidade));
  e.exe("DELETE FROM sincronia_saida");
  std::lock_guard trava(e.m);
  e.id.reset();
  e.situacao = Situacao::fora;
}

void Sincronia::pedirDadosDosOutros() {
  std::string pasta;
  {
    std::lock_guard trava(estado_->m);
    if (!estado_->id) throw std::runtime_error("Este computador não faz parte de uma casa.");
    pasta = estado_->id->pasta;
  }
  if (!lerCasa(pasta)) throw std::runtime_error("A pasta não está acessível.");
  // Leaving now and finding at the next start a base still on its way would
  // leave this computer out of the household.
  std::optional<Geracao> atual;
  try {
    atual = geracaoAtual(pasta);
  } catch (const std::exception&) {
    throw std::runtime_error("A pasta não está acessível.");
  }
  if (!atual || !baseChegou(*atual))
    throw std::runtime_error(
        "Os dados da casa ainda não chegaram inteiros a esta pasta. Espere o programa de "
        "sincronização terminar e tente de novo.");
  // Its earlier files stay in the folder under its old number: joining
  // again applies them with everyone else's.
  sair();
  pedirEntrada(estado_->amb.pastaDados, pasta, false);
}

void Sincronia::enviarEstesDados() {
  auto& e = *estado_;
  Identidade eu;
  {
    std::lock_guard trava(e.m);
    if (!e.id) throw std::runtime_error("Este computador não faz parte de uma casa.");
    eu = *e.id;
  }
  {
    std::lock_guard trava(e.m);
    if (e.situacao != Situacao::pausada_restauracao)
      throw std::runtime_error(
          "Só um computador que recuperou uma cópia envia os dados dele para a casa.");
  }
  // A send cut short whose declaration did reach the folder is done already.
  if (!eu.enviando.empty()) {
    const auto antes = eu.casa;
    e.resolverEnvio(eu);
    std::lock_guard trava(e.m);
    e.id = eu;
    if (eu.casa != antes) {
      e.situacao = Situacao::ativa;
      return;
    }
  }
  const auto pasta = eu.pasta;
  std::optional<Geracao> atual;
  std::optional<std::string> casa;
  try {
    casa = idDaCasa(lerJson(caminho(pastaLareo(pasta), "casa.json")));
    atual = geracaoAtual(pasta);
  } catch (const std::exception&) {
  }
  if (!atual || !casa) throw std::runtime_error("A pasta não está acessível.");
  if (atual->id != eu.casa) {
    std::lock_guard trava(e.m);
    e.situacao = Situacao::pausada_nova_geracao;
    throw std::runtime_error(
        "Outro computador enviou os dados dele para a casa antes. Use esses dados ou saia da casa.");
  }
  // An id no generation of this household had.
  std::string idNova;
  do {
    idNova = hexAleatorio(e.amb.sorteio(), e.amb.sorteio());
  } while (idNova == *casa || idNova == atual->id ||
           arquivos::existe(caminho(pastaLareo(pasta), kPrefixoGeracao + idNova)));
  const auto marca = hexAleatorio(e.amb.sorteio(), e.amb.sorteio());
  const auto numero = atual->numero + 1;
  const auto pastaNova = pastaDaGeracao(pasta, numero, idNova);

  // What it is doing, first: a start after a cut finishes it or drops it.
  eu.enviando = idNova;
  eu.numeroEnviando = numero;
  eu.marcaEnviando = marca;
  gravarIdentidade(e.amb.pastaDados, eu);
  {
    std::lock_guard trava(e.m);
    e.id = eu;
  }
  try {
    // The new generation's numbering starts here; the restored copy's own
    // files and what it had applied belong to the old one.
    e.exe(
        "BEGIN IMMEDIATE; DELETE FROM sincronia_saida; DELETE FROM sincronia_aplicados;"
        "DELETE FROM sincronia_vistos;"
        "INSERT INTO sincronia_local (id, computador, marca, proximo_numero, relogio) "
        "VALUES (1, $1, $2, 1, 0) ON CONFLICT (id) DO UPDATE SET computador = "
        "excluded.computador, marca = excluded.marca, proximo_numero = 1; COMMIT;",
        {eu.computador, marca});
    arquivos::criarPasta(pastaNova);
    const auto temporaria = caminho(pastaNova, "base.db.parcial");
    if (arquivos::existe(temporaria)) arquivos::remover(temporaria);
    e.exe("VACUUM INTO $1", {temporaria});
    arquivos::gravarNoDispositivo(temporaria);
    const auto base = caminho(pastaNova, "base.db");
    arquivos::renomear(temporaria, base);
    const auto conteudoBase = arquivos::lerTexto(base);
    const auto minha = caminho(pastaNova, std::to_string(eu.computador));
    arquivos::criarPasta(minha);
    json membro = {{"casa", idNova}, {"computador", eu.computador}};
    arquivos::escreverTexto(caminho(minha, "membro.json"), membro.dump(2) + "\n");
    // Last, whole or not at all: from here the household's data is this.
    json declaracao = {{"casa", *casa},
                       {"geracao", idNova},
                       {"numero", numero},
                       {"anterior", atual->id},
                       {"computador", eu.computador},
                       {"enviadaEm", e.amb.agoraMs()},
                       {"tamanhoBase", static_cast<std::uint64_t>(conteudoBase.size())},
                       {"resumoBase", host::sha384Hex(conteudoBase)}};
    arquivos::escreverTexto(caminho(pastaNova, kDeclaracao), declaracao.dump(2) + "\n");
  } catch (const std::exception& erro) {
    registrarAviso("sincronia", std::string("envio dos dados: ") + erro.what());
    e.resolverEnvio(eu);
    std::lock_guard trava(e.m);
    e.id = eu;
    if (eu.casa == idNova) {
      e.situacao = Situacao::ativa;
      return;
    }
    throw std::runtime_error("Não deu para escrever na pasta compartilhada.");
  }
  e.resolverEnvio(eu);
  std::lock_guard trava(e.m);
  e.id = eu;
  e.situacao = eu.casa == idNova ? Situacao::ativa : Situacao::pausada_restauracao;
  e.ultimoVisto.clear();
}

void Sincronia::recusarNovaGeracao() {
  auto& e = *estado_;
  Identidade eu;
  {
    std::lock_guard trava(e.m);
    if (!e.id || e.situacao != Situacao::pausada_nova_geracao) return;
    eu = *e.id;
  }
  std::optional<Geracao> atual;
  try {
    atual = geracaoAtual(eu.pasta);
  } catch (const std::exception&) {
  }
  if (!atual) throw std::runtime_error("A pasta não está acessível.");
  eu.recusada = atual->id;
  gravarIdentidade(e.amb.pastaDados, eu);
  std::lock_guard trava(e.m);
  e.id = eu;
}

Panorama Sincronia::panorama() const {
  auto& e = *estado_;
  Panorama p;
  std::optional<Identidade> eu;
  {
    std::lock_guard trava(e.m);
    p.situacao = e.situacao;
    eu = e.id;
  }
  if (!eu) return p;
  p.pasta = eu->pasta;
  p.casa = lerCasa(eu->pasta);
  p.computadores = 1;
  p.geracao = static_cast<int>(eu->geracao);
  const auto lareo = raiz(*eu);
  p.pastaGeracao = lareo;
  if (p.situacao == Situacao::pausada_nova_geracao) {
    try {
      if (const auto nova = geracaoAtual(eu->pasta); nova && nova->id != eu->casa) {
        p.novaGeracaoEmMs = nova->enviadaEmMs;
        p.novaGeracaoRecusada = nova->id == eu->recusada;
      }
    } catch (const std::exception&) {
      // The folder out of reach: the status says paused all the same.
    }
  }
  std::vector<std::string> nomes;
  try {
    nomes = arquivos::listarPasta(lareo);
  } catch (const std::exception&) {
    return p;
  }
  // The slowest of the others: how far it applied this computer's files.
  std::optional<std::int64_t> menorVisto;
  for (const auto& nome : nomes) {
    const auto outro = computadorDaPasta(nome);
    if (!outro || *outro == eu->computador) continue;
    const auto pastaOutro = caminho(lareo, nome);
    const auto membro = lerJson(caminho(pastaOutro, "membro.json"));
    if (!membroDaCasa(membro, eu->casa, *outro) || membro->value("saiu", false)) continue;
    ++p.computadores;
    std::int64_t visto = 0;
    const auto v = lerJson(caminho(pastaOutro, "visto.json"));
    if (membroDaCasa(v, eu->casa, *outro)) {
      const auto aplicados = v->find("aplicados");
      if (aplicados != v->end() && aplicados->is_object()) {
        const auto meu = aplicados->find(std::to_string(eu->computador));
        if (meu != aplicados->end() && meu->is_number_integer()) visto = meu->get<std::int64_t>();
      }
    }
    if (!menorVisto || visto < *menorVisto) menorVisto = visto;
  }
  const auto publicado = e.maiorPublicado();
  if (publicado && menorVisto && *menorVisto < *publicado) {
    // The first file it lacks says when it was made.
    const auto lido = lerDaPasta(caminho(caminho(lareo, std::to_string(eu->computador)),
                                         nomeDoArquivo(*menorVisto + 1)),
                                 kMaiorArquivo);
    if (lido.conteudo) {
      const auto leitura = lerArquivo(*lido.conteudo);
      if (const auto* a = std::get_if<ArquivoAlteracoes>(&leitura))
        p.esperandoDesdeMs = a->cabecalho.relogio >> 16;
    }
  }
  return p;
}

int Sincronia::publicar() {
  auto& e = *estado_;
  e.conferirGeracao();
  std::optional<Identidade> eu;
  {
    std::lock_guard trava(e.m);
    if (e.situacao != Situacao::ativa && e.situacao != Situacao::pasta_inacessivel) return 0;
    eu = e.id;
  }
  if (!e.pastaAcessivel()) {
    std::lock_guard trava(e.m);
    e.situacao = Situacao::pasta_inacessivel;
    return 0;
  }
  if (e.atrasado()) {
    std::lock_guard trava(e.m);
    e.situacao = Situacao::pausada_restauracao;
    return 0;
  }
  const auto saida = e.sel("SELECT numero, conteudo FROM sincronia_saida ORDER BY numero");
  const auto minha = caminho(raiz(*eu), std::to_string(eu->computador));
  std::int64_t ultimo = 0;
  int escritos = 0;
  try {
    arquivos::criarPasta(minha);
    for (const auto& l : saida) {
      const auto numero = inteiro(l, "numero");
      arquivos::escreverTexto(caminho(minha, nomeDoArquivo(numero)), texto(l, "conteudo"));
      ultimo = numero;
      ++escritos;
    }
  } catch (const std::exception& erro) {
    registrarAviso("sincronia", std::string("pasta inacessível: ") + erro.what());
    std::lock_guard trava(e.m);
    e.situacao = Situacao::pasta_inacessivel;
  }
  if (escritos > 0) e.exe("DELETE FROM sincronia_saida WHERE numero <= $1", {ultimo});
  std::lock_guard trava(e.m);
  if (escritos == static_cast<int>(saida.size()) && e.situacao == Situacao::pasta_inacessivel)
    e.situacao = Situacao::ativa;
  return escritos;
}

ResumoRodada Sincronia::receber() {
  auto& e = *estado_;
  ResumoRodada resumo;
  e.conferirGeracao();
  std::optional<Identidade> eu;
  {
    std::lock_guard trava(e.m);
    if (e.situacao != Situacao::ativa) return resumo;
    eu = e.id;
  }
  const auto lareo = raiz(*eu);
  std::vector<std::int64_t> outros;
  // The computers that left, with their last file when they said it.
  std::map<std::int64_t, std::optional<std::int64_t>> saiu;
  try {
    for (const auto& nome : arquivos::listarPasta(lareo)) {
      // The household's own files, and what a sync program keeps beside them.
      if (!soDigitos(nome)) continue;
      const auto outro = computadorDaPasta(nome);
      if (!outro) {
        e.recusar(resumo, nome, "pasta que não é de um computador");
        continue;
      }
      if (*outro == eu->computador) continue;
      std::error_code ec;
      if (std::filesystem::symlink_status(caminho(lareo, nome), ec).type() !=
          std::filesystem::file_type::directory) {
        e.recusar(resumo, nome, "não é uma pasta comum");
        continue;
      }
      const auto membro = lerJson(caminho(caminho(lareo, nome), "membro.json"));
      if (!membroDaCasa(membro, eu->casa, *outro)) {
        e.recusar(resumo, nome + "/membro.json", "computador que não entrou nesta casa");
        continue;
      }
      outros.push_back(*outro);
      if (membro->value("saiu", false)) {
        const auto ultimo = membro->find("ultimo");
        saiu[*outro] = ultimo != membro->end() && ultimo->is_number_integer()
                           ? std::optional(ultimo->get<std::int64_t>())
                           : std::nullopt;
      }
    }
  } catch (const std::exception& erro) {
    registrarAviso("sincronia", std::string("pasta inacessível: ") + erro.what());
    return resumo;
  }

  std::map<std::int64_t, std::int64_t> aplicados;
  for (const auto& l : e.sel("SELECT computador, numero FROM sincronia_aplicados"))
    aplicados[inteiro(l, "computador")] = inteiro(l, "numero");
  const auto proprio = e.sel("SELECT proximo_numero FROM sincronia_local WHERE id = 1");
  const std::int64_t meuUltimo =
      proprio.empty() ? 0 : inteiro(proprio.front(), "proximo_numero") - 1;

  std::set<std::int64_t> parados;  // refused: nothing after it is applied
  bool avancou = true;
  std::map<std::int64_t, bool> esperando;
  while (avancou) {
    avancou = false;
    esperando.clear();
    for (const auto outro : outros) {
      if (parados.count(outro)) continue;
      const auto numero = aplicados[outro] + 1;
      const auto nome = nomeDoArquivo(numero);
      const auto arquivo = caminho(caminho(lareo, std::to_string(outro)), nome);
      const auto lido = lerDaPasta(arquivo, kMaiorArquivo);
      if (!lido.recusa.empty()) {
        e.recusar(resumo, outro, nome, lido.recusa);
        parados.insert(outro);
        continue;
      }
      if (!lido.conteudo) continue;  // not there (yet)
      const auto leitura = lerArquivo(*lido.conteudo);
      if (std::holds_alternative<Incompleto>(leitura)) {
        esperando[outro] = true;
        continue;
      }
      if (const auto* r = std::get_if<Recusado>(&leitura)) {
        e.recusar(resumo, outro, nome, r->motivo);
        parados.insert(outro);
        continue;
      }
      const auto& a = std::get<ArquivoAlteracoes>(leitura);
      if (a.cabecalho.casa != eu->casa || a.cabecalho.computador != outro ||
          a.cabecalho.numero != numero) {
        e.recusar(resumo, outro, nome, "cabeçalho de outra casa, computador ou número");
        parados.insert(outro);
        continue;
      }
      bool falta = false;
      for (const auto& [computador, visto] : a.cabecalho.depende) {
        const auto ja = computador == eu->computador ? meuUltimo : aplicados[computador];
        if (ja < visto) falta = true;
      }
      if (falta) {
        esperando[outro] = true;
        continue;
      }
      std::vector<host::Alteracao> lista;
      try {
        lista = host::lerAlteracoes(a.changeset);
      } catch (const std::exception& erro) {
        e.recusar(resumo, outro, nome, erro.what());
        parados.insert(outro);
        continue;
      }
      if (auto problema = problemaNoEsquema(e.esquema, lista)) {
        e.recusar(resumo, outro, nome, *problema);
        parados.insert(outro);
        continue;
      }
      try {
        Aplicacao aplicacao(e.esquema, a.cabecalho, lista);
        e.amb.banco->aplicarAlteracoes(
            e.amb.endereco, a.changeset,
            [&](const host::Conflito& c) { return aplicacao.decidir(c); },
            [&](const host::Executor& executar) { aplicacao.antes(executar); },
            [&](const host::Executor& executar) {
              aplicacao.depois(executar);
              e.registrarVersoes(lista, a.cabecalho.relogio, origemDaAlteracao(outro, numero),
                                 executar);
              executar(
                  "INSERT INTO sincronia_aplicados (computador, numero) VALUES ($1, $2) "
                  "ON CONFLICT (computador) DO UPDATE SET numero = excluded.numero",
                  {outro, numero});
              for (const auto& [origem, visto] : a.cabecalho.depende)
                executar(
                    "INSERT INTO sincronia_vistos (computador, origem, numero) VALUES ($1, $2, "
                    "$3) ON CONFLICT (computador, origem) DO UPDATE SET numero = "
                    "MAX(numero, excluded.numero)",
                    {outro, origem, visto});
              const auto l = executar("SELECT relogio FROM sincronia_local WHERE id = 1", {});
              executar("UPDATE sincronia_local SET relogio = $1 WHERE id = 1",
                       {e.proximoRelogio(l.empty() ? 0 : inteiro(l.front(), "relogio"),
                                         a.cabecalho.relogio)});
            });
      } catch (const std::exception& erro) {
        e.recusar(resumo, outro, nome, std::string("não aplicado: ") + erro.what());
        parados.insert(outro);
        continue;
      }
      e.viuRelogio(a.cabecalho.relogio);
      aplicados[outro] = numero;
      ++resumo.aplicados;
      avancou = true;
    }
  }
  resumo.esperando = static_cast<int>(esperando.size());
  // A computer that left counts until its last file is applied here.
  std::vector<std::int64_t> membros;
  for (const auto outro : outros) {
    const auto s = saiu.find(outro);
    if (s == saiu.end() || !s->second || aplicados[outro] < *s->second) membros.push_back(outro);
  }
  try {
    resumo.esquecidas = e.esquecerOQueTodosViram(membros, aplicados, resumo.aplicados > 0);
  } catch (const std::exception& erro) {
    registrarAviso("sincronia", std::string("versões não esquecidas: ") + erro.what());
  }
  try {
    juntarCategorias(
        [&](const std::string& sql, const std::vector<Valor>& v) { return e.sel(sql, v); },
        [&](const std::string& sql, const std::vector<Valor>& v) { e.exe(sql, v); });
  } catch (const std::exception& erro) {
    // Tried again at the next round.
    registrarAviso("sincronia", std::string("categorias não juntadas: ") + erro.what());
  }
  // What this computer has applied of each other, for their status lines.
  json vistos = json::object();
  for (const auto& [computador, numero] : aplicados)
    if (numero > 0) vistos[std::to_string(computador)] = numero;
  json visto = {{"casa", eu->casa}, {"computador", eu->computador}, {"aplicados", vistos}};
  const auto conteudo = visto.dump(2) + "\n";
  bool mudou = false;
  {
    std::lock_guard trava(e.m);
    mudou = conteudo != e.ultimoVisto;
  }
  if (mudou) {
    try {
      arquivos::escreverTexto(
          caminho(caminho(lareo, std::to_string(eu->computador)), "visto.json"), conteudo);
      std::lock_guard trava(e.m);
      e.ultimoVisto = conteudo;
    } catch (const std::exception& erro) {
      registrarAviso("sincronia", std::string("pasta inacessível: ") + erro.what());
    }
  }
  return resumo;
}

ResumoRodada Sincronia::sincronizar() {
  const int enviados = publicar();
  auto resumo = receber();
  resumo.enviados = enviados;
  return resumo;
}

Situacao Sincronia::situacao() const {
  std::lock_guard trava(estado_->m);
  return estado_->situacao;
}

std::optional<std::int64_t> Sincronia::computador() const {
  std::lock_guard trava(estado_->m);
  if (!estado_->id) return std::nullopt;
  return estado_->id->computador;
}

std::vector<Aviso> Sincronia::avisosPendentes() const {
  std::vector<Aviso> saida;
  if (situacao() == Situacao::fora) return saida;
  for (const auto& l :
       estado_->sel("SELECT id, tipo, mensagem, criado_em FROM sincronia_avisos WHERE visto = 0 "
                    "ORDER BY id"))
    saida.push_back({inteiro(l, "id"), texto(l, "tipo"), texto(l, "mensagem"), texto(l, "criado_em")});
  return saida;
}

void Sincronia::marcarAvisoVisto(std::int64_t id) {
  estado_->exe("UPDATE sincronia_avisos SET visto = 1 WHERE id = $1", {id});
}

void Sincronia::aoGravar(std::function<void()> aviso) {
  std::lock_guard trava(estado_->m);
  estado_->aoGravar = std::move(aviso);
}

}  // namespace lareo::sincronia
