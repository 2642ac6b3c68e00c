/*
 * Implements restoring the data from a chosen copy and undoing an earlier swap, in steps the
 * interface calls separately: prepare and judge a private working copy, schedule it, read or
 * cancel the schedule, discard it, and restart. Each public call goes through comHost, which
 * builds the host operations and turns any unforeseen exception into a logged failure. The
 * variants ending in "Com" take the operations directly. Working copies live under trabalho/ as
 * recuperar-{ms}.db and are judged through paraInspecao, which narrows the operations to what
 * inspection uses. The schedule file names one such working copy and is written only after that
 * copy is confirmed to exist.
 */
#include "safety/recuperacao.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>

#include "core/aviso.h"
#include "host/servicos.h"
#include "safety/agendamento.h"
#include "safety/guardar_copia.h"
#include "safety/interno.h"
#include "safety/rotina_inicio.h"
#include "store/conexao.h"

namespace lareo::safety {

using interno::soDigitos;
using interno::textoDaFalhaAtual;

namespace {

// Warning tags: one for recovering from a chosen file, one for undoing a swap.
constexpr const char* kTagRecuperar = "recuperar-copia";
constexpr const char* kTagDesfazer = "desfazer-troca";
constexpr const char* kPastaAntesDeRecuperar = "backups/antes-de-recuperar";

// A result with only its situation set; motivo and detalhe keep their defaults.
ResultadoRecuperacao com(SituacaoRecuperacao s) {
  ResultadoRecuperacao r;
  r.resultado = s;
  return r;
}

ResultadoRecuperacao erro(MotivoRecuperacao motivo, std::string detalhe = {}) {
  ResultadoRecuperacao r;
  r.resultado = SituacaoRecuperacao::erro;
  r.motivo = motivo;
  r.detalhe = std::move(detalhe);
  return r;
}

// Assumes digits only, which soDigitos has checked before every call here: "2025" gives 2025, "09"
// gives 9.
int numero(std::string_view digitos) {
  int n = 0;
  for (char c : digitos) n = n * 10 + (c - '0');
  return n;
}

// Named by the start instant in milliseconds, relative to the data folder: 1700000000000 gives
// "trabalho/recuperar-1700000000000.db".
std::string relativoDeTrabalho(Instante inicio) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(inicio.time_since_epoch()).count();
  return "trabalho/recuperar-" + std::to_string(ms) + ".db";
}

// Copies only the four fields inspection uses and fixes the read-only flag inside the opening
// function, so the inspection cannot choose it.
OperacoesInspecao paraInspecao(const OperacoesRecuperacao& ops, bool somenteLeitura) {
  OperacoesInspecao i;
  i.pastaDados = ops.pastaDados;
  i.juntar = ops.juntar;
  i.apagarArquivo = ops.apagarArquivo;
  auto abrir = ops.abrirCopiaParaInspecao;
  i.abrirCopiaParaInspecao = [abrir, somenteLeitura](const std::string& relativo) {
    return abrir(relativo, somenteLeitura);
  };
  return i;
}

// Maps the inspection's outcomes: ready keeps the verdict, file and display name; refused turns
// the verdict into a reason, with any verdict other than a newer version or damage reported as not
// a copy.
ResultadoRecuperacao inspecionar(const OperacoesRecuperacao& ops, const std::string& relativo,
                                 const std::string& nomeEscolhido, bool somenteLeitura) {
  const ResultadoInspecao i =
      inspecionarArquivoDeTrabalho(paraInspecao(ops, somenteLeitura), relativo);
  switch (i.resultado) {
    case ResultadoInspecao::Tipo::pronta: {
      ResultadoRecuperacao r = com(SituacaoRecuperacao::pronta);
      r.classificacao = i.veredito;
      r.arquivoRelativo = i.arquivoRelativo;
      r.nomeEscolhido = nomeEscolhido;
      return r;
    }
    case ResultadoInspecao::Tipo::recusada: {
      ResultadoRecuperacao r = com(SituacaoRecuperacao::recusada);
      r.motivo = i.veredito == Veredito::versao_mais_nova ? MotivoRecuperacao::versao_mais_nova
                 : i.veredito == Veredito::danificada     ? MotivoRecuperacao::danificada
                                                          : MotivoRecuperacao::nao_e_copia;
      return r;
    }
    case ResultadoInspecao::Tipo::erro:
      break;
  }
  // Reached for the inspection's error outcome, carrying its detail.
  return erro(MotivoRecuperacao::falha_ao_inspecionar, i.detalhe);
}

// Makes trabalho and clears any working files left under this name; gives the
// failure's text, or nothing.
std::optional<std::string> prepararPastaDeTrabalho(const OperacoesRecuperacao& ops,
                                                   const std::string& relativo, const char* tag) {
  try {
    ops.criarPasta(ops.juntar({ops.pastaDados, "trabalho"}));
    // Working files of an earlier attempt under the same name are cleared before copying; the main
    // file's presence is the cue.
    if (ops.existe(ops.juntar({ops.pastaDados, relativo})))
      apagarArquivosDeTrabalho(paraInspecao(ops, true), relativo);
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(tag, texto);
    return texto;
  }
  return std::nullopt;
}

// Runs an action on the host's operations; a missing data folder is logged
// under the action's tag and answered with the action's own failure.
template <typename Resposta, typename Acao>
Resposta comHost(const char* tag, Resposta seFalhar, Acao acao) {
  OperacoesRecuperacao ops;
  try {
    // Building the operations may throw when no host is installed; that is answered with seFalhar
    // before the action runs.
    ops = operacoesRecuperacaoDoHost();
  } catch (...) {
    registrarAviso(tag, textoDaFalhaAtual());
    return seFalhar;
  }
  try {
    return acao(ops);
  } catch (...) {
    // The actions answer their foreseen failures themselves; anything else
    // is a fault to log, shown as the action's failure.
    registrarAviso(tag, textoDaFalhaAtual());
    return seFalhar;
  }
}

}  // namespace

