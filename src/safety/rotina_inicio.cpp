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

namespace lareo::safety {

using interno::soDigitos;
using interno::textoDaFalhaAtual;

namespace {

// "AAAA-MM-DD_HHMM" by form.
bool ehNomeAntesDeRecuperar(std::string_view n) {
  return n.size() == 15 && temFormaDeData(n.substr(0, 10)) && n[10] == '_' &&
         soDigitos(n.substr(11));
}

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

std::string serializarResultado(const ResultadoRestauracao& r) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["quandoISO"] = r.quandoISO;
  json["resultado"] = r.resultado;
  json["codigo"] = textoOuNulo(r.codigo);
  json["copiaSeguranca"] = textoOuNulo(r.copiaSeguranca);
  return json.dump(2);
}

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

std::vector<std::string> pastasAntesDeRecuperarParaApagar(const std::vector<std::string>& nomes,
                                                          std::size_t manter) {
  std::set<std::string> vistos;
  std::vector<std::string> reconhecidos;
  for (const auto& nome : nomes)
    if (vistos.insert(nome).second && ehNomeAntesDeRecuperar(nome)) reconhecidos.push_back(nome);
  std::sort(reconhecidos.begin(), reconhecidos.end(), std::greater<>());
  if (reconhecidos.size() <= manter) return {};
  return {reconhecidos.begin() + static_cast<std::ptrdiff_t>(manter), reconhecidos.end()};
}

DesfechoRestauracao falharRestauracao(const OperacoesArquivo& ops, const std::string& quandoISO,
                                      const std::string& codigo,
                                      const std::optional<std::string>& copiaDeTrabalho,
                                      const std::optional<std::string>& copiaSeguranca) {
  tentar([&] { ops.apagarArquivo(ops.juntar({ops.pastaDados, kArquivoAgendamento})); });
  if (copiaDeTrabalho) tentar([&] { ops.apagarArquivo(*copiaDeTrabalho); });
  ResultadoRestauracao r{quandoISO, "falhou", codigo, copiaSeguranca};
  tentar([&] {
    ops.escreverTexto(ops.juntar({ops.pastaDados, kArquivoResultado}), serializarResultado(r));
  });
  return executou(std::move(r));
}

DesfechoRestauracao aplicarRestauracaoAgendada(const OperacoesArquivo& ops) {
  const DataHora agora = dataHoraLocal(ops.agora());
  const std::string& quando = agora.dataISO;
  const auto noDados = [&](const std::string& relativo) {
    return ops.juntar({ops.pastaDados, relativo});
  };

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
  if (classificacao.tipo == TipoAgendamento::ausente) return {"nada", std::nullopt};
  if (classificacao.tipo == TipoAgendamento::invalido)
    return falharRestauracao(ops, quando, "agendamento_invalido", std::nullopt, std::nullopt);

  const std::string copia = noDados(classificacao.agendamento->arquivo);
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
  if (bancoExiste) {
    // A previous run may have ended leaving committed transactions only in
    // app.db-wal. Folding them into app.db first makes app.db complete on its
    // own, so neither the safety copy nor a swap interrupted after the side
    // files are gone can lose them. When it fails the side files are still
    // copied below, so the safety copy stays complete.
    if (ops.consolidarBanco) {
      try {
        ops.consolidarBanco(banco);
      } catch (...) {
        registrarAviso("restauracao", "falha_ao_consolidar: " + textoDaFalhaAtual());
      }
    }

    std::string nome;
    if (!tentar([&] { nome = nomePastaAntesDeRecuperar(agora.dataISO, agora.hhmm); }))
      return falhar("falha_ao_guardar_copia_de_seguranca", {});
    pastaSeguranca = ops.juntar({ops.pastaDados, "backups", "antes-de-recuperar", nome});
    bool pastaExiste = false;
    if (!tentar([&] { pastaExiste = ops.existe(pastaSeguranca); }))
      return falhar("falha_ao_verificar", {});
    if (pastaExiste) return falhar("falha_ao_guardar_copia_de_seguranca", {});
    const bool guardou = tentar([&] {
      ops.criarPasta(pastaSeguranca);
      ops.copiarArquivo(banco, ops.juntar({pastaSeguranca, "app.db"}));
      for (const char* lado : {"app.db-wal", "app.db-shm"}) {
        const std::string origem = noDados(lado);
        if (ops.existe(origem)) ops.copiarArquivo(origem, ops.juntar({pastaSeguranca, lado}));
      }
    });
    if (!guardou) {
      tentar([&] { ops.apagarPasta(pastaSeguranca); });
      return falhar("falha_ao_guardar_copia_de_seguranca", {});
    }
    copiaSeguranca = nome;
  }

  tentar([&] { ops.apagarArquivo(copia + "-wal"); });
  tentar([&] { ops.apagarArquivo(copia + "-shm"); });

  const auto reporLados = [&] {
    if (!copiaSeguranca) return;
    for (const char* lado : {"app.db-wal", "app.db-shm"}) {
      tentar([&] {
        const std::string guardado = ops.juntar({pastaSeguranca, lado});
        if (ops.existe(guardado)) ops.copiarArquivo(guardado, noDados(lado));
      });
    }
  };

  const bool semWal = tentar([&] { ops.apagarArquivo(noDados("app.db-wal")); });
  const bool semShm = tentar([&] { ops.apagarArquivo(noDados("app.db-shm")); });
  if (!semWal || !semShm) {
    reporLados();
    return falhar("falha_ao_trocar", copiaSeguranca);
  }
  if (!tentar([&] { ops.renomear(copia, banco); })) {
    reporLados();
    return falhar("falha_ao_trocar", copiaSeguranca);
  }

  tentar([&] { ops.apagarArquivo(noDados(kArquivoAgendamento)); });
  ResultadoRestauracao r{quando, "ok", std::nullopt, copiaSeguranca};
  const bool gravou =
      tentar([&] { ops.escreverTexto(noDados(kArquivoResultado), serializarResultado(r)); });

  if (copiaSeguranca) {
    try {
      const std::string pastaAntes = ops.juntar({ops.pastaDados, "backups", "antes-de-recuperar"});
      for (const auto& antiga : pastasAntesDeRecuperarParaApagar(ops.listarNomes(pastaAntes), 5)) {
        if (antiga == *copiaSeguranca) continue;
        tentar([&] { ops.apagarPasta(ops.juntar({pastaAntes, antiga})); });
      }
    } catch (...) {
      registrarAviso("restauracao", "falha_na_rotacao_antes_de_recuperar");
    }
  }

  if (!gravou) {
    registrarAviso("restauracao", "falha_ao_gravar_resultado");
    r.codigo = "falha_ao_gravar_resultado";
  }
  return executou(std::move(r));
}

ResultadoLimpeza limparOrfaos(const OperacoesArquivo& ops) {
  ResultadoLimpeza r;
  bool agendada = false;
  try {
    agendada = ops.existe(ops.juntar({ops.pastaDados, kArquivoAgendamento}));
  } catch (...) {
    registrarAviso("limpar-orfaos", textoDaFalhaAtual());
    return r;
  }
  if (agendada) return r;

  const std::string trabalho = ops.juntar({ops.pastaDados, "trabalho"});
  std::vector<std::string> nomes;
  tentar([&] { nomes = ops.listarNomes(trabalho); });
  for (const auto& nome : nomes) {
    std::string_view n = nome;
    if (n.starts_with("recuperar-")) {
      n.remove_prefix(10);
    } else if (n.starts_with("copia-")) {
      n.remove_prefix(6);
    } else {
      continue;
    }
    if (n.ends_with("-wal") || n.ends_with("-shm")) n.remove_suffix(4);
    if (!n.ends_with(".db")) continue;
    n.remove_suffix(3);
    if (!soDigitos(n)) continue;
    const std::string caminho = ops.juntar({trabalho, nome});
    try {
      ops.apagarArquivo(caminho);
      r.apagados.push_back(caminho);
    } catch (...) {
      registrarAviso("limpar-orfaos", textoDaFalhaAtual());
    }
  }
  return r;
}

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

std::string textoDoErro(const ErroProcedimento& erro) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["motivo"] = erro.motivo;
  json["detalhe"] = erro.detalhe;
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

store::RotinaInicio rotinaInicioDoHost() {
  return []() -> std::optional<std::string> {
    const auto r = rotinaInicio();
    if (r.erro) return textoDoErro(*r.erro);
    return std::nullopt;
  };
}

}  // namespace lareo::safety
