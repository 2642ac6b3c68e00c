#pragma once
// The application-layer calls the screens of the shell, the home screen and
// the record form make, gathered as records of named functions. The real ones
// go to the stores and data-safety procedures; tests replace single calls
// (a failing read, a read that waits) to show a screen's behaviour.
// Every function here runs on a worker thread, never on the UI thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bills/compromissos.h"
#include "store/correcoes.h"

namespace lareo::ui {

struct AvisoRestauracao {
  std::string tipo;  // "trocado" or "nao_trocou"
  bool comCopiaSeguranca = false;
};

struct OperacoesCasca {
  std::function<bool()> lerBoasVindasVistas;
  std::function<std::optional<std::int64_t>()> lerRendaEsperada;
  std::function<bool()> existeRegistro;  // the latest-entries list with limit 1 is not empty
  std::function<void()> marcarBoasVindasVistas;
  std::function<std::optional<AvisoRestauracao>()> lerAvisoRestauracao;
  std::function<bool()> marcarAvisoVisto;
  std::function<std::optional<std::string>(bool temRegistros, const std::string& hoje)> verificarLembrete;
  std::function<bool(const std::string& hoje)> registrarLembrete;
};
OperacoesCasca operacoesCascaReais();

struct RegistroRecente {
  std::int64_t id = 0;
  std::string tipo;
  std::int64_t valorCentavos = 0;
  std::string data;
  std::string nota;
  std::string categoriaNome;  // empty when the entry has none
};

struct OperacoesInicio {
  std::function<std::optional<std::int64_t>()> lerRendaEsperada;
  std::function<std::pair<std::int64_t, std::int64_t>(const std::string& mes)> totaisDoMes;  // entradas, saidas
  std::function<std::vector<RegistroRecente>(int limite)> listarUltimosLancamentos;
  std::function<std::int64_t(const std::string& mes)> faltaPagarDoMes;
};
OperacoesInicio operacoesInicioReais();

struct OpcaoCategoria {
  std::int64_t id = 0;
  std::string nome;
};

struct NovoRegistro {
  std::string tipo;
  std::int64_t valorCentavos = 0;
  std::string data;
  std::optional<std::string> nota;
  std::optional<std::int64_t> categoriaId;
  std::optional<std::int64_t> contaId;
  std::optional<std::string> codigo;  // the bill's code it pays, when one was read
};

struct OperacoesRegistrar {
  std::function<std::vector<OpcaoCategoria>(const std::string& tipo)> listarCategorias;
  std::function<std::optional<std::int64_t>()> primeiraContaAtiva;
  std::function<std::int64_t(const NovoRegistro&)> inserirLancamento;
  // The form in edit mode. `editarLancamento` gives back the text of a
  // refusal meant for the person, or nothing when saved; other failures throw.
  std::function<std::optional<store::LancamentoCompleto>(std::int64_t id)> buscarLancamento;
  std::function<std::optional<std::string>(std::int64_t id, const store::EdicaoLancamento&,
                                           const std::string& hoje)>
      editarLancamento;
  std::function<std::optional<store::LancamentoCompleto>(std::int64_t id)> apagarLancamento;
  // A bill's code: when it was registered before, and the fixed bill it may pay.
  std::function<std::optional<std::string>(const std::string& codigo)> dataDoCodigo;
  std::function<std::vector<bills::Compromisso>(const std::string& mes)> contasDoMes;
  std::function<bills::ResultadoPagamento(const bills::EntradaPagamento&)> registrarPagamento;
};
OperacoesRegistrar operacoesRegistrarReais();

struct OperacoesTema {
  std::function<std::string()> lerTema;
  std::function<std::string(const std::string& preferencia, bool computadorEscuro)> temaEfetivo;
};
OperacoesTema operacoesTemaReais();

}  // namespace lareo::ui