// Text codes equal to the enumerator names; a value outside the enumeration gives "".
const char* codigo(SituacaoRecuperacao s) {
  switch (s) {
    case SituacaoRecuperacao::ok:
      return "ok";
    case SituacaoRecuperacao::cancelado:
      return "cancelado";
    case SituacaoRecuperacao::pronta:
      return "pronta";
    case SituacaoRecuperacao::recusada:
      return "recusada";
    case SituacaoRecuperacao::erro:
      return "erro";
  }
  return "";
}

// Same scheme as above: each reason's code is its enumerator name, and an unknown value gives "".
const char* codigo(MotivoRecuperacao m) {
  switch (m) {
    case MotivoRecuperacao::falha_ao_preparar:
      return "falha_ao_preparar";
    case MotivoRecuperacao::escolha_dentro_da_pasta_do_app:
      return "escolha_dentro_da_pasta_do_app";
    case MotivoRecuperacao::falha_ao_copiar_arquivo:
      return "falha_ao_copiar_arquivo";
    case MotivoRecuperacao::falha_ao_inspecionar:
      return "falha_ao_inspecionar";
    case MotivoRecuperacao::caminho_invalido:
      return "caminho_invalido";
    case MotivoRecuperacao::arquivo_de_trabalho_ausente:
      return "arquivo_de_trabalho_ausente";
    case MotivoRecuperacao::falha_ao_agendar:
      return "falha_ao_agendar";
    case MotivoRecuperacao::falha_ao_cancelar:
      return "falha_ao_cancelar";
    case MotivoRecuperacao::falha_ao_reiniciar:
      return "falha_ao_reiniciar";
    case MotivoRecuperacao::nao_e_copia:
      return "nao_e_copia";
    case MotivoRecuperacao::danificada:
      return "danificada";
    case MotivoRecuperacao::versao_mais_nova:
      return "versao_mais_nova";
  }
  return "";
}

