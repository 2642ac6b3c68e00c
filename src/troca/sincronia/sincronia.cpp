#include "troca/sincronia/sincronia.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

#include "core/aviso.h"
#include "host/alteracoes.h"
#include "host/arquivos.h"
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
// casa.json and membro.json are a few lines.
constexpr std::uintmax_t kMaiorDescricao = 16u * 1024u;

struct Identidade {
  std::string pasta;
  std::string casa;
  std::string marca;
  std::int64_t computador = 0;
  bool entrando = false;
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
  return id;
}

void gravarIdentidade(const std::string& pastaDados, const Identidade& id) {
  json j = json::object();
  j["pasta"] = id.pasta;
  j["casa"] = id.casa;
  j["computador"] = id.computador;
  j["marca"] = id.marca;
  j["entrando"] = id.entrando;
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

std::int64_t inteiro(const Linha& l, std::string_view coluna) {
  return host::comoInteiro(host::campo(l, coluna)).value_or(0);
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
    const auto local =
        executar("SELECT proximo_numero, relogio FROM sincronia_local WHERE id = 1", {});
    if (local.empty()) throw std::runtime_error("sincronia sem estado local");
    CabecalhoAlteracoes c;
    c.casa = eu->casa;
    c.computador = eu->computador;
    c.numero = inteiro(local.front(), "proximo_numero");
    // The clock never falls behind the ids it sealed: after a restart, or on
    // the computers that apply this file, new ids start past them.
    std::int64_t momento = 0;
    {
      std::lock_guard trava(m);
      momento = ultimoMomento;
    }
    c.relogio = proximoRelogio(inteiro(local.front(), "relogio"), (momento + kEpocaMs) << 16);
    for (const auto& l :
         executar("SELECT computador, numero FROM sincronia_aplicados WHERE computador <> $1",
                  {eu->computador}))
      c.depende[inteiro(l, "computador")] = inteiro(l, "numero");
    executar("INSERT INTO sincronia_saida (numero, conteudo) VALUES ($1, $2)",
             {c.numero, montarArquivo(c, changeset)});
    executar("UPDATE sincronia_local SET proximo_numero = $1, relogio = $2 WHERE id = 1",
             {c.numero + 1, c.relogio});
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
    for (const auto& a : lista) {
      for (const auto& [coluna, chave] : colunasComVersao(esquema, a)) {
        executar(
            "INSERT INTO sincronia_versoes (tabela, chave, relogio, computador) VALUES ($1, $2, "
            "$3, $4) ON CONFLICT (tabela, chave) DO UPDATE SET relogio = excluded.relogio, "
            "computador = excluded.computador "
            "WHERE (excluded.relogio, excluded.computador) > (relogio, computador)",
            {a.tabela, chave, relogio, origem});
      }
      if (a.operacao == host::Operacao::remocao) {
        executar(
            "INSERT INTO sincronia_apagados (tabela, chave, linha) VALUES ($1, $2, $3) "
            "ON CONFLICT (tabela, chave) DO UPDATE SET linha = excluded.linha",
            {a.tabela, chaveDaLinha(a), linhaEmJson(a.antes)});
      }
    }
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
           arquivos::listarPasta(caminho(pastaLareo(id->pasta), std::to_string(id->computador)))) {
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
  const auto local = e.sel("SELECT computador, marca, proximo_numero FROM sincronia_local");
  Situacao situacao = Situacao::ativa;
  if (id->entrando &&
      !(local.size() == 1 && inteiro(local.front(), "computador") == id->computador)) {
    // The household's base became app.db: it now starts its own numbering,
    // having seen the base's author up to where the base was taken.
    std::string sql = "BEGIN IMMEDIATE; DELETE FROM sincronia_saida; DELETE FROM sincronia_avisos;";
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
  e.amb.banco->capturar(e.amb.endereco, estado_);
  return situacao;
}

void Sincronia::criarCasa(const std::string& pasta) {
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
  json casa = {{"casa", id.casa}, {"base", "base.db"}};
  arquivos::escreverTexto(caminho(lareo, "casa.json"), casa.dump(2) + "\n");
  gravarIdentidade(e.amb.pastaDados, id);
  iniciar();
}

void Sincronia::prepararEntrada(const std::string& pastaDados, const std::string& pasta,
                                std::uint64_t sorteio) {
  if (lerIdentidade(pastaDados))
    throw std::runtime_error("Este computador já faz parte de uma casa.");
  const auto lareo = pastaLareo(pasta);
  const auto casa = lerJson(caminho(lareo, "casa.json"));
  const auto base = caminho(lareo, "base.db");
  // The household's id goes into every file's header: 32 hex digits, nothing else.
  const auto idCasa = casa ? casa->find("casa") : json::const_iterator();
  if (!casa || idCasa == casa->end() || !idCasa->is_string() ||
      idCasa->get<std::string>().size() != 32 ||
      idCasa->get<std::string>().find_first_not_of("0123456789abcdef") != std::string::npos ||
      !arquivos::existe(base))
    throw std::runtime_error("Essa pasta não tem uma casa do Lareo.");
  std::set<std::int64_t> ocupados;
  for (const auto& nome : arquivos::listarPasta(lareo))
    if (soDigitos(nome)) ocupados.insert(std::stoll(nome));
  Identidade id;
  id.pasta = pasta;
  id.casa = idCasa->get<std::string>();
  id.marca = hexAleatorio(sorteio, sorteio * 0x9e3779b97f4a7c15ULL + 1);
  std::uint64_t s = sorteio;
  do {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    id.computador = static_cast<std::int64_t>((s >> 20) % kMaiorComputador) + 1;
  } while (ocupados.count(id.computador));
  arquivos::criarPasta(pastaDados);
  const auto app = caminho(pastaDados, "app.db");
  if (arquivos::existe(app)) {
    // This computer's own data stays beside the household's, untouched.
    for (const char* sufixo : {"", "-wal", "-shm"}) {
      const auto de = app + sufixo;
      if (arquivos::existe(de))
        arquivos::renomear(de, caminho(pastaDados, std::string("app-antes-de-entrar.db") + sufixo));
    }
  }
  arquivos::copiar(base, app);
  const auto minha = caminho(lareo, std::to_string(id.computador));
  arquivos::criarPasta(minha);
  json membro = {{"casa", id.casa}, {"computador", id.computador}};
  arquivos::escreverTexto(caminho(minha, "membro.json"), membro.dump(2) + "\n");
  id.entrando = true;
  gravarIdentidade(pastaDados, id);
}

int Sincronia::publicar() {
  auto& e = *estado_;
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
  const auto minha = caminho(pastaLareo(eu->pasta), std::to_string(eu->computador));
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
  std::optional<Identidade> eu;
  {
    std::lock_guard trava(e.m);
    if (e.situacao != Situacao::ativa) return resumo;
    eu = e.id;
  }
  const auto lareo = pastaLareo(eu->pasta);
  std::vector<std::int64_t> outros;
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
       estado_->sel("SELECT id, tipo, mensagem FROM sincronia_avisos WHERE visto = 0 ORDER BY id"))
    saida.push_back({inteiro(l, "id"), texto(l, "tipo"), texto(l, "mensagem")});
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
