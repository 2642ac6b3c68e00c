/*
 * Runs the start-up work before app.db is opened: a scheduled working copy is swapped onto app.db,
 * leftover files are cleared, and then the automatic backup runs. Three JSON files in the data
 * folder let the swap resume after an interruption. These are the schedule, a progress record
 * written just before the rename, and a result file that lerAvisoRestauracao turns into a notice
 * and marcarAvisoVisto retires. Safety copies of app.db go to backups/antes-de-recuperar under
 * date-and-minute names, and after a swap only the newest five are kept. Every step turns its own
 * failures into a result or a log line, so rotinaInicio never throws.
 */
#include "safety/rotina_inicio.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "core/aviso.h"
#include "core/erros.h"
#include "host/servicos.h"
#include "safety/agendamento.h"
#include "safety/estado_app.h"
#include "safety/interno.h"
#include "safety/publicacao.h"

namespace lareo::safety {

using interno::soDigitos;
using interno::textoDaFalhaAtual;

namespace {

// Highest sibling number tried for a safety copy within one minute. It matches the "-99" ceiling
// of ehNomeAntesDeRecuperar; a larger value would create folders that the rotation and the
// clean-up no longer recognise.
constexpr int kMaxNomesNoMinuto = 99;

// The "-{n}" of a name that has one, otherwise 1.
long sufixo(std::string_view nome) {
  // Only meaningful for names ehNomeAntesDeRecuperar accepts: 15 characters of date and minute,
  // '-' at index 15, then digits. A plain 15-character name gives 1, and one ending in "-12" reads
  // "12" from index 16 and gives 12, so a plain name ranks below its "-2" sibling.
  if (nome.size() <= 16) return 1;
  long n = 0;
  for (char c : nome.substr(16)) n = n * 10 + (c - '0');
  return n;
}

// The progress record: the scheduled working file relative to the data folder, the attempt's date,
// and the safety copy's folder name when one was made.
struct Andamento {
  std::string arquivo;
  std::string quandoISO;
  std::optional<std::string> copiaSeguranca;
};

// Any defect makes the record count as absent: a missing file, bad JSON, a name that is not a
// working copy, a malformed date, or a safety-copy string that is not a recognised folder name. A
// null copiaSeguranca means no safety copy, which is how serializarAndamento writes that case.
// Exceptions from lerTexto reach the caller.
std::optional<Andamento> lerAndamento(const OperacoesArquivo& ops) {
  const auto texto = ops.lerTexto(ops.juntar({ops.pastaDados, kArquivoAndamento}));
  if (!texto) return std::nullopt;
  const auto json = nlohmann::json::parse(*texto, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  auto arquivo = json.find("arquivo");
  auto quando = json.find("quandoISO");
  auto copia = json.find("copiaSeguranca");
  if (arquivo == json.end() || !arquivo->is_string() ||
      !ehNomeCopiaDeTrabalho(arquivo->get_ref<const std::string&>()))
    return std::nullopt;
  if (quando == json.end() || !quando->is_string() ||
      !temFormaDeData(quando->get_ref<const std::string&>()))
    return std::nullopt;
  Andamento a{arquivo->get<std::string>(), quando->get<std::string>(), std::nullopt};
  if (copia != json.end() && copia->is_string()) {
    if (!ehNomeAntesDeRecuperar(copia->get_ref<const std::string&>())) return std::nullopt;
    a.copiaSeguranca = copia->get<std::string>();
  }
  return a;
}

std::string serializarAndamento(const Andamento& a) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["arquivo"] = a.arquivo;
  json["quandoISO"] = a.quandoISO;
  json["copiaSeguranca"] = a.copiaSeguranca ? nlohmann::ordered_json(*a.copiaSeguranca) : nullptr;
  return json.dump(2);
}

// Runs f and turns any exception into false. It is used wherever a failed file step should be
// recorded or ignored rather than end the start.
template <typename F>
bool tentar(F&& f) {
  try {
    f();
    return true;
  } catch (...) {
    return false;
  }
}

nlohmann::ordered_json textoOuNulo(const std::optional<std::string>& v) {
  if (!v) return nullptr;
  return *v;
}

DesfechoRestauracao executou(ResultadoRestauracao r) {
  return {"executou", std::move(r)};
}

}  // namespace

// Rejects "-1" and leading zeros such as "-02", so each folder has a single spelling. It also caps
// the suffix at two digits, in step with kMaxNomesNoMinuto.
bool ehNomeAntesDeRecuperar(std::string_view n) {
  if (n.size() < 15 || !temFormaDeData(n.substr(0, 10)) || n[10] != '_' ||
      !soDigitos(n.substr(11, 4)))
    return false;
  if (n.size() == 15) return true;
  // A later safety copy of the same minute: "-2" up to "-99".
  const auto resto = n.substr(16);
  return n[15] == '-' && resto.size() <= 2 && soDigitos(resto) && resto[0] != '0' &&
         !(resto.size() == 1 && resto[0] == '1');
}

// The first 15 characters are fixed-width digits and separators, so text order equals time order.
// Only within one minute does the suffix decide: "X-3" is newer than "X-2", and both are newer
// than "X".
bool maisNovaAntesDeRecuperar(std::string_view a, std::string_view b) {
  const auto ca = a.substr(0, 15), cb = b.substr(0, 15);
  if (ca != cb) return ca > cb;
  return sufixo(a) > sufixo(b);
}

std::string serializarResultado(const ResultadoRestauracao& r) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["quandoISO"] = r.quandoISO;
  json["resultado"] = r.resultado;
  json["codigo"] = textoOuNulo(r.codigo);
  json["copiaSeguranca"] = textoOuNulo(r.copiaSeguranca);
  return json.dump(2);
}

