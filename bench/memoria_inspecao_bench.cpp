// Memory while a chosen copy is checked before a restore: the whole
// preparation as the settings screen runs it (private copy, inspection, trial
// of the pending migrations), on copies of 10 MB and 300 MB, at this
// version's schema and at the one before (which adds the trial). Each case
// runs in a fresh process; its peak resident memory (VmHWM) above what the
// process held just before is compared with the page caches the inspection
// may fill plus a fixed budget, whatever the copy's size.
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "amostra/amostra.h"
#include "amostra/veredito.h"
#include "host/banco.h"
#include "host/migracoes.h"
#include "safety/recuperacao.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace lareo;

// The page caches the inspection may fill (that of the connection reading the
// copy, and that of the trial's scratch database) plus a fixed budget for
// everything else, the same for a copy of any size.
constexpr long kCacheConexaoKb = host::kCacheConexaoKb;
constexpr long kCacheEnsaioKb = host::kCacheEnsaioKb;
constexpr long kFixoKb = 24 * 1024;

long campoKb(const char* nome) {
  std::ifstream status("/proc/self/status");
  std::string linha;
  const std::string prefixo = std::string(nome) + ":";
  while (std::getline(status, linha))
    if (linha.rfind(prefixo, 0) == 0) return std::strtol(linha.c_str() + prefixo.size(), nullptr, 10);
  return -1;
}

void executar(sqlite3* db, const std::string& sql) {
  char* erro = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), erro ? erro : "?");
    std::exit(2);
  }
}

// A copy made by the app's first `versao` migrations, grown with entries
// (about 230 bytes each with their index) until it holds `mb` megabytes.
void criarCopia(const fs::path& arquivo, std::int64_t versao, long mb) {
  {
    host::ServicoBanco servico(arquivo.parent_path().string());
    std::vector<host::Migracao> ate;
    for (const auto& m : host::migracoesDoApp())
      if (m.versao <= versao) ate.push_back(m);
    servico.registrarMigracoes("sqlite:" + arquivo.filename().string(), ate);
    servico.carregar("sqlite:" + arquivo.filename().string());
    servico.fechar();
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(arquivo.c_str(), &db) != SQLITE_OK) std::exit(2);
  executar(db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = OFF");
  const long linhas = mb * 1024 * 1024 / 230;
  executar(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                   std::to_string(linhas) +
                   ") INSERT INTO lancamentos (tipo, valor_centavos, data, nota, categoria_id, "
                   "conta_id) SELECT CASE i % 5 WHEN 0 THEN 'entrou' ELSE 'saiu' END, "
                   "100 + i % 50000, date('2016-01-01', '+' || (i % 3650) || ' days'), "
                   "'compra ' || i || ' ' || hex(randomblob(60)), 1 + i % 8, 1 FROM n");
  sqlite3_close(db);
}

// The child: prepares a restore of `escolhido` over the data folder `pasta`
// and prints "<base kB> <peak kB> <outcome>".
int medir(const std::string& pasta, const std::string& escolhido) {
  auto h = amostra::instalarHostEm(pasta);
  auto ops = safety::operacoesRecuperacaoDoHost();
  ops.escolherArquivo = [escolhido] { return std::optional<std::string>(escolhido); };
  // What every inspection needs anyway (the reference schemas) is built first.
  (void)safety::versaoEsquemaDoApp();
  (void)host::esquemaDeReferencia(host::migracoesDoApp(), 1);
  const long base = campoKb("VmRSS");
  const auto r = safety::prepararRecuperacaoCom(ops);
  const long pico = campoKb("VmHWM");
  std::printf("%ld %ld %s\n", base, pico,
              r.resultado == safety::SituacaoRecuperacao::pronta ? "pronta"
                                                                  : safety::codigo(r.resultado));
  return 0;
}

struct Medida {
  long base = 0, pico = 0;
  std::string desfecho;
};

Medida emOutroProcesso(const std::string& pasta, const std::string& escolhido) {
  int canal[2];
  if (pipe(canal) != 0) std::exit(2);
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_adddup2(&acoes, canal[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&acoes, canal[0]);
  std::string eu = fs::read_symlink("/proc/self/exe").string();
  std::vector<char*> args = {eu.data(), const_cast<char*>("--medir"),
                             const_cast<char*>(pasta.c_str()),
                             const_cast<char*>(escolhido.c_str()), nullptr};
  pid_t filho = 0;
  if (posix_spawn(&filho, eu.c_str(), &acoes, nullptr, args.data(), environ) != 0) std::exit(2);
  posix_spawn_file_actions_destroy(&acoes);
  close(canal[1]);
  std::string saida;
  char bloco[256];
  for (ssize_t n; (n = read(canal[0], bloco, sizeof bloco)) > 0;) saida.append(bloco, n);
  close(canal[0]);
  int estado = 0;
  waitpid(filho, &estado, 0);
  Medida m;
  std::istringstream(saida) >> m.base >> m.pico >> m.desfecho;
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--medir") return medir(argv[2], argv[3]);

  const fs::path base = fs::temp_directory_path() /
                        ("lareo-bench-inspecao-" + std::to_string(std::random_device{}()));
  const auto versaoApp = safety::versaoEsquemaDoApp();
  const long alvoKb = kCacheConexaoKb + kCacheEnsaioKb + kFixoKb;
  bool falhou = false;
  std::printf("alvo: pico acima do início <= %ld MB (cache de %ld MB + ensaio %ld MB + fixo %ld MB)\n",
              alvoKb / 1024, kCacheConexaoKb / 1024, kCacheEnsaioKb / 1024, kFixoKb / 1024);
  for (long mb : {10L, 300L}) {
    for (std::int64_t versao : {versaoApp, versaoApp - 1}) {
      const fs::path pasta = base / ("dados-" + std::to_string(mb) + "-" + std::to_string(versao));
      const fs::path copia = base / "pendrive" / ("copia-" + std::to_string(mb) + "-v" +
                                                  std::to_string(versao) + ".db");
      fs::create_directories(copia.parent_path());
      criarCopia(copia, versao, mb);
      const Medida m = emOutroProcesso(pasta.string(), copia.string());
      const long acima = m.pico - m.base;
      const bool mediu = m.desfecho == "pronta" && m.base > 0;
      const double tamanhoMb = static_cast<double>(fs::file_size(copia)) / (1024 * 1024);
      std::printf("cópia de %4.0f MB, esquema v%lld%s: %s, início %ld MB, pico %ld MB\n", tamanhoMb,
                  static_cast<long long>(versao), versao < versaoApp ? " (com ensaio)" : "",
                  m.desfecho.c_str(), m.base / 1024, m.pico / 1024);
      char medida[128];
      std::snprintf(medida, sizeof medida, "inspeção de cópia de %.0f MB%s: pico acima do início",
                    tamanhoMb, versao < versaoApp ? " (com ensaio)" : "");
      falhou |= !amostra::julgar({medida, static_cast<double>(alvoKb) / 1024.0, " MB", "", 1},
                                 mediu ? static_cast<double>(acima) / 1024.0 : NAN);
      fs::remove_all(pasta);
      fs::remove(copia);
    }
  }
  std::error_code ignorado;
  fs::remove_all(base, ignorado);
  return falhou ? 1 : 0;
}
