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

std::string normalizarTexto(std::string_view caminho) {
  std::string s(caminho);
  for (char& c : s) {
    if (c == '\\') c = '/';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

std::filesystem::path resolver(std::string_view caminho) {
  std::string s(caminho);
  std::replace(s.begin(), s.end(), '\\', '/');  // the host accepts both separators
  std::filesystem::path p(s);
  std::error_code erro;
  auto resolvido = std::filesystem::weakly_canonical(p, erro);
  if (erro) return p.lexically_normal();
  return resolvido;
}

ResultadoGuardarCopia erro(MotivoGuardar motivo, std::string detalhe = {}) {
  ResultadoGuardarCopia r;
  r.resultado = ResultadoGuardarCopia::Tipo::erro;
  r.motivo = motivo;
  r.detalhe = std::move(detalhe);
  return r;
}

// A save cut short leaves its hidden temporary file beside the destination;
// the next save to that folder removes those of our own name pattern only.
void limparTemporariosNoDestino(const OperacoesGuardarCopia& ops, const std::string& destino) {
  if (!ops.listarNomes || !ops.apagarArquivo) return;
  const auto barra = destino.find_last_of('/');
  if (barra == std::string::npos) return;
  const std::string pasta = destino.substr(0, barra);
  const std::string nome = destino.substr(barra + 1);
  std::vector<std::string> nomes;
  try {
    nomes = ops.listarNomes(pasta.empty() ? "/" : pasta);
  } catch (...) {
    return;
  }
  for (const auto& n : nomes) {
    if (!ehTemporarioDoApp(n)) continue;
    const std::string_view dono = std::string_view(n).substr(1, n.rfind(".tmp-") - 1);
    if (dono != nome && !dono.ends_with(".db")) continue;
    try {
      ops.apagarArquivo(pasta + "/" + n);
    } catch (...) {
      registrarAviso(kTag, textoDaFalhaAtual());
    }
  }
}

}  // namespace

bool estaDentroDaPasta(std::string_view pasta, std::string_view candidato) {
  const std::string p = normalizarTexto(pasta);
  const std::string c = normalizarTexto(candidato);
  if (c == p) return true;
  return c.size() > p.size() && c.compare(0, p.size(), p) == 0 && c[p.size()] == '/';
}

bool estaDentroDaPastaReal(std::string_view pasta, std::string_view candidato) {
  const std::string p = resolver(pasta).generic_string();
  const std::string c = resolver(candidato).generic_string();
  // A resolved folder may keep a trailing "/" when its last part was "." or "..".
  auto semBarraFinal = [](std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  };
  return estaDentroDaPasta(semBarraFinal(p), semBarraFinal(c));
}

std::string nomeSugerido(std::string_view dataISO, std::string_view hhmm, std::string_view extensao) {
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
  }
  return "";
}

ResultadoGuardarCopia guardarCopiaCom(const OperacoesGuardarCopia& ops) {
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
  if (!destino || destino->empty()) {
    ResultadoGuardarCopia r;
    r.resultado = ResultadoGuardarCopia::Tipo::cancelado;
    return r;
  }
  // Resolved once: the copy replaces the link's target, beside it, and the
  // link stays as the person made it.
  if (ops.resolverDestino && !estaDentroDaPasta(ops.pastaDados, *destino)) {
    try {
      destino = ops.resolverDestino(*destino);
    } catch (...) {
      const std::string texto = textoDaFalhaAtual();
      registrarAviso(kTag, texto);
      return erro(MotivoGuardar::falha_ao_preparar, texto);
    }
  }

  bool dentro = estaDentroDaPasta(ops.pastaDados, *destino);
  if (!dentro && ops.dentroDaPastaReal) {
    try {
      dentro = ops.dentroDaPastaReal(ops.pastaDados, *destino);
    } catch (...) {
      const std::string texto = textoDaFalhaAtual();
      registrarAviso(kTag, texto);
      return erro(MotivoGuardar::falha_ao_preparar, texto);
    }
  }
  if (dentro) return erro(MotivoGuardar::destino_dentro_da_pasta_do_app);

  std::string trabalho;
  try {
    ops.criarPasta(ops.juntar({ops.pastaDados, "trabalho"}));
    trabalho = ops.juntar({ops.pastaDados, "trabalho", "copia-" + std::to_string(ms) + ".db"});
  } catch (...) {
    return erro(MotivoGuardar::falha_ao_preparar, textoDaFalhaAtual());
  }

  auto apagarTrabalho = [&] {
    try {
      ops.apagarArquivo(trabalho);
    } catch (...) {
      // Left for the next start's clean-up.
    }
  };

  try {
    if (ops.existe(trabalho)) apagarTrabalho();
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTag, texto);
    return erro(MotivoGuardar::falha_ao_preparar, texto);
  }

  try {
    ops.criarCopiaConsistente(trabalho);
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    apagarTrabalho();
    return erro(MotivoGuardar::falha_ao_criar_copia, texto);
  }

  limparTemporariosNoDestino(ops, *destino);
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

  apagarTrabalho();

  ResultadoGuardarCopia r;
  r.resultado = ResultadoGuardarCopia::Tipo::ok;
  try {
    // A failed read must not pass for a missing file: writing back an
    // all-null state would erase the other fields.
    EstadoApp estado =
        interpretarEstadoApp(ops.lerTexto(ops.juntar({ops.pastaDados, kArquivoEstadoApp})));
    estado.ultimaCopiaISO = dataISO;
    gravarEstadoApp(ops, estado);
    r.estadoGravado = true;
  } catch (...) {
    registrarAviso(kTag, textoDaFalhaAtual());
    r.estadoGravado = false;
  }
  return r;
}

ResultadoGuardarCopia guardarCopia() {
  OperacoesGuardarCopia ops;
  try {
    static_cast<OperacoesArquivo&>(ops) = operacoesDoHost(LeituraTexto::seExistir);
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTag, texto);
    return erro(MotivoGuardar::falha_ao_preparar, texto);
  }

  std::shared_ptr<store::Banco> banco;
  try {
    banco = store::obterBanco();
  } catch (...) {
    const std::string texto = textoDaFalhaAtual();
    registrarAviso(kTag, texto);
    return erro(MotivoGuardar::falha_ao_preparar, texto);
  }

  ops.escolherDestino = [](const std::string& nomePadrao) -> std::optional<std::string> {
    auto dialogos = host::host().dialogos;
    if (!dialogos) throw std::runtime_error("diálogos indisponíveis");
    host::OpcoesDialogo opcoes;
    opcoes.titulo = "Guardar uma cópia dos meus dados";
    opcoes.filtros = {{"Cópia do Lareo", {"db"}}};
    opcoes.caminhoPadrao = nomePadrao;
    return dialogos->salvar(opcoes);
  };
  ops.criarCopiaConsistente = [banco](const std::string& arquivo) {
    banco->executar("VACUUM INTO $1", {host::Valor{arquivo}});
  };
  ops.resolverDestino = [](const std::string& caminho) {
    return host::arquivos::resolverLinks(caminho);
  };
  ops.dentroDaPastaReal = [](const std::string& pasta, const std::string& candidato) {
    return estaDentroDaPastaReal(pasta, candidato);
  };
  return guardarCopiaCom(ops);
}

std::optional<std::string> lerUltimaCopia() {
  try {
    return lerEstadoApp(operacoesDoHost(LeituraTexto::ouNulo)).ultimaCopiaISO;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace lareo::safety