// All four keys must be present, with null allowed for codigo and copiaSeguranca, and resultado
// must be "ok" or "falhou". A non-empty safety-copy name must also be well formed. Anything else
// reads as no result file.
std::optional<ResultadoRestauracao> interpretarResultado(const std::string& texto) {
  const auto json = nlohmann::json::parse(texto, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  auto quando = json.find("quandoISO");
  auto resultado = json.find("resultado");
  auto codigo = json.find("codigo");
  auto copia = json.find("copiaSeguranca");
  if (quando == json.end() || !quando->is_string() ||
      !temFormaDeData(quando->get_ref<const std::string&>()))
    return std::nullopt;
  if (resultado == json.end() || !resultado->is_string()) return std::nullopt;
  const auto& res = resultado->get_ref<const std::string&>();
  if (res != "ok" && res != "falhou") return std::nullopt;
  if (codigo == json.end() || !(codigo->is_null() || codigo->is_string())) return std::nullopt;
  if (copia == json.end() || !(copia->is_null() || copia->is_string())) return std::nullopt;
  ResultadoRestauracao r{quando->get<std::string>(), res, std::nullopt, std::nullopt};
  if (codigo->is_string()) r.codigo = codigo->get<std::string>();
  if (copia->is_string()) {
    r.copiaSeguranca = copia->get<std::string>();
    if (!r.copiaSeguranca->empty() && !ehNomeAntesDeRecuperar(*r.copiaSeguranca))
      return std::nullopt;
  }
  return r;
}

std::string nomePastaAntesDeRecuperar(const std::string& dataISO, const std::string& hhmm) {
  if (!temFormaDeData(dataISO)) throw ErroRegra("dataISO inválida");
  if (hhmm.size() != 4 || !soDigitos(hhmm)) throw ErroRegra("hhmm inválido");
  return dataISO + "_" + hhmm;
}

// Duplicates and unrecognised names are dropped, the rest are sorted newest first, and everything
// after the first `manter` is returned. With seven valid names and manter 5, the two oldest come
// back; with five or fewer, nothing does.
std::vector<std::string> pastasAntesDeRecuperarParaApagar(const std::vector<std::string>& nomes,
                                                          std::size_t manter) {
  std::set<std::string> vistos;
  std::vector<std::string> reconhecidos;
  for (const auto& nome : nomes)
    if (vistos.insert(nome).second && ehNomeAntesDeRecuperar(nome)) reconhecidos.push_back(nome);
  std::sort(
      reconhecidos.begin(), reconhecidos.end(),
      [](const std::string& a, const std::string& b) { return maisNovaAntesDeRecuperar(a, b); });
  if (reconhecidos.size() <= manter) return {};
  return {reconhecidos.begin() + static_cast<std::ptrdiff_t>(manter), reconhecidos.end()};
}

DesfechoRestauracao falharRestauracao(const OperacoesArquivo& ops, const std::string& quandoISO,
                                      const std::string& codigo,
                                      const std::optional<std::string>& copiaDeTrabalho,
                                      const std::optional<std::string>& copiaSeguranca) {
  // The progress record goes before the working copy: with the copy gone
  // it would read as a swap that happened.
  tentar([&] { ops.apagarArquivo(ops.juntar({ops.pastaDados, kArquivoAndamento})); });
  tentar([&] { ops.apagarArquivo(ops.juntar({ops.pastaDados, kArquivoAgendamento})); });
  if (copiaDeTrabalho) tentar([&] { ops.apagarArquivo(*copiaDeTrabalho); });
  ResultadoRestauracao r{quandoISO, "falhou", codigo, copiaSeguranca};
  tentar([&] {
    ops.escreverTexto(ops.juntar({ops.pastaDados, kArquivoResultado}), serializarResultado(r));
  });
  return executou(std::move(r));
}

namespace {

// Keeps the five newest complete safety-copy folders. `feita`, the folder this swap just made, is
// skipped even when the ordering puts it outside those five. Each removal is tried on its own, so
// one folder that cannot be removed does not stop the rest.
void rodarAntesDeRecuperar(const OperacoesArquivo& ops, const std::string& feita) {
  try {
    const std::string pastaAntes = ops.juntar({ops.pastaDados, "backups", "antes-de-recuperar"});
    const auto completas = pastasCompletas(ops, pastaAntes, ops.listarNomes(pastaAntes));
    for (const auto& antiga : pastasAntesDeRecuperarParaApagar(completas, 5)) {
      if (antiga == feita) continue;
      tentar([&] { retirarPasta(ops, ops.juntar({pastaAntes, antiga})); });
    }
  } catch (...) {
    // Nothing is deleted by a list that could not be read whole.
    registrarAviso("restauracao", "falha_na_rotacao_antes_de_recuperar: " + textoDaFalhaAtual());
  }
}

// The swap is done: the schedule goes, the result is written, and only then
// the progress record, so a start cut short anywhere here finishes the same.
DesfechoRestauracao concluirTroca(const OperacoesArquivo& ops, const std::string& quando,
                                  const std::optional<std::string>& copiaSeguranca) {
  const auto noDados = [&](const char* relativo) { return ops.juntar({ops.pastaDados, relativo}); };
  const bool semAgendamento = tentar([&] { ops.apagarArquivo(noDados(kArquivoAgendamento)); });
  ResultadoRestauracao r{quando, "ok", std::nullopt, copiaSeguranca};
  const bool gravou =
      tentar([&] { ops.escreverTexto(noDados(kArquivoResultado), serializarResultado(r)); });
  // While a schedule outlives its swap, the record stays to say it was done.
  if (gravou && semAgendamento) tentar([&] { ops.apagarArquivo(noDados(kArquivoAndamento)); });
  if (copiaSeguranca) rodarAntesDeRecuperar(ops, *copiaSeguranca);
  // The result file was not written, so the code reaches the caller only through the returned
  // record. resultado stays "ok" because app.db was already swapped.
  if (!gravou) {
    registrarAviso("restauracao", "falha_ao_gravar_resultado");
    r.codigo = "falha_ao_gravar_resultado";
  }
  return executou(std::move(r));
}

}  // namespace

DesfechoRestauracao aplicarRestauracaoAgendada(const OperacoesArquivo& ops) {
  // quando holds the date alone. The hhmm of the same reading names the safety-copy folder.
  const DataHora agora = dataHoraLocal(ops.agora());
  const std::string& quando = agora.dataISO;
  const auto noDados = [&](const std::string& relativo) {
    return ops.juntar({ops.pastaDados, relativo});
  };

  // A previous start cut short after it recorded its progress: the working
  // copy is gone only when the rename onto app.db happened.
  std::optional<Andamento> andamento;
  try {
    andamento = lerAndamento(ops);
  } catch (...) {
    registrarAviso("restauracao", textoDaFalhaAtual());
  }
  if (andamento) {
    bool copiaExiste = true;
    // If existe itself fails, copiaExiste stays true. A state that cannot be checked is therefore
    // treated as not swapped, and the schedule is tried again.
    if (tentar([&] { copiaExiste = ops.existe(noDados(andamento->arquivo)); }) && !copiaExiste)
      return concluirTroca(ops, andamento->quandoISO, andamento->copiaSeguranca);
    // Not swapped: the schedule, still in place, is applied again below.
    tentar([&] { ops.apagarArquivo(noDados(kArquivoAndamento)); });
  }

  std::optional<std::string> texto;
  try {
    texto = ops.lerTexto(noDados(kArquivoAgendamento));
  } catch (...) {
    // The schedule stays: this start cannot tell what it asks for.
    ResultadoRestauracao r{quando, "falhou", "falha_ao_verificar", std::nullopt};
    tentar([&] { ops.escreverTexto(noDados(kArquivoResultado), serializarResultado(r)); });
    return executou(std::move(r));
  }

  const auto classificacao = classificarAgendamento(texto);
  // No schedule: nothing is written and any earlier result file is left as it is.
  if (classificacao.tipo == TipoAgendamento::ausente) return {"nada", std::nullopt};
  if (classificacao.tipo == TipoAgendamento::invalido)
    return falharRestauracao(ops, quando, "agendamento_invalido", std::nullopt, std::nullopt);

  // From here on, every failure goes through falharRestauracao with this full path, which deletes
  // the working copy together with the schedule.
  const std::string& relativo = classificacao.agendamento->arquivo;
  const std::string copia = noDados(relativo);
  const auto falhar = [&](const char* codigo, const std::optional<std::string>& seguranca) {
    return falharRestauracao(ops, quando, codigo, copia, seguranca);
  };

  bool copiaExiste = false;
  if (!tentar([&] { copiaExiste = ops.existe(copia); })) return falhar("falha_ao_verificar", {});
  if (!copiaExiste) return falhar("arquivo_agendado_ausente", {});

  const std::string banco = noDados("app.db");
  bool bancoExiste = false;
  if (!tentar([&] { bancoExiste = ops.existe(banco); })) return falhar("falha_ao_verificar", {});

  std::optional<std::string> copiaSeguranca;
  std::string pastaSeguranca;
  // Without app.db there is nothing to protect. No safety copy is made, copiaSeguranca stays
  // empty, and reporLog has nothing to put back.
  if (bancoExiste) {
    // A previous run may have ended leaving committed transactions only in
    // app.db-wal. Folding them into app.db first makes app.db complete on its
    // own, so a swap interrupted after the side files are gone loses nothing.
    if (ops.consolidarBanco) {
      try {
        ops.consolidarBanco(banco);
      } catch (...) {
        registrarAviso("restauracao", "falha_ao_consolidar: " + textoDaFalhaAtual());
      }
    }

    std::string base;
    if (!tentar([&] { base = nomePastaAntesDeRecuperar(agora.dataISO, agora.hhmm); }))
      return falhar("falha_ao_guardar_copia_de_seguranca", {});
    const std::string pastaAntes = ops.juntar({ops.pastaDados, "backups", "antes-de-recuperar"});
    // A safety copy of this minute already there (a restore and its undo
    // close together) gets a sibling "-2", "-3", ...
    std::string nome;
    // Example: when base and base-2 already exist, base-3 is chosen. If all 99 names are taken,
    // the attempt fails before app.db is touched.
    for (int n = 1; n <= kMaxNomesNoMinuto && nome.empty(); ++n) {
      const std::string candidato = n == 1 ? base : base + "-" + std::to_string(n);
      bool existe = false;
      if (!tentar([&] { existe = ops.existe(ops.juntar({pastaAntes, candidato})); }))
        return falhar("falha_ao_verificar", {});
      if (!existe) nome = candidato;
    }
    if (nome.empty()) return falhar("falha_ao_guardar_copia_de_seguranca", {});
    pastaSeguranca = ops.juntar({pastaAntes, nome});
    if (!tentar([&] { publicarCopiaDoBanco(ops, banco, pastaSeguranca); }))
      return falhar("falha_ao_guardar_copia_de_seguranca", {});
    // Set only after publishing succeeded, so failures before this point report no safety copy.
    copiaSeguranca = nome;
  }

  // Recorded before the swap, so the next start can tell what app.db holds
  // if this one is cut short.
  if (!tentar([&] {
        ops.escreverTexto(noDados(kArquivoAndamento),
                          serializarAndamento({relativo, quando, copiaSeguranca}));
      }))
    return falhar("falha_ao_trocar", copiaSeguranca);

  // The working copy's side files are dropped because after the rename they would match no
  // database file. Failures are ignored here; limparOrfaos removes such files later, once no
  // schedule is in force.
  tentar([&] { ops.apagarArquivo(copia + "-wal"); });
  tentar([&] { ops.apagarArquivo(copia + "-shm"); });

  // The safety copy holds no side files (its log is folded in); with the
  // database folded before, app.db needs none either.
  // A log that could not be folded stayed beside the safety copy: it goes
  // back beside app.db when the swap fails.
  const auto reporLog = [&] {
    if (!copiaSeguranca) return;
    tentar([&] {
      const std::string guardado = ops.juntar({pastaSeguranca, "app.db-wal"});
      if (ops.existe(guardado)) ops.copiarArquivo(guardado, noDados("app.db-wal"));
    });
  };
  // Both app.db side files must be gone before the rename, or stale ones would sit beside the
  // swapped-in database. If either removal fails, the swap is abandoned with app.db untouched.
  const bool semWal = tentar([&] { ops.apagarArquivo(noDados("app.db-wal")); });
  const bool semShm = tentar([&] { ops.apagarArquivo(noDados("app.db-shm")); });
  if (!semWal || !semShm) {
    reporLog();
    return falhar("falha_ao_trocar", copiaSeguranca);
  }
  // When the rename fails, app.db still holds the old database. falhar then removes the working
  // copy, the schedule and the progress record.
  if (!tentar([&] { ops.renomear(copia, banco); })) {
    reporLog();
    return falhar("falha_ao_trocar", copiaSeguranca);
  }

  return concluirTroca(ops, quando, copiaSeguranca);
}

namespace {

// "recuperar-{n}.db" or "copia-{n}.db", with "-wal", "-shm" or "-journal".
bool ehArquivoDeTrabalho(std::string_view n) {
  // Examples: "recuperar-12.db" and "copia-7.db-wal" match, while "copia-7.txt" and "outro-7.db"
  // do not. At most one side suffix is stripped before ".db" is checked.
  if (n.starts_with("recuperar-")) {
    n.remove_prefix(10);
  } else if (n.starts_with("copia-")) {
    n.remove_prefix(6);
  } else {
    return false;
  }
  for (std::string_view lado : {"-wal", "-shm", "-journal"}) {
    if (n.ends_with(lado)) {
      n.remove_suffix(lado.size());
      break;
    }
  }
  if (!n.ends_with(".db")) return false;
  n.remove_suffix(3);
  return soDigitos(n);
}

}  // namespace

ResultadoLimpeza limparOrfaos(const OperacoesArquivo& ops) {
  ResultadoLimpeza r;
  const auto apagar = [&](const std::string& caminho) {
    try {
      ops.apagarArquivo(caminho);
      r.apagados.push_back(caminho);
    } catch (...) {
      registrarAviso("limpar-orfaos", textoDaFalhaAtual());
    }
  };
  const std::string trabalho = ops.juntar({ops.pastaDados, "trabalho"});

  // A link in place of the working folder is removed as a link; nothing
  // it points to is touched.
  try {
    if (ops.ehLink && ops.ehLink(trabalho)) apagar(trabalho);
  } catch (...) {
    registrarAviso("limpar-orfaos", textoDaFalhaAtual());
  }

  // A folder that cannot be listed is left as it is, and the log says why.
  const auto listar = [&](const std::string& pasta) {
    std::vector<std::string> nomes;
    try {
      nomes = ops.listarNomes(pasta);
    } catch (...) {
      registrarAviso("limpar-orfaos", "limpeza adiada, pasta ilegível: " + textoDaFalhaAtual());
    }
    return nomes;
  };

  // Temporary files of writes that were cut short never hold anything needed.
  for (const auto& pasta : {ops.pastaDados, trabalho})
    for (const auto& nome : listar(pasta))
      if (ehTemporarioDoApp(nome)) apagar(ops.juntar({pasta, nome}));
  // Half-made folders under backups/auto and backups/antes-de-recuperar are cleared by
  // limparRestosDeCopias. Each folder is judged by its own name rule.
  for (const auto& [pasta, reconhecido] :
       {std::pair{std::string("auto"), &ehNomeDeCopiaAutomatica},
        std::pair{std::string("antes-de-recuperar"), &ehNomeAntesDeRecuperar}}) {
    const auto apagados = limparRestosDeCopias(
        ops, ops.juntar({ops.pastaDados, "backups", pasta}),
        [f = reconhecido](std::string_view n) { return f(n); }, "limpar-orfaos");
    r.apagados.insert(r.apagados.end(), apagados.begin(), apagados.end());
  }

  // A schedule in force names a file in trabalho/, so working files are then kept. When the
  // schedule's existence cannot be checked, the same caution applies and the function returns
  // without deleting them.
  bool agendada = false;
  try {
    agendada = ops.existe(ops.juntar({ops.pastaDados, kArquivoAgendamento}));
  } catch (...) {
    registrarAviso("limpar-orfaos", textoDaFalhaAtual());
    return r;
  }
  if (agendada) return r;

  for (const auto& nome : listar(trabalho))
    if (ehArquivoDeTrabalho(nome)) apagar(ops.juntar({trabalho, nome}));
  return r;
}

// An "ok" result becomes "trocado", flagged when a safety-copy name was recorded. "falhou" becomes
// "nao_trocou" without the flag. A missing or invalid file gives no notice, and so does a read
// error, which is logged.
std::optional<AvisoRestauracao> lerAvisoRestauracao(const OperacoesArquivo& ops) {
  try {
    const auto texto = ops.lerTexto(ops.juntar({ops.pastaDados, kArquivoResultado}));
    if (!texto) return std::nullopt;
    const auto r = interpretarResultado(*texto);
    if (!r) return std::nullopt;
    if (r->resultado == "ok") return AvisoRestauracao{"trocado", r->copiaSeguranca.has_value()};
    return AvisoRestauracao{"nao_trocou", false};
  } catch (...) {
    registrarAviso("aviso-restauracao", textoDaFalhaAtual());
    return std::nullopt;
  }
}

std::optional<AvisoRestauracao> lerAvisoRestauracao() {
  try {
    return lerAvisoRestauracao(operacoesDoHost(LeituraTexto::seExistir));
  } catch (...) {
    registrarAviso("aviso-restauracao", textoDaFalhaAtual());
    return std::nullopt;
  }
}

// Renaming keeps the last result as the "visto" file. If the rename fails, the result is deleted
// instead, so the notice still stops showing. The function gives false only when that deletion
// fails too.
bool marcarAvisoVisto(const OperacoesArquivo& ops) {
  try {
    const std::string resultado = ops.juntar({ops.pastaDados, kArquivoResultado});
    try {
      ops.renomear(resultado, ops.juntar({ops.pastaDados, kArquivoResultadoVisto}));
      return true;
    } catch (...) {
      registrarAviso("aviso-restauracao", textoDaFalhaAtual());
    }
    ops.apagarArquivo(resultado);
    return true;
  } catch (...) {
    registrarAviso("aviso-restauracao", textoDaFalhaAtual());
    return false;
  }
}

bool marcarAvisoVisto() {
  try {
    return marcarAvisoVisto(operacoesDoHost(LeituraTexto::seExistir));
  } catch (...) {
    registrarAviso("aviso-restauracao", textoDaFalhaAtual());
    return false;
  }
}

FontesRotina fontesDoHost() {
  return {[](LeituraTexto leitura) { return operacoesDoHost(leitura); },
          [] { return host::host().versaoApp; }};
}

// The restore runs before the clean-up, so limparOrfaos sees the schedule already consumed. Both
// run before the automatic backup, so the backup copies the database this start will open.
// Failures of the restore and the clean-up are only logged. Only a failure to get the operations
// or the version, or the backup's own result, reaches the caller.
ResultadoCopiaAutomatica rotinaInicio(const FontesRotina& fontes) {
  const auto falhou = [](std::string detalhe) {
    ResultadoCopiaAutomatica r;
    r.erro = ErroProcedimento{"falha_ao_copiar", std::move(detalhe)};
    return r;
  };
  try {
    OperacoesArquivo ops;
    try {
      ops = fontes.operacoes(LeituraTexto::seExistir);
    } catch (...) {
      return falhou(textoDaFalhaAtual());
    }

    try {
      const auto desfecho = aplicarRestauracaoAgendada(ops);
      // A swap whose result was written logs "ok"; one that failed, or could not write its result,
      // logs its code.
      if (desfecho.acao == "executou" && desfecho.resultado)
        registrarAviso("restauracao", desfecho.resultado->codigo.value_or("ok"));
    } catch (...) {
      registrarAviso("restauracao", textoDaFalhaAtual());
    }

    try {
      limparOrfaos(ops);
    } catch (...) {
      registrarAviso("limpar-orfaos", textoDaFalhaAtual());
    }

    std::string versao;
    try {
      versao = fontes.versaoApp();
    } catch (...) {
      return falhou(textoDaFalhaAtual());
    }

    ParametrosCopiaAutomatica p;
    // The backup gets its own operations, built with LeituraTexto::ouNulo instead of seExistir.
    // Its clock turns the file clock's readings into local date and time.
    p.arquivos = fontes.operacoes(LeituraTexto::ouNulo);
    p.juntar = p.arquivos.juntar;
    p.pastaDados = p.arquivos.pastaDados;
    p.versaoApp = versao;
    const auto relogio = p.arquivos.agora;
    p.agora = [relogio] { return dataHoraLocal(relogio()); };
    return fazerCopiaAutomatica(p);
  } catch (...) {
    return falhou(textoDaFalhaAtual());
  }
}

ResultadoCopiaAutomatica rotinaInicio() {
  return rotinaInicio(fontesDoHost());
}

// error_handler_t::replace makes invalid UTF-8 in the detail come out as replacement characters,
// so dump does not throw.
std::string textoDoErro(const ErroProcedimento& erro) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["motivo"] = erro.motivo;
  json["detalhe"] = erro.detalhe;
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Adapts the routine to the connection getter: it gives the error as one log line, or nothing when
// the backup reported no error.
store::RotinaInicio rotinaInicioDoHost() {
  return []() -> std::optional<std::string> {
    const auto r = rotinaInicio();
    if (r.erro) return textoDoErro(*r.erro);
    return std::nullopt;
  };
}

}  // namespace lareo::safety