std::optional<PastaAntesDeRecuperar> interpretarNomePastaAntesDeRecuperar(std::string_view nome) {
  // AAAA-MM-DD_HHMM, or a later copy of the same minute with "-{n}"
  if (!ehNomeAntesDeRecuperar(nome)) return std::nullopt;
  // After ehNomeAntesDeRecuperar screens the name, separators and digit runs are checked by
  // position, as in "2025-03-14_0905" or "2025-03-14_0905-2".
  if (nome[4] != '-' || nome[7] != '-' || nome[10] != '_') return std::nullopt;
  const auto ano = nome.substr(0, 4), mes = nome.substr(5, 2), dia = nome.substr(8, 2);
  const auto hhmm = nome.substr(11, 4);
  if (!soDigitos(ano) || !soDigitos(mes) || !soDigitos(dia) || !soDigitos(hhmm))
    return std::nullopt;
  const std::chrono::year_month_day data{std::chrono::year{numero(ano)},
                                         std::chrono::month{static_cast<unsigned>(numero(mes))},
                                         std::chrono::day{static_cast<unsigned>(numero(dia))}};
  // year_month_day::ok rejects dates that do not exist, such as month 13 or 2025-02-29.
  if (!data.ok()) return std::nullopt;
  // Hours 00 to 23 and minutes 00 to 59; "2460" fails.
  if (numero(hhmm.substr(0, 2)) > 23 || numero(hhmm.substr(2, 2)) > 59) return std::nullopt;
  // Any "-{n}" suffix is dropped: both names above give {"2025-03-14", "0905"}.
  return PastaAntesDeRecuperar{std::string(nome.substr(0, 10)), std::string(hhmm)};
}

// Reorders an ISO date to day/month/year by fixed positions: ("2025-03-14", "0905") gives
// "14/03/2025 às 09:05".
std::string rotulo(std::string_view dataISO, std::string_view hhmm) {
  return std::string(dataISO.substr(8, 2)) + "/" + std::string(dataISO.substr(5, 2)) + "/" +
         std::string(dataISO.substr(0, 4)) + " às " + std::string(hhmm.substr(0, 2)) + ":" +
         std::string(hhmm.substr(2, 2));
}

std::string nomeDoArquivo(std::string_view caminho) {
  // Both '/' and '\' end a folder, so a backslash-separated path also yields its last part.
  const auto fim = caminho.find_last_of("/\\");
  return std::string(fim == std::string_view::npos ? caminho : caminho.substr(fim + 1));
}

OperacoesRecuperacao operacoesRecuperacaoDoHost() {
  OperacoesRecuperacao ops;
  // Fills the base part from the host's file operations, then adds the recovery-specific fields.
  static_cast<OperacoesArquivo&>(ops) = operacoesDoHost(LeituraTexto::seExistir);
  ops.escolherArquivo = []() -> std::optional<std::string> {
    // The dialog service is looked up on each call; without one the choice throws and becomes a
    // preparation failure.
    auto dialogos = host::host().dialogos;
    if (!dialogos) throw std::runtime_error("diálogos indisponíveis");
    host::OpcoesDialogo opcoes;
    opcoes.titulo = "Escolher uma cópia";
    opcoes.filtros = {{"Cópia do Lareo", {"db"}}};
    return dialogos->abrir(opcoes);
  };
  ops.abrirCopiaParaInspecao = [](const std::string& relativo, bool somenteLeitura) {
    return abrirCopiaParaInspecao(relativo, somenteLeitura);
  };
  ops.dentroDaPastaReal = [](const std::string& pasta, const std::string& candidato) {
    return estaDentroDaPastaReal(pasta, candidato);
  };
  return ops;
}

