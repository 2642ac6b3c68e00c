#include "troca/exportacao/exportar_planilha.h"

#include <stdexcept>

#include "core/aviso.h"
#include "core/erros.h"
#include "host/arquivos.h"
#include "host/servicos.h"
#include "safety/guardar_copia.h"
#include "troca/exportacao/planilha.h"
#include "troca/exportacao/planilha_xlsx.h"

namespace lareo::exportacao {

using safety::dataHoraLocal;
using safety::RecusaDestino;

namespace {

constexpr const char* kTag = "exportar-planilha";

ResultadoExportar erro(MotivoExportar motivo, std::string detalhe = {}) {
  ResultadoExportar r;
  r.resultado = ResultadoExportar::Tipo::erro;
  r.motivo = motivo;
  r.detalhe = std::move(detalhe);
  return r;
}

}  // namespace

const char* extensao(FormatoPlanilha formato) {
  return formato == FormatoPlanilha::csv ? "csv" : "xlsx";
}

std::string nomePadraoDaPlanilha(std::string_view dataISO, std::string_view hhmm,
                                 FormatoPlanilha formato) {
  return safety::nomeSugerido(dataISO, hhmm, std::string(".") + extensao(formato));
}

const char* codigo(MotivoExportar m) {
  switch (m) {
    case MotivoExportar::falha_ao_preparar:
      return "falha_ao_preparar";
    case MotivoExportar::destino_dentro_da_pasta_do_app:
      return "destino_dentro_da_pasta_do_app";
    case MotivoExportar::falha_ao_ler_registros:
      return "falha_ao_ler_registros";
    case MotivoExportar::falha_ao_gravar:
      return "falha_ao_gravar";
    case MotivoExportar::destino_nao_e_arquivo:
      return "destino_nao_e_arquivo";
    case MotivoExportar::destino_somente_leitura:
      return "destino_somente_leitura";
  }
  return "";
}

ResultadoExportar exportarPlanilhaCom(const OperacoesExportar& ops) {
  std::optional<std::string> destino;
  try {
    const auto quando = dataHoraLocal(ops.agora());
    destino = ops.escolherDestino(nomePadraoDaPlanilha(quando.dataISO, quando.hhmm, ops.formato));
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTag, texto);
    return erro(MotivoExportar::falha_ao_preparar, texto);
  }
  if (!destino || destino->empty()) {
    ResultadoExportar r;
    r.resultado = ResultadoExportar::Tipo::cancelado;
    return r;
  }

  // The same destination as a copy's: a link written through to its target
  // (resolved once), only a regular file that may be written replaced, and
  // never the data folder, where a file could be taken for one of the app's
  // or lost in a restore.
  safety::DestinoConferido conferido;
  try {
    conferido = safety::conferirDestino(ops.destino, *destino);
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTag, texto);
    return erro(MotivoExportar::falha_ao_preparar, texto);
  }
  if (conferido.recusa) {
    switch (*conferido.recusa) {
      case RecusaDestino::dentro_da_pasta_do_app:
        return erro(MotivoExportar::destino_dentro_da_pasta_do_app);
      case RecusaDestino::nao_e_arquivo:
        return erro(MotivoExportar::destino_nao_e_arquivo);
      case RecusaDestino::somente_leitura:
        return erro(MotivoExportar::destino_somente_leitura);
    }
  }

  std::string conteudo;
  try {
    conteudo = ops.gerarPlanilha();
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTag, texto);
    return erro(MotivoExportar::falha_ao_ler_registros, texto);
  }

  // What an export cut short left beside it (a hidden whole copy of the
  // household's entries) goes before the new one is written.
  safety::limparTemporariosNoDestino(ops.destino, conferido.caminho, {".csv", ".xlsx"}, kTag);
  try {
    // Only a file that reached the device may be reported as saved (the
    // person may pull the USB stick out right after): the write flushes it.
    ops.escreverTexto(conferido.caminho, conteudo);
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTag, texto);
    return erro(MotivoExportar::falha_ao_gravar, texto);
  }

  ResultadoExportar r;
  r.resultado = ResultadoExportar::Tipo::ok;
  return r;
}

ResultadoExportar exportarPlanilha(const DialogoPlanilha& dialogo,
                                   const std::optional<store::FiltroBusca>& filtro,
                                   FormatoPlanilha formato) {
  OperacoesExportar ops;
  ops.formato = formato;
  try {
    ops.destino = safety::operacoesDeDestino(host::host().pastaDados);
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTag, texto);
    return erro(MotivoExportar::falha_ao_preparar, texto);
  }
  ops.agora = [] { return std::chrono::system_clock::now(); };
  ops.escolherDestino = [dialogo,
                         formato](const std::string& nomePadrao) -> std::optional<std::string> {
    auto dialogos = host::host().dialogos;
    if (!dialogos) throw std::runtime_error("diálogos indisponíveis");
    host::OpcoesDialogo opcoes;
    opcoes.titulo = dialogo.titulo;
    opcoes.filtros = {{dialogo.nomeDoFiltro, {extensao(formato)}}};
    opcoes.caminhoPadrao = nomePadrao;
    return dialogos->salvar(opcoes);
  };
  ops.gerarPlanilha = [filtro, formato] {
    return formato == FormatoPlanilha::csv ? planilhaDosRegistros(filtro)
                                           : planilhaXlsxDosRegistros(filtro);
  };
  ops.escreverTexto = [](const std::string& arquivo, const std::string& conteudo) {
    host::arquivos::escreverTexto(arquivo, conteudo);
  };
  return exportarPlanilhaCom(ops);
}

}  // namespace lareo::exportacao
