/*
 * Saves a copy of the database where the person chooses. guardarCopiaCom runs the steps in order:
 * ask for a destination, check it with conferirDestino, make a consistent copy in the data
 * folder's "trabalho", clear leftover temporaries at the destination, copy the work file over it,
 * delete the work file and record the date in estado-app.json. Each failure maps to one
 * MotivoGuardar, and once the work file may exist every failure path deletes it. guardarCopia
 * binds the host's files, save dialog and database (VACUUM INTO) and hands over to
 * guardarCopiaCom.
 */
#include "safety/guardar_copia.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "core/aviso.h"
#include "host/arquivos.h"
#include "host/servicos.h"
#include "safety/estado_app.h"
#include "safety/interno.h"
#include "safety/publicacao.h"
#include "store/conexao.h"

namespace lareo::safety {

using interno::textoDaFalhaAtual;

namespace {

constexpr const char* kTag = "guardar-copia";

ResultadoGuardarCopia erro(MotivoGuardar motivo, std::string detalhe = {}) {
  ResultadoGuardarCopia r;
  r.resultado = ResultadoGuardarCopia::Tipo::erro;
  r.motivo = motivo;
  r.detalhe = std::move(detalhe);
  return r;
}

}  // namespace

std::string nomeSugerido(std::string_view dataISO, std::string_view hhmm, std::string_view extensao) {
  // hhmm "0930" with ".db" gives "Lareo - {dataISO} 09h30.db"; an hhmm shorter than two characters
  // makes the second substr throw std::out_of_range.
  return "Lareo - " + std::string(dataISO) + " " + std::string(hhmm.substr(0, 2)) + "h" +
         std::string(hhmm.substr(2, 2)) + std::string(extensao);
}

std::string nomePadraoDaCopia(std::string_view dataISO, std::string_view hhmm) {
  return nomeSugerido(dataISO, hhmm, ".db");
}

const char* codigo(MotivoGuardar m) {
  switch (m) {
    case MotivoGuardar::falha_ao_preparar:
      return "falha_ao_preparar";
    case MotivoGuardar::destino_dentro_da_pasta_do_app:
      return "destino_dentro_da_pasta_do_app";
    case MotivoGuardar::falha_ao_criar_copia:
      return "falha_ao_criar_copia";
    case MotivoGuardar::falha_ao_copiar_destino:
      return "falha_ao_copiar_destino";
    case MotivoGuardar::destino_nao_e_arquivo:
      return "destino_nao_e_arquivo";
    case MotivoGuardar::destino_somente_leitura:
      return "destino_somente_leitura";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

ResultadoGuardarCopia guardarCopiaCom(const OperacoesGuardarCopia& ops) {
  // One instant gives both the recorded date and the milliseconds naming the work file, so the
  // date is that of the start even when the save ends after midnight.
  const Instante inicio = ops.agora();
  const DataHora quando = dataHoraLocal(inicio);
  const std::string& dataISO = quando.dataISO;
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(inicio.time_since_epoch()).count();

  std::optional<std::string> destino;
  try {
    destino = ops.escolherDestino(nomePadraoDaCopia(dataISO, quando.hhmm));
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTag, texto);
    return erro(MotivoGuardar::falha_ao_preparar, texto);
  }
  // No answer or an empty path from the dialog is a cancel, not an error.
  if (!destino || destino->empty()) {
    ResultadoGuardarCopia r;
    r.resultado = ResultadoGuardarCopia::Tipo::cancelado;
    return r;
  }
  // Resolved once: the copy replaces the link's target, beside it, and the
  // link stays as the person made it.
  DestinoConferido conferido;
  try {
    conferido = conferirDestino(ops.destino, *destino);
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTag, texto);
    return erro(MotivoGuardar::falha_ao_preparar, texto);
  }
  if (conferido.recusa) {
    switch (*conferido.recusa) {
      case RecusaDestino::dentro_da_pasta_do_app:
        return erro(MotivoGuardar::destino_dentro_da_pasta_do_app);
      case RecusaDestino::nao_e_arquivo:
        return erro(MotivoGuardar::destino_nao_e_arquivo);
      case RecusaDestino::somente_leitura:
        return erro(MotivoGuardar::destino_somente_leitura);
    }
  }
  // From here destino names the resolved target, not the link.
  destino = conferido.caminho;

  std::string trabalho;
  try {
    ops.criarPasta(ops.juntar({ops.pastaDados, "trabalho"}));
    trabalho = ops.juntar({ops.pastaDados, "trabalho", "copia-" + std::to_string(ms) + ".db"});
  } catch (...) {
    return erro(MotivoGuardar::falha_ao_preparar, textoDaFalhaAtual());
  }

  // Failures are swallowed: a leftover work file never turns a result into an error.
  auto apagarTrabalho = [&] {
    try {
      ops.apagarArquivo(trabalho);
    } catch (...) {
      // Left for the next start's clean-up.
    }
  };

  try {
    // A leftover with the same name goes first, since the VACUUM INTO used by guardarCopia fails
    // on an existing non-empty file.
    if (ops.existe(trabalho)) apagarTrabalho();
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTag, texto);
    return erro(MotivoGuardar::falha_ao_preparar, texto);
  }

