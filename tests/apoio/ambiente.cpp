/*
 * Builds and tears down the test fixtures. PastaTemporaria makes a uniquely named folder under the
 * system temporary folder and removes it recursively when it is destroyed, ignoring errors.
 * AmbienteTeste installs a new Host with its database service and the app's migrations on each
 * SetUp or novaExecucao. TearDown clears the connection state and the start-up routine, closes the
 * database and uninstalls the host.
 */
#include "apoio/ambiente.h"

#include <atomic>
#include <chrono>
#include <random>

#include "host/migracoes.h"
#include "store/conexao.h"

namespace lareo::teste {

PastaTemporaria::PastaTemporaria() {
  static std::atomic<unsigned> contador{0};
  std::random_device aleatorio;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    // A random number plus a process-wide counter; if the folder already exists, create_directory
    // returns false and the loop tries again with the next counter value.
    auto nome = "lareo-teste-" + std::to_string(aleatorio()) + "-" + std::to_string(contador++);
    caminho_ = base / nome;
    if (std::filesystem::create_directory(caminho_)) break;
  }
}

PastaTemporaria::~PastaTemporaria() {
  std::error_code ignorado;
  std::filesystem::remove_all(caminho_, ignorado);
}

void AmbienteTeste::SetUp() { novaExecucao(); }

void AmbienteTeste::novaExecucao() {
  // The previous run's database is closed before a new ServicoBanco opens over the same data
  // folder.
  if (host_ && host_->banco) host_->banco->fechar();
  store::reiniciarEstadoDaConexao();
  store::definirRotinaInicio({});
  host_ = std::make_shared<host::Host>();
  host_->pastaDados = dados();
  host_->banco = std::make_shared<host::ServicoBanco>(host_->pastaDados);
  host_->banco->registrarMigracoes(host::kEnderecoApp, host::migracoesDoApp());
  // Any attempt to restart the app throws, which fails the test instead of restarting anything.
  host_->reiniciar = [] { throw std::runtime_error("reinício indisponível nos testes"); };
  host::instalarHost(host_);
}

void AmbienteTeste::TearDown() {
  store::reiniciarEstadoDaConexao();
  store::definirRotinaInicio({});
  if (host_ && host_->banco) host_->banco->fechar();
  host::instalarHost(nullptr);
}

std::string AmbienteTeste::dados(const std::string& relativo) const {
  auto base = temp_.caminho() / "dados";
  // An empty relative path gives the data folder itself.
  return relativo.empty() ? base.string() : (base / relativo).string();
}

}  // namespace lareo::teste
