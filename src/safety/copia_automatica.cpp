#include "safety/copia_automatica.h"

#include <algorithm>
#include <set>

#include "core/aviso.h"
#include "core/erros.h"
#include "safety/estado_app.h"
#include "safety/interno.h"
#include "safety/publicacao.h"

namespace lareo::safety {

using interno::soDigitos;
using interno::textoDaFalhaAtual;

namespace {

bool ehHhmm(std::string_view t) {
  if (t.size() != 4 || !soDigitos(t)) return false;
  const int hora = (t[0] - '0') * 10 + (t[1] - '0');
  const int minuto = (t[2] - '0') * 10 + (t[3] - '0');
  return hora <= 23 && minuto <= 59;
}

// Whether the newest backup already holds this version's copy of app.db: a
// start cut short after publishing it, before recording the version, leaves
// it so. Only when app.db and its log were not written since does it hold
// what a new copy would; a second one would then only push a real older
// backup out. Any doubt (a failed look, a clock that cannot tell) says no.
bool copiaDestaVersaoJaFeita(const ParametrosCopiaAutomatica& p, const std::string& pastaAuto,
                             const std::string& banco) {
  const auto& arq = p.arquivos;
  if (!arq.modificadoEm) return false;
  try {
    const auto ordem =
        pastasAutomaticasParaApagar(pastasCompletas(arq, pastaAuto, arq.listarNomes(pastaAuto)), 0);
    if (ordem.empty() || ordem.front().substr(17) != p.versaoApp) return false;
    const auto feita = arq.modificadoEm(p.juntar({pastaAuto, ordem.front(), "app.db"}));
    if (!feita) return false;
    for (const auto& arquivo : {banco, banco + "-wal"}) {
      const auto escrito = arq.modificadoEm(arquivo);
      if (escrito && *escrito >= *feita) return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

ResultadoCopiaAutomatica semCopia(std::string motivo, std::string detalhe) {
  ResultadoCopiaAutomatica r;
  r.erro = ErroProcedimento{std::move(motivo), std::move(detalhe)};
  return r;
}

// Keeps the five newest backups holding a database. Gives the names selected
// for deletion; the first problem goes to `erroLista` or `erroApagar`.
std::vector<std::string> rodarCopias(const ParametrosCopiaAutomatica& p,
                                     const std::string& pastaAuto,
                                     std::optional<ErroProcedimento>& erroLista,
                                     std::optional<ErroProcedimento>& erroApagar) {
  const auto& arq = p.arquivos;
  // Only folders holding a database count among the five kept. A folder
  // that cannot be listed whole deletes nothing this time.
  std::vector<std::string> completas;
  try {
    completas = pastasCompletas(arq, pastaAuto, arq.listarNomes(pastaAuto));
  } catch (...) {
    erroLista = ErroProcedimento{"falha_ao_apagar_antigas", textoDaFalhaAtual()};
    registrarAviso("rotina-inicio", "rotação adiada: " + erroLista->detalhe);
  }
  const auto apagadas = pastasAutomaticasParaApagar(completas, 5);
  for (const auto& antiga : apagadas) {
    try {
      retirarPasta(arq, p.juntar({pastaAuto, antiga}));
    } catch (...) {
      if (!erroApagar)
        erroApagar = ErroProcedimento{"falha_ao_apagar_antigas", textoDaFalhaAtual()};
    }
  }
  return apagadas;
}

}  // namespace

bool ehNomeDeCopiaAutomatica(std::string_view n) {
  if (n.size() < 17 + 5) return false;
  if (!temFormaDeData(n.substr(0, 10)) || n[10] != '_' || !soDigitos(n.substr(11, 4))) return false;
  return n.substr(15, 2) == "_v" && ehVersaoApp(n.substr(17));
}

bool precisaCopiaAutomatica(const EntradaPrecisaCopia& e) {
  if (!e.bancoExiste) return false;
  return !e.versaoUltimaExecucao || *e.versaoUltimaExecucao != e.versaoAppAtual;
}

std::string nomePastaCopiaAutomatica(const std::string& dataISO, const std::string& hhmm,
                                     const std::string& versao) {
  if (!ehDataValida(dataISO)) throw ErroRegra("Data inválida: " + dataISO);
  if (!ehHhmm(hhmm)) throw ErroRegra("Horário inválido: " + hhmm + " (use HHMM, 0000 a 2359)");
  if (!ehVersaoApp(versao)) throw ErroRegra("Versão do app inválida: " + versao + " (use X.Y.Z)");
  return dataISO + "_" + hhmm + "_v" + versao;
}

std::vector<std::string> pastasAutomaticasParaApagar(const std::vector<std::string>& nomes,
                                                     std::size_t manter) {
  std::set<std::string> vistos;
  std::vector<std::string> reconhecidos;
  for (const auto& nome : nomes) {
    if (!vistos.insert(nome).second) continue;
    if (ehNomeDeCopiaAutomatica(nome)) reconhecidos.push_back(nome);
  }
  // Newest first by date and minute; within one minute the whole name decides.
  std::sort(reconhecidos.begin(), reconhecidos.end(),
            [](const std::string& a, const std::string& b) {
              const auto ca = std::string_view(a).substr(0, 15);
              const auto cb = std::string_view(b).substr(0, 15);
              if (ca != cb) return ca > cb;
              return a > b;
            });
  if (reconhecidos.size() <= manter) return {};
  return {reconhecidos.begin() + static_cast<std::ptrdiff_t>(manter), reconhecidos.end()};
}

ResultadoCopiaAutomatica fazerCopiaAutomatica(const ParametrosCopiaAutomatica& p) {
  try {
    const auto& arq = p.arquivos;
    const std::string arquivoEstado = p.juntar({p.pastaDados, kArquivoEstadoApp});
    const std::string banco = p.juntar({p.pastaDados, "app.db"});

    std::optional<std::string> texto;
    try {
      texto = arq.lerTexto(arquivoEstado);
    } catch (...) {
      texto.reset();
    }
    const EstadoApp lido = interpretarEstadoApp(texto);
    EstadoApp novo = lido;
    novo.versaoUltimaExecucao = p.versaoApp;

    bool bancoExiste = false;
    try {
      bancoExiste = arq.existe(banco);
    } catch (...) {
      return semCopia("falha_ao_copiar", textoDaFalhaAtual());
    }

    if (!precisaCopiaAutomatica({bancoExiste, p.versaoApp, lido.versaoUltimaExecucao})) {
      if (!bancoExiste) {
        try {
          arq.criarPasta(p.pastaDados);
          arq.escreverTexto(arquivoEstado, serializarEstadoApp(novo));
        } catch (...) {
          return semCopia("falha_ao_gravar_estado", textoDaFalhaAtual());
        }
      }
      return {};
    }

    const std::string pastaAuto = p.juntar({p.pastaDados, "backups", "auto"});
    if (copiaDestaVersaoJaFeita(p, pastaAuto, banco)) {
      // That start may also have been cut before its rotation.
      std::optional<ErroProcedimento> erroLista, erroApagar;
      ResultadoCopiaAutomatica r;
      r.apagadas = rodarCopias(p, pastaAuto, erroLista, erroApagar);
      try {
        arq.escreverTexto(arquivoEstado, serializarEstadoApp(novo));
      } catch (...) {
        r.erro = ErroProcedimento{"falha_ao_gravar_estado", textoDaFalhaAtual()};
      }
      if (!r.erro) r.erro = erroLista ? erroLista : erroApagar;
      return r;
    }

    std::string nome;
    try {
      const DataHora agora = p.agora();
      nome = nomePastaCopiaAutomatica(agora.dataISO, agora.hhmm, p.versaoApp);
    } catch (...) {
      return semCopia("versao_invalida", textoDaFalhaAtual());
    }

    const std::string pastaCopia = p.juntar({pastaAuto, nome});
    try {
      // A start in the same minute under the same version replaces the
      // folder: the old one is taken away whole before the new one arrives.
      if (arq.existe(pastaCopia)) retirarPasta(arq, pastaCopia);
      publicarCopiaDoBanco(arq, banco, pastaCopia);
    } catch (...) {
      return semCopia("falha_ao_copiar", textoDaFalhaAtual());
    }

    // The older backups go before the version is recorded: a start cut short
    // between the two leaves five, and the next start finds this backup as
    // the version's own (above) instead of adding a sixth.
    std::optional<ErroProcedimento> erroEstado, erroLista, erroApagar;
    ResultadoCopiaAutomatica r;
    r.copiou = true;
    r.pastaCopia = pastaCopia;
    r.apagadas = rodarCopias(p, pastaAuto, erroLista, erroApagar);

    try {
      arq.escreverTexto(arquivoEstado, serializarEstadoApp(novo));
    } catch (...) {
      erroEstado = ErroProcedimento{"falha_ao_gravar_estado", textoDaFalhaAtual()};
    }
    r.erro = erroEstado ? erroEstado : erroLista ? erroLista : erroApagar;
    return r;
  } catch (...) {
    return semCopia("falha_ao_copiar", textoDaFalhaAtual());
  }
}

}  // namespace lareo::safety