ResultadoRecuperacao prepararRecuperacaoCom(const OperacoesRecuperacao& ops) {
  // Taken before the dialog, so the working name reflects when preparation began.
  const Instante inicio = ops.agora();

  std::optional<std::string> escolhido;
  try {
    escolhido = ops.escolherArquivo();
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTagRecuperar, texto);
    return erro(MotivoRecuperacao::falha_ao_preparar, texto);
  }
  // A dismissed dialog and an empty path both count as cancelling.
  if (!escolhido || escolhido->empty()) return com(SituacaoRecuperacao::cancelado);

  // The textual test runs first; dentroDaPastaReal, when bound, runs only when that test says
  // outside. Either one saying inside refuses the choice, and a throw from the second is a
  // preparation failure.
  bool dentro = estaDentroDaPasta(ops.pastaDados, *escolhido);
  if (!dentro && ops.dentroDaPastaReal) {
    try {
      dentro = ops.dentroDaPastaReal(ops.pastaDados, *escolhido);
    } catch (...) {
      const std::string texto = textoDaFalhaAtual();
      registrarAviso(kTagRecuperar, texto);
      return erro(MotivoRecuperacao::falha_ao_preparar, texto);
    }
  }
  if (dentro) return erro(MotivoRecuperacao::escolha_dentro_da_pasta_do_app);

  const std::string relativo = relativoDeTrabalho(inicio);
  // Any setup failure has already been logged under the recovery tag and is passed on as its text.
  if (auto falha = prepararPastaDeTrabalho(ops, relativo, kTagRecuperar))
    return erro(MotivoRecuperacao::falha_ao_preparar, *falha);

  // A copy that was not closed properly has its write-ahead log (or the
  // journal of an unfinished transaction) beside it. Both come into the
  // private copy, where SQLite applies the log (or rolls the unfinished
  // transaction back) when the inspection opens it: the copy is judged as it
  // was last written, and nothing beside the chosen file is opened or changed.
  const std::string destino = ops.juntar({ops.pastaDados, relativo});
  try {
    ops.copiarArquivo(*escolhido, destino);
    // Only "-wal" and "-journal" come along, each when present beside the chosen file.
    for (const char* lado : {"-wal", "-journal"})
      if (ops.existe(*escolhido + lado)) ops.copiarArquivo(*escolhido + lado, destino + lado);
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    // Partial working files are removed before the failure is reported.
    apagarArquivosDeTrabalho(paraInspecao(ops, true), relativo);
    registrarAviso(kTagRecuperar, texto);
    return erro(MotivoRecuperacao::falha_ao_copiar_arquivo, texto);
  }

  // Judged on a writable connection: SQLite checks CHECK constraints only
  // where it could write. The file is the app's own private copy.
  return inspecionar(ops, relativo, nomeDoArquivo(*escolhido), false);
}

ResultadoRecuperacao prepararDesfazerTrocaCom(const OperacoesRecuperacao& ops,
                                              const std::string& nomePasta) {
  const auto nome = interpretarNomePastaAntesDeRecuperar(nomePasta);
  const std::string etiqueta = nome ? rotulo(nome->dataISO, nome->hhmm) : nomePasta;
  if (!nome)
    return erro(MotivoRecuperacao::falha_ao_preparar, "nome de pasta inválido: " + nomePasta);

  const std::string pastaSeguranca =
      ops.juntar({ops.pastaDados, kPastaAntesDeRecuperar, nomePasta});
  try {
    // Only a folder holding app.db is usable; a missing one is a foreseen failure, a failed test
    // is logged as well.
    if (!ops.existe(ops.juntar({pastaSeguranca, "app.db"})))
      return erro(MotivoRecuperacao::falha_ao_preparar, "app.db ausente em " + nomePasta);
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTagDesfazer, texto);
    return erro(MotivoRecuperacao::falha_ao_preparar, texto);
  }

  // The working name is stamped at this point, after the folder check, since no dialog precedes
  // it.
  const std::string relativo = relativoDeTrabalho(ops.agora());
  if (auto falha = prepararPastaDeTrabalho(ops, relativo, kTagDesfazer))
    return erro(MotivoRecuperacao::falha_ao_preparar, *falha);

  const std::string destino = ops.juntar({ops.pastaDados, relativo});
  try {
    ops.copiarArquivo(ops.juntar({pastaSeguranca, "app.db"}), destino);
    // From a safety folder both "-wal" and "-shm" come along; a missing one is skipped.
    for (const char* sufixo : {"-wal", "-shm"}) {
      const std::string lado = ops.juntar({pastaSeguranca, std::string("app.db") + sufixo});
      if (ops.existe(lado)) ops.copiarArquivo(lado, destino + sufixo);
    }
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    apagarArquivosDeTrabalho(paraInspecao(ops, true), relativo);
    registrarAviso(kTagDesfazer, texto);
    return erro(MotivoRecuperacao::falha_ao_copiar_arquivo, texto);
  }

  // Opened writable: closing it folds the copied "-wal" into the working
  // file, which then holds everything on its own when it replaces app.db.
  return inspecionar(ops, relativo, etiqueta, false);
}

