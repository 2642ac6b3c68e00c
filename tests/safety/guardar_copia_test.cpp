/*
 * Tests the save-a-copy flow: the checks that keep a destination out of the data folder (first on
 * the text alone, then on the real path after links and ".."), the default file name, and
 * guardarCopia or guardarCopiaCom run from start to end. The fixture puts a DialogoDeTeste in the
 * host, so a test sets `resposta` to the path the user would pick and reads `pedidos` to see what
 * was asked. operacoes() rebuilds the host bindings with a fixed clock, so one test can break one
 * binding at a time. Across the tests, trabalho must end empty, and the last-copy date is read
 * back to see whether a save recorded it.
 */
#include "safety/guardar_copia.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "core/aviso.h"
#include "host/arquivos.h"
#include "host/migracoes.h"
#include "safety/estado_app.h"
#include "safety/operacoes_teste.h"
#include "store/conexao.h"

namespace lareo::safety {
namespace {

namespace fs = std::filesystem;

using teste::contarLinhas;
using teste::DialogoDeTeste;
using teste::nomesEm;

// The check works on the text alone. Case and the kind of slash are ignored, a trailing slash is
// allowed, and the folder itself counts as inside. A sibling whose name only adds a "2", or one a
// letter shorter, is outside, so the match must end on a path separator.
TEST(EstaDentroDaPasta, ComparaTextosSemDiferenciarMaiusculasNemBarras) {
  const std::string pasta = R"(C:\Users\Ana\AppData\Roaming\br.lareo)";
  struct Caso {
    std::string candidato;
    bool dentro;
  } casos[] = {
      {R"(C:\Users\Ana\AppData\Roaming\br.lareo)", true},
      {R"(C:\Users\Ana\AppData\Roaming\br.lareo\backups\auto\app.db)", true},
      {"c:/users/ana/appdata/roaming/BR.LAREO/trabalho/x.db", true},
      {"C:/Users/Ana/AppData/Roaming/br.lareo/", true},
      {R"(C:\Users\Ana\AppData\Roaming\br.lareo2\Lareo - 2026-03-15.db)", false},
      {R"(C:\Users\Ana\AppData\Roaming\br.lare)", false},
      {R"(C:\Users\Ana\Documents\Lareo - 2026-03-15.db)", false},
      {R"(E:\Lareo - 2026-03-15.db)", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(estaDentroDaPasta(pasta, c.candidato), c.dentro) << c.candidato;
}

// The real check resolves the directory link and ".." before comparing. The path through
// "atalho/novo" does not exist yet and still counts as inside, so resolving must cope with parts
// that are missing.
TEST(EstaDentroDaPastaReal, SegueAtalhosEPontoPonto) {
  teste::PastaTemporaria temp;
  const fs::path dados = temp.caminho() / "dados";
  fs::create_directories(dados / "backups");
  fs::create_directories(temp.caminho() / "dados2");
  fs::create_directory_symlink(dados, temp.caminho() / "atalho");

  const std::string pasta = dados.string();
  struct Caso {
    std::string candidato;
    bool dentro;
  } casos[] = {
      {(temp.caminho() / "atalho" / "app.db").string(), true},
      {(temp.caminho() / "atalho" / "novo" / "x.db").string(), true},
      {(temp.caminho() / "dados2" / ".." / "dados" / "app.db").string(), true},
      {(dados / "backups" / ".." / ".." / "fora.db").string(), false},
      {(temp.caminho() / "dados2" / "x.db").string(), false},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(estaDentroDaPastaReal(pasta, c.candidato), c.dentro) << c.candidato;
  }
}

// The four-digit time is split into hours and minutes around an "h", and the date goes in as
// given.
TEST(NomePadraoDaCopia, LevaAMarcaADataEAHora) {
  EXPECT_EQ(nomePadraoDaCopia("2026-03-15", "1405"), "Lareo - 2026-03-15 14h05.db");
  EXPECT_EQ(nomePadraoDaCopia("2026-12-31", "0000"), "Lareo - 2026-12-31 00h00.db");
}

// Adds two rows to the live data, so every saved copy can be checked for a count of 2 against the
// live count.
class GuardarCopiaTest : public teste::AmbienteTeste {
 protected:
  void SetUp() override {
    AmbienteTeste::SetUp();
    dialogo_ = std::make_shared<DialogoDeTeste>();
    host_->dialogos = dialogo_;
    fs::create_directories(temp_.caminho() / "pendrive");
    auto banco = store::obterBanco();
    banco->executar(
        "INSERT INTO lancamentos (tipo, valor_centavos, data, categoria_id, conta_id) "
        "VALUES ('saiu', 1250, '2026-03-10', 1, 1), ('entrou', 300000, '2026-03-05', 9, 2)");
  }
  std::string pendrive(const std::string& nome) const {
    return (temp_.caminho() / "pendrive" / nome).string();
  }

  // The host's bindings, as guardarCopia makes them, with a fixed clock.
  OperacoesGuardarCopia operacoes(Instante agora) {
    OperacoesGuardarCopia ops;
    // Only the base OperacoesArquivo part is assigned here, so the fields that belong to the
    // derived struct are set one by one below.
    static_cast<OperacoesArquivo&>(ops) = operacoesDoHost();
    ops.agora = [agora] { return agora; };
    auto dialogo = dialogo_;
    // The default name is passed as caminhoPadrao. The dialog's answer (a path, or nullopt to
    // cancel) becomes the result.
    ops.escolherDestino = [dialogo](const std::string& nome) {
      host::OpcoesDialogo o;
      o.caminhoPadrao = nome;
      return dialogo->salvar(o);
    };
    auto banco = store::obterBanco();
    // VACUUM INTO on the live connection writes a standalone, consistent file at the given path.
    ops.criarCopiaConsistente = [banco](const std::string& a) {
      banco->executar("VACUUM INTO $1", {a});
    };
    // These destination operations include resolverLinks, which one failure case below replaces.
    ops.destino = operacoesDeDestino(dados());
    return ops;
  }

  // Shared with the lambdas in operacoes(), so a test can change `resposta` after the bindings are
  // built.
  std::shared_ptr<DialogoDeTeste> dialogo_;
};

TEST_F(GuardarCopiaTest, GuardaUmaCopiaCompletaEAnotaADataDeHoje) {
  const std::string destino = pendrive("Lareo - hoje.db");
  dialogo_->resposta = destino;
  // guardarCopia() reads the real clock, so the time is taken before and after. The default name
  // and the recorded date may match either side of a minute or day change.
  const auto antes = dataHoraLocal(std::chrono::system_clock::now());

  const auto r = guardarCopia();

  const auto depois = dataHoraLocal(std::chrono::system_clock::now());
  ASSERT_EQ(r.resultado, ResultadoGuardarCopia::Tipo::ok) << r.detalhe;
  EXPECT_TRUE(r.estadoGravado);
  ASSERT_EQ(dialogo_->pedidos.size(), 1u);
  EXPECT_EQ(dialogo_->pedidos[0].titulo, "Guardar uma cópia dos meus dados");
  ASSERT_EQ(dialogo_->pedidos[0].filtros.size(), 1u);
  EXPECT_EQ(dialogo_->pedidos[0].filtros[0].nome, "Cópia do Lareo");
  EXPECT_EQ(dialogo_->pedidos[0].filtros[0].extensoes, std::vector<std::string>{"db"});
  EXPECT_TRUE(dialogo_->pedidos[0].caminhoPadrao == nomePadraoDaCopia(antes.dataISO, antes.hhmm) ||
              dialogo_->pedidos[0].caminhoPadrao == nomePadraoDaCopia(depois.dataISO, depois.hhmm));

  EXPECT_EQ(contarLinhas(destino, "SELECT COUNT(*) FROM lancamentos"), 2);
  // The copy carries every migration of the app, marked as successful.
  EXPECT_EQ(contarLinhas(destino, "SELECT MAX(version) FROM _schema_migrations WHERE success = 1"),
            static_cast<int>(host::migracoesDoApp().back().versao));
  // No "-wal" file next to the destination, so the copy is one self-contained file.
  EXPECT_FALSE(fs::exists(destino + "-wal"));
  EXPECT_TRUE(nomesEm(dados("trabalho")).empty());

  const auto ultima = lerUltimaCopia();
  ASSERT_TRUE(ultima.has_value());
  EXPECT_TRUE(*ultima == antes.dataISO || *ultima == depois.dataISO) << *ultima;
}

TEST_F(GuardarCopiaTest, DataAnotadaEhADoInicioMesmoQueTermineDepoisDaMeiaNoite) {
  // 23:59:59.900 local: the date is the one the save began on.
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from zero. tm_isdst = -1 leaves the daylight-saving choice
  // to mktime.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 15;
  t.tm_hour = 23;
  t.tm_min = 59;
  t.tm_sec = 59;
  t.tm_isdst = -1;
  const Instante inicio =
      std::chrono::system_clock::from_time_t(std::mktime(&t)) + std::chrono::milliseconds(900);
  auto ops = operacoes(inicio);
  // A clock that has passed midnight by the second time it is read.
  auto leituras = std::make_shared<int>(0);
  ops.agora = [inicio, leituras] {
    // The first read gives the start time and every later read gives one second more, past
    // midnight. The name and the date must both come from that first read.
    return inicio + std::chrono::seconds((*leituras)++ == 0 ? 0 : 1);
  };
  dialogo_->resposta = pendrive("x.db");
  const auto r = guardarCopiaCom(ops);
  ASSERT_EQ(r.resultado, ResultadoGuardarCopia::Tipo::ok) << r.detalhe;
  EXPECT_EQ(dialogo_->pedidos.at(0).caminhoPadrao, "Lareo - 2026-03-15 23h59.db");
  EXPECT_EQ(lerUltimaCopia(), "2026-03-15");
}

TEST_F(GuardarCopiaTest, CancelarNaoDeixaNada) {
  // An empty answer means the dialog was cancelled. Nothing may be written, not even
  // estado-app.json.
  dialogo_->resposta.reset();
  const auto r = guardarCopia();
  EXPECT_EQ(r.resultado, ResultadoGuardarCopia::Tipo::cancelado);
  EXPECT_TRUE(nomesEm(dados("trabalho")).empty());
  EXPECT_FALSE(fs::exists(dados("estado-app.json")));
  EXPECT_EQ(lerUltimaCopia(), std::nullopt);
}

TEST_F(GuardarCopiaTest, RecusaDestinoDentroDaPastaDeDados) {
  fs::create_directory_symlink(dados(), temp_.caminho() / "atalho");
  std::string maiusculas = dados("backups/minha.db");
  // The character goes through unsigned char because std::toupper on a negative char is undefined.
  for (auto& c : maiusculas) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // One text form and one real-path form of each way into the folder: the folder itself, a file in
  // it, a doubled slash, capitals (caught only by the text check on a case-sensitive disk), a
  // directory link, and "..". This refusal leaves `detalhe` empty.
  const std::string recusados[] = {
      dados(),
      dados("app.db"),
      dados() + "//trabalho/x.db",
      maiusculas,
      (temp_.caminho() / "atalho" / "app.db").string(),
      (temp_.caminho() / "pendrive" / ".." / "dados" / "app.db").string(),
  };
  const auto tamanhoAntes = fs::file_size(dados("app.db"));
  for (const auto& destino : recusados) {
    dialogo_->resposta = destino;
    const auto r = guardarCopia();
    EXPECT_EQ(r.resultado, ResultadoGuardarCopia::Tipo::erro) << destino;
    EXPECT_EQ(r.motivo, MotivoGuardar::destino_dentro_da_pasta_do_app) << destino;
    EXPECT_TRUE(r.detalhe.empty());
  }
  EXPECT_EQ(fs::file_size(dados("app.db")), tamanhoAntes);
  EXPECT_TRUE(nomesEm(dados("trabalho")).empty());
  EXPECT_FALSE(fs::exists(dados("estado-app.json")));
  EXPECT_EQ(contarLinhas(dados("app.db"), "SELECT COUNT(*) FROM lancamentos"), 2);
}

TEST_F(GuardarCopiaTest, AceitaPastaIrmaCujoNomeComecaComODaPastaDeDados) {
  // A sibling folder named like the data folder plus "2" must be accepted, the counterpart of the
  // prefix case above.
  fs::create_directories(dados() + "2");
  dialogo_->resposta = dados() + "2/copia.db";
  const auto r = guardarCopia();
  ASSERT_EQ(r.resultado, ResultadoGuardarCopia::Tipo::ok) << r.detalhe;
  EXPECT_EQ(contarLinhas(dados() + "2/copia.db", "SELECT COUNT(*) FROM lancamentos"), 2);
}

TEST_F(GuardarCopiaTest, SubstituiArquivoExistenteEArquivoDeTrabalhoDeMesmoNome) {
  const Instante agora = std::chrono::system_clock::now();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(agora.time_since_epoch()).count();
  fs::create_directories(dados("trabalho"));
  // The leftover uses the work-file name built from the same `agora` in milliseconds that the save
  // gets, so the save must replace it rather than fail on it.
  std::ofstream(dados("trabalho/copia-" + std::to_string(ms) + ".db"))
      << "sobra de uma tentativa anterior";
  const std::string destino = pendrive("antiga.db");
  std::ofstream(destino) << "uma cópia antiga qualquer";
  dialogo_->resposta = destino;

  const auto r = guardarCopiaCom(operacoes(agora));

  ASSERT_EQ(r.resultado, ResultadoGuardarCopia::Tipo::ok) << r.detalhe;
  EXPECT_EQ(contarLinhas(destino, "SELECT COUNT(*) FROM lancamentos"), 2);
  EXPECT_TRUE(nomesEm(dados("trabalho")).empty());
}

TEST_F(GuardarCopiaTest, CadaFalhaDaSeuMotivoENaoDeixaArquivoDeTrabalho) {
  const Instante agora = std::chrono::system_clock::now();
  // Builds a binding that accepts any arguments and throws, so it fits any signature in
  // OperacoesGuardarCopia.
  auto falha = [](const std::string& texto) {
    return [texto](auto&&...) -> void { throw std::runtime_error(texto); };
  };
  struct Caso {
    const char* nome;
    std::function<void(OperacoesGuardarCopia&)> estragar;
    ResultadoGuardarCopia::Tipo resultado;
    std::optional<MotivoGuardar> motivo;
    // registra: at least one warning must be logged, and every tag must be "guardar-copia".
    bool registra;
    bool estadoGravado;
  };
  const std::vector<Caso> casos = {
      {"diálogo",
       [&](auto& o) {
         o.escolherDestino = [](const std::string&) -> std::optional<std::string> {
           throw std::runtime_error("diálogo quebrou");
         };
       },
       ResultadoGuardarCopia::Tipo::erro, MotivoGuardar::falha_ao_preparar, true, false},
      {"pasta trabalho", [&](auto& o) { o.criarPasta = falha("sem permissão"); },
       ResultadoGuardarCopia::Tipo::erro, MotivoGuardar::falha_ao_preparar, false, false},
      {"teste do arquivo de trabalho",
       [&](auto& o) {
         o.existe = [](const std::string&) -> bool { throw std::runtime_error("disco sumiu"); };
       },
       ResultadoGuardarCopia::Tipo::erro, MotivoGuardar::falha_ao_preparar, true, false},
      {"cópia consistente",
       [&](auto& o) { o.criarCopiaConsistente = falha("output file already exists"); },
       ResultadoGuardarCopia::Tipo::erro, MotivoGuardar::falha_ao_criar_copia, false, false},
      {"cópia ao destino", [&](auto& o) { o.copiarArquivo = falha("sem espaço"); },
       ResultadoGuardarCopia::Tipo::erro, MotivoGuardar::falha_ao_copiar_destino, false, false},
      {"destino que não se resolve",
       [&](auto& o) {
         o.destino.resolverLinks = [](const std::string&) -> std::string {
           throw std::runtime_error("links demais");
         };
       },
       ResultadoGuardarCopia::Tipo::erro, MotivoGuardar::falha_ao_preparar, true, false},
      {"estado",
       [&](auto& o) {
         o.escreverTexto = [](const std::string&, const std::string&) {
           throw std::runtime_error("somente leitura");
         };
       },
       ResultadoGuardarCopia::Tipo::ok, std::nullopt, true, false},
  };
  dialogo_->resposta = pendrive("x.db");
  for (const auto& c : casos) {
    // Declared inside the loop, so each case sees only its own warnings.
    teste::CapturaAvisos avisos;
    auto ops = operacoes(agora);
    c.estragar(ops);
    const auto r = guardarCopiaCom(ops);
    const auto tags = avisos.tags();

    EXPECT_EQ(r.resultado, c.resultado) << c.nome;
    EXPECT_EQ(r.motivo, c.motivo) << c.nome;
    EXPECT_EQ(r.estadoGravado, c.estadoGravado) << c.nome;
    if (c.motivo) {
      EXPECT_FALSE(r.detalhe.empty()) << c.nome;
    }
    EXPECT_EQ(!tags.empty(), c.registra) << c.nome;
    for (const auto& t : tags) EXPECT_EQ(t, "guardar-copia") << c.nome;
    EXPECT_TRUE(nomesEm(dados("trabalho")).empty()) << c.nome;
    EXPECT_EQ(lerUltimaCopia(), std::nullopt) << c.nome;
    // The destination is removed between cases, so every case starts with no file at x.db.
    fs::remove(pendrive("x.db"));
  }
}

// A link on the desktop to a copy on the USB stick: the stick's file gets the
// new copy, written beside it, and the link stays a link.
TEST_F(GuardarCopiaTest, GuardarSobreUmLinkSubstituiOAlvo) {
  teste::escrever(pendrive("Lareo.db"), "cópia antiga");
  const std::string atalho = (temp_.caminho() / "atalho.db").string();
  fs::create_symlink(pendrive("Lareo.db"), atalho);
  dialogo_->resposta = atalho;
  const auto r = guardarCopiaCom(operacoes(teste::instanteFixo()));
  ASSERT_EQ(r.resultado, ResultadoGuardarCopia::Tipo::ok) << r.detalhe;
  EXPECT_TRUE(fs::is_symlink(atalho));
  EXPECT_EQ(teste::contarLinhas(pendrive("Lareo.db"), "SELECT count(*) FROM lancamentos"), 2);
  // Only the target file remains in the folder, so the temporary written beside it was moved into
  // place without a trace.
  EXPECT_EQ(nomesEm(temp_.caminho() / "pendrive"), std::vector<std::string>{"Lareo.db"});

  // A link that leads into the data folder is refused like the folder itself.
  const std::string paraDentro = (temp_.caminho() / "para-dentro.db").string();
  // The target inside the data folder does not exist. The link is still resolved and refused.
  fs::create_symlink(dados("backups.db"), paraDentro);
  dialogo_->resposta = paraDentro;
  EXPECT_EQ(guardarCopiaCom(operacoes(teste::instanteFixo())).motivo,
            MotivoGuardar::destino_dentro_da_pasta_do_app);
}

// A save cut short leaves its hidden temporary file on the stick; the next
// save to that folder removes ours, and nothing else.
TEST_F(GuardarCopiaTest, ProximaCopiaLimpaOsTemporariosDoAppNoDestino) {
  // The names removed all start with a dot, then a .db name, ".tmp-", and three numbers separated
  // by dashes. Each kept name breaks one of these: letters, a .jpg name, no leading dot, or only
  // two numbers.
  const std::vector<std::string> nossos = {".x.db.tmp-123-0-456789",
                                           ".Lareo - 2026-03-14.db.tmp-9-1-2"};
  const std::vector<std::string> alheios = {".x.db.tmp-abc", ".foto.jpg.tmp-1-2-3",
                                            "notas.tmp-1-2-3", ".x.db.tmp-1-2"};
  for (const auto& n : nossos) teste::escrever(pendrive(n), "resto");
  for (const auto& n : alheios) teste::escrever(pendrive(n), "de outro programa");
  dialogo_->resposta = pendrive("x.db");
  ASSERT_EQ(guardarCopiaCom(operacoes(teste::instanteFixo())).resultado,
            ResultadoGuardarCopia::Tipo::ok);
  auto esperados = alheios;
  esperados.push_back("x.db");
  std::sort(esperados.begin(), esperados.end());
  EXPECT_EQ(nomesEm(temp_.caminho() / "pendrive"), esperados);
}

// The save rewrites estado-app.json with only ultimaCopiaISO changed. The other two fields are
// read back from the old file, and the unknown key plays no part.
TEST_F(GuardarCopiaTest, MantemOsOutrosCamposDoEstado) {
  fs::create_directories(dados());
  std::ofstream(dados("estado-app.json"))
      << R"({"versaoUltimaExecucao":"0.4.0","ultimaCopiaISO":"2025-01-01","ultimoLembreteISO":"2026-03-01","x":1})";
  const Instante agora = std::chrono::system_clock::now();
  dialogo_->resposta = pendrive("x.db");
  const auto r = guardarCopiaCom(operacoes(agora));
  ASSERT_EQ(r.resultado, ResultadoGuardarCopia::Tipo::ok);
  const auto estado = interpretarEstadoApp(host::arquivos::lerTexto(dados("estado-app.json")));
  EXPECT_EQ(estado.versaoUltimaExecucao, "0.4.0");
  EXPECT_EQ(estado.ultimaCopiaISO, dataHoraLocal(agora).dataISO);
  EXPECT_EQ(estado.ultimoLembreteISO, "2026-03-01");
}

TEST(LerUltimaCopia, SemHostInstaladoDaNada) {
  // With a null host installed, reading the last copy gives nullopt.
  host::instalarHost(nullptr);
  EXPECT_EQ(lerUltimaCopia(), std::nullopt);
}

}  // namespace
}  // namespace lareo::safety
