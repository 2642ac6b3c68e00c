#include "store/conexao.h"

#include <condition_variable>
#include <mutex>

#include "core/aviso.h"
#include "host/migracoes.h"
#include "host/servicos.h"

namespace lareo::store {

Banco::Banco(std::shared_ptr<host::ServicoBanco> servico, std::string endereco)
    : servico_(std::move(servico)), endereco_(std::move(endereco)) {}

host::ResultadoExecucao Banco::executar(const std::string& sql,
                                        const std::vector<host::Valor>& valores) const {
  return servico_->executar(endereco_, sql, valores);
}

std::vector<host::Linha> Banco::selecionar(const std::string& sql,
                                           const std::vector<host::Valor>& valores) const {
  return servico_->selecionar(endereco_, sql, valores);
}

namespace {

struct Slots {
  std::mutex mutex;
  std::condition_variable mudou;
  RotinaInicio rotina;
  std::shared_ptr<Banco> conexao;
  bool rotinaIniciada = false;
  bool rotinaTerminada = false;
  bool cargaEmAndamento = false;
  std::uint64_t geracaoCarga = 0;  // identifies the load in flight
  std::optional<std::string> erroCarga;
  std::uint64_t geracaoErro = 0;
};

Slots& slots() {
  static Slots s;
  return s;
}

void rodarRotina(const RotinaInicio& rotina) {
  if (!rotina) return;
  try {
    if (auto problema = rotina()) registrarAviso("rotina-inicio", *problema);
  } catch (const std::exception& e) {
    registrarAviso("rotina-inicio", e.what());
  }
}

}  // namespace

void definirRotinaInicio(RotinaInicio rotina) {
  std::lock_guard trava(slots().mutex);
  slots().rotina = std::move(rotina);
}

std::shared_ptr<Banco> obterBanco() {
  auto& s = slots();
  std::unique_lock trava(s.mutex);
  if (s.conexao) return s.conexao;

  if (!s.rotinaIniciada) {
    s.rotinaIniciada = true;
    RotinaInicio rotina = s.rotina;
    trava.unlock();
    rodarRotina(rotina);
    trava.lock();
    s.rotinaTerminada = true;
    s.mudou.notify_all();
  }
  s.mudou.wait(trava, [&] { return s.rotinaTerminada; });
  if (s.conexao) return s.conexao;

  if (!s.cargaEmAndamento) {
    s.cargaEmAndamento = true;
    const std::uint64_t minhaCarga = ++s.geracaoCarga;
    trava.unlock();
    std::shared_ptr<Banco> carregado;
    std::optional<std::string> erro;
    try {
      auto servico = host::host().banco;
      const std::string endereco = servico->carregar(host::kEnderecoApp);
      carregado = std::make_shared<Banco>(servico, endereco);
    } catch (const std::exception& e) {
      erro = e.what();
    }
    trava.lock();
    if (s.geracaoCarga == minhaCarga) {
      s.cargaEmAndamento = false;
      if (carregado) {
        s.conexao = carregado;
      } else {
        s.erroCarga = erro;
        s.geracaoErro = minhaCarga;
      }
    }
    s.mudou.notify_all();
    if (carregado) return carregado;
    throw host::ErroBanco(*erro);
  }

  const std::uint64_t esperada = s.geracaoCarga;
  s.mudou.wait(trava, [&] { return !s.cargaEmAndamento || s.geracaoCarga != esperada; });
  if (s.conexao) return s.conexao;
  if (s.geracaoErro == esperada && s.erroCarga) throw host::ErroBanco(*s.erroCarga);
  throw host::ErroBanco("unable to open database file");
}

void fecharBanco() {
  auto& s = slots();
  std::shared_ptr<Banco> anterior;
  {
    std::lock_guard trava(s.mutex);
    anterior = std::move(s.conexao);
    s.conexao.reset();
    s.cargaEmAndamento = false;
    ++s.geracaoCarga;
    s.mudou.notify_all();
  }
  if (anterior) host::host().banco->fechar();
}

void reiniciarEstadoDaConexao() {
  auto& s = slots();
  std::lock_guard trava(s.mutex);
  s.conexao.reset();
  s.rotinaIniciada = false;
  s.rotinaTerminada = false;
  s.cargaEmAndamento = false;
  ++s.geracaoCarga;
  s.erroCarga.reset();
  s.mudou.notify_all();
}

}  // namespace lareo::store