ResultadoRecuperacao descartarPreparoCom(const OperacoesRecuperacao& ops,
                                         const std::string& relativo) {
  // Only names of the working-copy form are accepted, so this call deletes working copies and
  // nothing else.
  if (!ehNomeCopiaDeTrabalho(relativo)) return erro(MotivoRecuperacao::caminho_invalido);
  apagarArquivosDeTrabalho(paraInspecao(ops, true), relativo);
  return com(SituacaoRecuperacao::ok);
}

ResultadoRecuperacao agendarRecuperacaoCom(const OperacoesRecuperacao& ops,
                                           const std::string& relativo) {
  if (!ehNomeCopiaDeTrabalho(relativo)) return erro(MotivoRecuperacao::caminho_invalido);

  try {
    // A failed presence test is logged and answered as a scheduling failure, apart from a plain
    // absence.
    if (!ops.existe(ops.juntar({ops.pastaDados, relativo})))
      return erro(MotivoRecuperacao::arquivo_de_trabalho_ausente);
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTagRecuperar, texto);
    return erro(MotivoRecuperacao::falha_ao_agendar, texto);
  }

  // The schedule records the working file and today's local date, and is parsed back before
  // writing, so a text its own reader would reject is never stored.
  const std::string texto = serializarAgendamento({relativo, dataHoraLocal(ops.agora()).dataISO});
  if (classificarAgendamento(texto).tipo != TipoAgendamento::valido)
    return erro(MotivoRecuperacao::falha_ao_agendar, "agendamento_invalido_gerado");

  try {
    ops.escreverTexto(ops.juntar({ops.pastaDados, kArquivoAgendamento}), texto);
  } catch (...) {
    const std::string falha = textoDaFalhaAtual();
    // On a failed write the working copy is removed too, so no unscheduled copy remains.
    apagarArquivosDeTrabalho(paraInspecao(ops, true), relativo);
    registrarAviso(kTagRecuperar, falha);
    return erro(MotivoRecuperacao::falha_ao_agendar, falha);
  }
  return com(SituacaoRecuperacao::ok);
}

LeituraAgendamento lerAgendamentoCom(const OperacoesRecuperacao& ops) {
  std::optional<std::string> texto;
  try {
    texto = ops.lerTexto(ops.juntar({ops.pastaDados, kArquivoAgendamento}));
  } catch (...) {
    registrarAviso(kTagRecuperar, textoDaFalhaAtual());
    // A read failure, a missing file and an invalid schedule all read as nothing scheduled; only
    // the read failure is logged.
    return {};
  }
  const auto lido = classificarAgendamento(texto);
  if (lido.tipo != TipoAgendamento::valido) return {};
  return {LeituraAgendamento::Tipo::agendada, lido.agendamento->arquivo};
}

ResultadoRecuperacao cancelarAgendamentoCom(const OperacoesRecuperacao& ops) {
  const std::string arquivo = ops.juntar({ops.pastaDados, kArquivoAgendamento});
  std::optional<std::string> texto;
  try {
    texto = ops.lerTexto(arquivo);
  } catch (...) {
    const std::string falha = textoDaFalhaAtual();
    registrarAviso(kTagRecuperar, falha);
    return erro(MotivoRecuperacao::falha_ao_cancelar, falha);
  }
  const auto lido = classificarAgendamento(texto);
  // Absent means nothing to cancel; an invalid schedule file is still deleted below, but names no
  // working copy to remove.
  if (lido.tipo == TipoAgendamento::ausente) return com(SituacaoRecuperacao::ok);
  // The working copy goes first and the schedule last, so a failed cancel
  // leaves the schedule in force rather than a copy without a schedule.
  if (lido.tipo == TipoAgendamento::valido)
    apagarArquivosDeTrabalho(paraInspecao(ops, true), lido.agendamento->arquivo);
  try {
    // Deleting the schedule is the step whose failure is reported; the working copy may already be
    // gone by then.
    ops.apagarArquivo(arquivo);
  } catch (...) {
    const std::string falha = textoDaFalhaAtual();
    registrarAviso(kTagRecuperar, falha);
    return erro(MotivoRecuperacao::falha_ao_cancelar, falha);
  }
  return com(SituacaoRecuperacao::ok);
}

