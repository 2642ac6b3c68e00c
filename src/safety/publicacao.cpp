/*
 * Publishes database copies into backup folders and removes folders so that a half-built or
 * half-deleted one never sits under a valid name. Both directions work through a hidden sibling
 * named '.', the last part, a marker (".tmp-" or ".apagando-") and the current milliseconds, found
 * from the final path by separar. ehRestoOculto recognises exactly those names, so
 * limparRestosDeCopias can clear what an interrupted run left. pastasCompletas then keeps only
 * folders that hold app.db. Every file access goes through the OperacoesArquivo table passed in.
 */
#include "safety/publicacao.h"

#include "core/aviso.h"
#include "safety/interno.h"

namespace lareo::safety {

using interno::soDigitos;
using interno::textoDaFalhaAtual;

namespace {

// The folder part and the last part of a path joined with "/".
std::pair<std::string, std::string> separar(const std::string& caminho) {
  // A path without '/' lies in the current folder: "auto" gives {".", "auto"}; "backups/auto/x"
  // gives {"backups/auto", "x"}.
  const auto barra = caminho.find_last_of('/');
  if (barra == std::string::npos) return {".", caminho};
  return {caminho.substr(0, barra), caminho.substr(barra + 1)};
}

// Runs cleanup whose own failure must not replace the error that is about to be rethrown.
template <typename F>
void semFalhar(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

}  // namespace

void publicarCopiaDoBanco(const OperacoesArquivo& ops, const std::string& banco,
                          const std::string& pastaFinal) {
  const auto [pai, nome] = separar(pastaFinal);
  // A sibling under the same parent as the final folder: pastaFinal "b/2025" at 1700000000000 ms
  // gives "b/.2025.tmp-1700000000000".
  const std::string oculta = ops.juntar({pai, "." + nome + ".tmp-" + milissegundos(ops.agora())});
  const std::string copia = ops.juntar({oculta, "app.db"});
  try {
    ops.criarPasta(pai);
    // A leftover of the same name from an earlier run is cleared rather than mixed into this copy.
    if (ops.existe(oculta)) ops.apagarPasta(oculta);
    ops.criarPasta(oculta);
    ops.copiarArquivo(banco, copia);
    const std::string log = banco + "-wal";
    if (ops.existe(log)) {
      ops.copiarArquivo(log, copia + "-wal");
      // Folded into the copy, the log's transactions need no side file.
      // A database that cannot be opened keeps its log beside it: that is
      // still everything there was.
      bool dobrou = false;
      try {
        // An empty consolidarBanco skips the fold and leaves the copied log in place.
        if (ops.consolidarBanco) {
          ops.consolidarBanco(copia);
          dobrou = true;
        }
      } catch (...) {
        registrarAviso("rotina-inicio", "falha_ao_consolidar: " + textoDaFalhaAtual());
      }
      // The copied log is deleted only after a successful fold; otherwise it still holds the
      // latest transactions. The shared-memory file goes either way, and apagarArquivo ignores a
      // missing one.
      if (dobrou) ops.apagarArquivo(copia + "-wal");
      ops.apagarArquivo(copia + "-shm");
    }
    // Nothing exists under pastaFinal until this single rename.
    ops.renomear(oculta, pastaFinal);
  } catch (...) {
    semFalhar([&] { ops.apagarPasta(oculta); });
    throw;
  }
}

void retirarPasta(const OperacoesArquivo& ops, const std::string& pasta) {
  const auto [pai, nome] = separar(pasta);
  const std::string oculta =
      ops.juntar({pai, "." + nome + ".apagando-" + milissegundos(ops.agora())});
  // Hidden first: if deletion stops halfway, what remains carries an ".apagando-" name that
  // ehRestoOculto picks up.
  ops.renomear(pasta, oculta);
  ops.apagarPasta(oculta);
}

bool ehRestoOculto(std::string_view nome) {
  // Requires a leading dot, the last occurrence of a marker after at least one name character, and
  // digits after it: ".x.tmp-12" passes, ".tmp-12" (marker at 0) does not.
  if (nome.size() < 2 || nome[0] != '.') return false;
  for (std::string_view marca : {".tmp-", ".apagando-"}) {
    const auto pos = nome.rfind(marca);
    if (pos != std::string_view::npos && pos > 1 && soDigitos(nome.substr(pos + marca.size())))
      return true;
  }
  return false;
}

bool ehTemporarioDoApp(std::string_view nome) {
  if (nome.size() < 2 || nome[0] != '.') return false;
  const auto pos = nome.rfind(".tmp-");
  // pos < 2 rejects a name with no character between the dot and the marker.
  if (pos == std::string_view::npos || pos < 2) return false;
  std::string_view resto = nome.substr(pos + 5);
  // Three digit groups split by '-': in ".a.tmp-12-34-56" the groups "12", "34" and "56" are
  // checked in turn, and the last group takes the whole rest, so a further '-' lands inside it.
  for (int i = 0; i < 3; ++i) {
    const auto hifen = resto.find('-');
    const auto parte = i < 2 ? resto.substr(0, hifen) : resto;
    if (!soDigitos(parte)) return false;
    if (i < 2) {
      if (hifen == std::string_view::npos) return false;
      resto = resto.substr(hifen + 1);
    }
  }
  return true;
}

std::vector<std::string> limparRestosDeCopias(
    const OperacoesArquivo& ops, const std::string& pasta,
    const std::function<bool(std::string_view)>& reconhecido, const char* tag) {
  std::vector<std::string> apagados;
  std::vector<std::string> nomes;
  try {
    // A listing failure ends cleanup at once, so nothing is deleted from a list that might be
    // partial.
    nomes = ops.listarNomes(pasta);
  } catch (...) {
    registrarAviso(tag, "limpeza adiada, pasta ilegível: " + textoDaFalhaAtual());
    return apagados;
  }
  for (const auto& nome : nomes) {
    const std::string caminho = ops.juntar({pasta, nome});
    try {
      bool resto = ehRestoOculto(nome);
      // A recognised name counts as a leftover only when its folder lacks app.db; hidden working
      // folders are removed without that test.
      if (!resto && reconhecido(nome)) resto = !ops.existe(ops.juntar({caminho, "app.db"}));
      if (!resto) continue;
      ops.apagarPasta(caminho);
      apagados.push_back(caminho);
    } catch (...) {
      registrarAviso(tag, textoDaFalhaAtual());
    }
  }
  return apagados;
}

std::vector<std::string> pastasCompletas(const OperacoesArquivo& ops, const std::string& pasta,
                                         const std::vector<std::string>& nomes) {
  std::vector<std::string> completas;
  for (const auto& nome : nomes)
    if (ops.existe(ops.juntar({pasta, nome, "app.db"}))) completas.push_back(nome);
  return completas;
}

}  // namespace lareo::safety
