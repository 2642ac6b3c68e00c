/*
 * Judges and prepares a place the person chose for writing a file, keeping it out of the data
 * folder. Containment is asked twice: estaDentroDaPasta compares texts (case ignored, backslashes
 * read as "/"), and estaDentroDaPastaReal asks the same after resolving both paths with
 * weakly_canonical. operacoesDeDestino binds the host's file calls into an OperacoesDestino.
 * conferirDestino uses it to resolve links once, refuse places inside the data folder and classify
 * the target. limparTemporariosNoDestino then removes the temporaries earlier cut-short writes
 * left beside that target.
 */
#include "safety/destino.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/aviso.h"
#include "safety/interno.h"
#include "safety/publicacao.h"

namespace lareo::safety {

using interno::textoDaFalhaAtual;

namespace {

std::string normalizarTexto(std::string_view caminho) {
  std::string s(caminho);
  for (char& c : s) {
    if (c == '\\') c = '/';
    // tolower gets the byte as unsigned char, since a negative char would be undefined behaviour;
    // bytes beyond ASCII are left as the C locale maps them.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

std::filesystem::path resolver(std::string_view caminho) {
  std::string s(caminho);
  std::replace(s.begin(), s.end(), '\\', '/');  // the host accepts both separators
  std::filesystem::path p(s);
  std::error_code erro;
  // weakly_canonical follows links and ".." for the part of the path that exists; when it reports
  // an error, the path is only normalised lexically, so ".." still collapses but no link is
  // followed.
  auto resolvido = std::filesystem::weakly_canonical(p, erro);
  if (erro) return p.lexically_normal();
  return resolvido;
}

}  // namespace

bool estaDentroDaPasta(std::string_view pasta, std::string_view candidato) {
  const std::string p = normalizarTexto(pasta);
  const std::string c = normalizarTexto(candidato);
  if (c == p) return true;
  // The candidate must go on past the folder's text with a "/": with p "c:/dados" and c
  // "c:/dados2/x" the prefix matches, but c[8] is '2', so the answer is false.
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
  // The resolved texts still go through the text rules, so letter case is ignored on real paths
  // too.
  return estaDentroDaPasta(semBarraFinal(p), semBarraFinal(c));
}

OperacoesDestino operacoesDeDestino(std::string pastaDados) {
  namespace arq = host::arquivos;
  OperacoesDestino ops;
  ops.pastaDados = std::move(pastaDados);
  ops.resolverLinks = [](const std::string& c) { return arq::resolverLinks(c); };
  ops.dentroDaPastaReal = [](const std::string& p, const std::string& c) {
    return estaDentroDaPastaReal(p, c);
  };
  ops.examinar = [](const std::string& c) { return arq::examinar(c); };
  ops.listarNomes = [](const std::string& p) -> std::vector<std::string> {
    try {
      return arq::listarPasta(p);
    } catch (...) {
      return {};
    }
  };
  ops.apagarArquivo = [](const std::string& c) {
    // A path that is neither a link nor an existing entry is left alone, so a file already gone is
    // not an error.
    if (arq::ehLink(c) || arq::existe(c)) arq::remover(c, false);
  };
  return ops;
}

DestinoConferido conferirDestino(const OperacoesDestino& ops, const std::string& escolhido) {
  using host::arquivos::TipoCaminho;
  // Checked first on the path as typed, so a refusal here reports the chosen text, not a resolved
  // one.
  if (estaDentroDaPasta(ops.pastaDados, escolhido))
    return {escolhido, RecusaDestino::dentro_da_pasta_do_app};
  // Resolved once: what is judged below is what gets written.
  const std::string caminho = ops.resolverLinks ? ops.resolverLinks(escolhido) : escolhido;
  // From here the resolved path is judged and returned, so the caller writes exactly where it was
  // checked.
  if (estaDentroDaPasta(ops.pastaDados, caminho) ||
      (ops.dentroDaPastaReal && ops.dentroDaPastaReal(ops.pastaDados, caminho)))
    return {caminho, RecusaDestino::dentro_da_pasta_do_app};
  // With no examinar bound, the path counts as absent and is accepted.
  switch (ops.examinar ? ops.examinar(caminho) : TipoCaminho::ausente) {
    case TipoCaminho::ausente:
    case TipoCaminho::arquivo:
      return {caminho, std::nullopt};
    case TipoCaminho::arquivoSomenteLeitura:
      return {caminho, RecusaDestino::somente_leitura};
    case TipoCaminho::outro:
      break;
  }
  return {caminho, RecusaDestino::nao_e_arquivo};
}

void limparTemporariosNoDestino(const OperacoesDestino& ops, const std::string& destino,
                                const std::vector<std::string_view>& extensoes, const char* tag) {
  if (!ops.listarNomes || !ops.apagarArquivo) return;
  const auto barra = destino.find_last_of('/');
  // A destination without "/" has no folder to list, so nothing is cleaned; "/x.db" gives an empty
  // folder text, listed as "/".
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
    // The owner is the text between the leading "." and the last ".tmp-": ".Lareo.db.tmp-1-2-3"
    // gives "Lareo.db". Being a prefix of this name also covers a long name's shortened temporary.
    const std::string_view dono = std::string_view(n).substr(1, n.rfind(".tmp-") - 1);
    const bool deste = std::string_view(nome).starts_with(dono);
    const bool doMesmoTipo = std::any_of(extensoes.begin(), extensoes.end(),
                                         [&](std::string_view e) { return dono.ends_with(e); });
    if (!deste && !doMesmoTipo) continue;
    try {
      // Each failed removal is logged and the loop goes on with the next name.
      ops.apagarArquivo(pasta + "/" + n);
    } catch (...) {
      registrarAviso(tag, textoDaFalhaAtual());
    }
  }
}

}  // namespace lareo::safety