UltimaCopiaDeSeguranca buscarUltimaCopiaDeSegurancaCom(const OperacoesRecuperacao& ops) {
  const std::string pasta = ops.juntar({ops.pastaDados, kPastaAntesDeRecuperar});
  std::vector<std::string> nomes;
  try {
    nomes = ops.listarNomes(pasta);
  } catch (...) {
    UltimaCopiaDeSeguranca r;
    r.pastaIlegivel = true;
    r.detalhe = textoDaFalhaAtual();
    registrarAviso(kTagDesfazer, r.detalhe);
    return r;
  }
  std::optional<CopiaDeSeguranca> melhor;
  for (const auto& nome : nomes) {
    const auto interpretado = interpretarNomePastaAntesDeRecuperar(nome);
    if (!interpretado) continue;
    // Names not newer than the best so far are skipped before touching the disk, so only possible
    // winners are tested for app.db; a newer name lacking app.db does not displace the current
    // best.
    if (melhor && !maisNovaAntesDeRecuperar(nome, melhor->nomePasta)) continue;
    try {
      if (!ops.existe(ops.juntar({pasta, nome, "app.db"}))) continue;
    } catch (...) {
      // A folder that cannot be tested is passed over with a warning rather than ending the
      // search.
      registrarAviso(kTagDesfazer, textoDaFalhaAtual());
      continue;
    }
    melhor = CopiaDeSeguranca{nome, interpretado->dataISO, interpretado->hhmm};
  }
  // A readable folder: the newest complete copy, or none, with pastaIlegivel false.
  return {melhor, false, {}};
}

ResultadoRecuperacao prepararRecuperacao() {
  return comHost(kTagRecuperar, erro(MotivoRecuperacao::falha_ao_preparar),
                 [](const OperacoesRecuperacao& ops) { return prepararRecuperacaoCom(ops); });
}

ResultadoRecuperacao prepararDesfazerTroca(const std::string& nomePasta) {
  return comHost(
      kTagDesfazer, erro(MotivoRecuperacao::falha_ao_preparar),
      [&](const OperacoesRecuperacao& ops) { return prepararDesfazerTrocaCom(ops, nomePasta); });
}

ResultadoRecuperacao descartarPreparo(const std::string& relativo) {
  return comHost(
      kTagRecuperar, erro(MotivoRecuperacao::falha_ao_preparar),
      [&](const OperacoesRecuperacao& ops) { return descartarPreparoCom(ops, relativo); });
}

ResultadoRecuperacao agendarRecuperacao(const std::string& relativo) {
  return comHost(
      kTagRecuperar, erro(MotivoRecuperacao::falha_ao_preparar),
      [&](const OperacoesRecuperacao& ops) { return agendarRecuperacaoCom(ops, relativo); });
}

LeituraAgendamento lerAgendamento() {
  return comHost(kTagRecuperar, LeituraAgendamento{},
                 [](const OperacoesRecuperacao& ops) { return lerAgendamentoCom(ops); });
}

ResultadoRecuperacao cancelarAgendamento() {
  return comHost(kTagRecuperar, erro(MotivoRecuperacao::falha_ao_cancelar),
                 [](const OperacoesRecuperacao& ops) { return cancelarAgendamentoCom(ops); });
}

UltimaCopiaDeSeguranca buscarUltimaCopiaDeSeguranca() {
  // Without a host the folder counts as unreadable, with a fixed detail.
  return comHost(
      kTagDesfazer, UltimaCopiaDeSeguranca{std::nullopt, true, "pasta de dados indisponível"},
      [](const OperacoesRecuperacao& ops) { return buscarUltimaCopiaDeSegurancaCom(ops); });
}

ResultadoRecuperacao reiniciarAgora() {
  try {
    // Closing the database comes first and its failure is only logged, so the restart is still
    // attempted.
    store::fecharBanco();
  } catch (...) {
    registrarAviso(kTagRecuperar, textoDaFalhaAtual());
  }
  try {
    // Taken from the host at call time; an empty function counts as a restart failure.
    std::function<void()> reiniciar = host::host().reiniciar;
    if (!reiniciar) throw std::runtime_error("reinício indisponível");
    reiniciar();
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTagRecuperar, texto);
    return erro(MotivoRecuperacao::falha_ao_reiniciar, texto);
  }
  return com(SituacaoRecuperacao::ok);
}

}  // namespace lareo::safety