  try {
    // The copy is made inside the data folder first, so the destination only ever receives a
    // finished file.
    ops.criarCopiaConsistente(trabalho);
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    apagarTrabalho();
    return erro(MotivoGuardar::falha_ao_criar_copia, texto);
  }

  // Removes this name's leftover temporaries and any ".db" ones beside the resolved target before
  // the new write.
  limparTemporariosNoDestino(ops.destino, *destino, {".db"}, kTag);
  try {
    // The copy is written beside the destination, flushed to the device with
    // its folder and renamed over it: only a copy that reached the device is
    // reported as saved, and an interrupted save leaves the old file whole.
    ops.copiarArquivo(trabalho, *destino);
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    apagarTrabalho();
    return erro(MotivoGuardar::falha_ao_copiar_destino, texto);
  }

  // Deleted even on success; the copy now lives at the destination.
  apagarTrabalho();

  ResultadoGuardarCopia r;
  r.resultado = ResultadoGuardarCopia::Tipo::ok;
  try {
    // A failed read must not pass for a missing file: writing back an
    // all-null state would erase the other fields.
    EstadoApp estado =
        interpretarEstadoApp(ops.lerTexto(ops.juntar({ops.pastaDados, kArquivoEstadoApp})));
    // Only ultimaCopiaISO changes; the other fields are written back as read.
    estado.ultimaCopiaISO = dataISO;
    gravarEstadoApp(ops, estado);
    r.estadoGravado = true;
  } catch (...) {
    registrarAviso(kTag, textoDaFalhaAtual());
    // A failed state write leaves the result ok; only estadoGravado tells the caller.
    r.estadoGravado = false;
  }
  return r;
}

ResultadoGuardarCopia guardarCopia() {
  OperacoesGuardarCopia ops;
  try {
    // Only the OperacoesArquivo base is assigned from the host; the remaining members are set
    // below.
    static_cast<OperacoesArquivo&>(ops) = operacoesDoHost(LeituraTexto::seExistir);
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTag, texto);
    return erro(MotivoGuardar::falha_ao_preparar, texto);
  }

  std::shared_ptr<store::Banco> banco;
  try {
    // Captured by the lambda below, the shared_ptr keeps the connection alive as long as ops.
    banco = store::obterBanco();
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTag, texto);
    return erro(MotivoGuardar::falha_ao_preparar, texto);
  }

  ops.escolherDestino = [](const std::string& nomePadrao) -> std::optional<std::string> {
    auto dialogos = host::host().dialogos;
    // Throwing here reaches guardarCopiaCom's catch, which reports falha_ao_preparar.
    if (!dialogos) throw std::runtime_error("diálogos indisponíveis");
    host::OpcoesDialogo opcoes;
    opcoes.titulo = "Guardar uma cópia dos meus dados";
    opcoes.filtros = {{"Cópia do Lareo", {"db"}}};
    opcoes.caminhoPadrao = nomePadrao;
    return dialogos->salvar(opcoes);
  };
  ops.criarCopiaConsistente = [banco](const std::string& arquivo) {
    // The path goes as a bound parameter, not spliced into the SQL text.
    banco->executar("VACUUM INTO $1", {host::Valor{arquivo}});
  };
  // Uses the data folder just taken from the host's operations, so the destination checks compare
  // against the same folder.
  ops.destino = operacoesDeDestino(ops.pastaDados);
  return guardarCopiaCom(ops);
}

std::optional<std::string> lerUltimaCopia() {
  try {
    // Any failure, including in binding the host's operations, gives no date.
    return lerEstadoApp(operacoesDoHost(LeituraTexto::ouNulo)).ultimaCopiaISO;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace lareo::safety
