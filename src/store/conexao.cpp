#include "store/conexao.h"

#include <future>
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

// One load request; its address tells one load from the next.
struct Carga {
  std::shared_future<std::shared_ptr<Banco>> futuro;
};
using Rodada = std::shared_future<std::optional<std::string>>;

// The three slots of the run, guarded by one mutex that is never held while
// the routine or a load runs: waiters block on the shared futures instead.
struct Slots {
  std::mutex mutex;
  RotinaInicio rotina;
  CarregadorBanco carregador;
  std::shared_ptr<Banco> conexao;
  std::optional<Rodada> rodada;  // the start-up run and, once done, its result
  std::shared_ptr<Carga> carga;  // the load in flight
};

Slots& slots() {
  static Slots s;
  return s;
}

std::optional<std::string> rodarRotina(const RotinaInicio& rotina) {
  if (!rotina) return std::nullopt;
  try {
    auto problema = rotina();
    if (problema) registrarAviso("rotina-inicio", *problema);
    return problema;
  } catch (const std::exception& e) {
    registrarAviso("rotina-inicio", e.what());
    return std::string(e.what());
  } catch (...) {
    registrarAviso("rotina-inicio", "falha desconhecida");
    return std::string("falha desconhecida");
  }
}

std::shared_ptr<Banco> carregarPadrao() {
  auto servico = host::host().banco;
  const std::string endereco = servico->carregar(host::kEnderecoApp);
  return std::make_shared<Banco>(std::move(servico), endereco);
}

}  // namespace

void definirRotinaInicio(RotinaInicio rotina) {
  std::lock_guard trava(slots().mutex);
  slots().rotina = std::move(rotina);
}

void definirCarregador(CarregadorBanco carregador) {
  std::lock_guard trava(slots().mutex);
  slots().carregador = std::move(carregador);
}

std::shared_ptr<Banco> obterBanco() {
  auto& s = slots();

  // The connection at once, or after the one start-up run of this application run.
  Rodada rodada;
  {
    std::unique_lock trava(s.mutex);
    if (s.conexao) return s.conexao;
    if (!s.rodada) {
      std::promise<std::optional<std::string>> promessa;
      s.rodada = promessa.get_future().share();
      RotinaInicio rotina = s.rotina;
      trava.unlock();
      promessa.set_value(rodarRotina(rotina));
    } else {
      rodada = *s.rodada;
    }
  }
  if (rodada.valid()) rodada.wait();

  // One load in flight, shared by every caller that arrives meanwhile; a
  // failed load leaves the slot empty so the next request tries again.
  std::shared_ptr<Carga> carga;
  std::promise<std::shared_ptr<Banco>> promessa;
  bool minha = false;
  CarregadorBanco carregador;
  {
    std::lock_guard trava(s.mutex);
    if (s.conexao) return s.conexao;
    if (!s.carga) {
      s.carga = std::make_shared<Carga>(Carga{promessa.get_future().share()});
      minha = true;
      carregador = s.carregador ? s.carregador : CarregadorBanco(carregarPadrao);
    }
    carga = s.carga;
  }
  if (minha) {
    try {
      auto banco = carregador();
      if (!banco) throw host::ErroBanco("unable to open database file");
      {
        std::lock_guard trava(s.mutex);
        if (s.carga == carga) {
          s.conexao = banco;
          s.carga.reset();
        }
      }
      promessa.set_value(std::move(banco));
    } catch (...) {
      {
        std::lock_guard trava(s.mutex);
        if (s.carga == carga) s.carga.reset();
      }
      promessa.set_exception(std::current_exception());
    }
  }
  try {
    return carga->futuro.get();
  } catch (const host::ErroBanco&) {
    throw;
  } catch (const std::exception& e) {
    throw host::ErroBanco(e.what());
  }
}

void fecharBanco() {
  auto& s = slots();
  std::shared_ptr<Banco> anterior;
  {
    std::lock_guard trava(s.mutex);
    anterior = std::move(s.conexao);
    s.conexao.reset();
    s.carga.reset();
  }
  if (anterior) host::host().banco->fechar();
}

void reiniciarEstadoDaConexao() {
  auto& s = slots();
  std::lock_guard trava(s.mutex);
  s.conexao.reset();
  s.rodada.reset();
  s.carga.reset();
  s.carregador = nullptr;
}

}  // namespace lareo::store
