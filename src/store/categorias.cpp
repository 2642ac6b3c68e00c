/*
 * Category names are cleaned of extra blanks, checked, and reduced to a comparison key without
 * accents or letter case. The store functions apply those rules before they write to `categorias`
 * through the connection from obterBanco. Creating and renaming both check the name against the
 * other active names of the same kind, and creating also counts the created categories that are
 * still active. Deleting hands off to apagarCategoriaGuardando, and uses are counted across every
 * table in kTabelasComCategoria with one query.
 */
#include "store/categorias.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "store/categorias_desfazer.h"
#include "store/conexao.h"

namespace lareo::store {
namespace {

using host::Valor;

// Blank means the ASCII tab, line-feed, vertical-tab, form-feed and carriage-return controls, the
// space, and a fixed set of Unicode space characters, including the range U+2000 to U+200A and
// U+FEFF.
bool ehBranco(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Decodes UTF-8 into one char32_t per code point; the buffer is sized by countChar32, so toUTF32
// fills it exactly.
std::u32string paraCodigos(std::string_view texto) {
  const auto u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(texto.data(), static_cast<int32_t>(texto.size())));
  std::u32string codigos(static_cast<std::size_t>(u.countChar32()), U'\0');
  UErrorCode status = U_ZERO_ERROR;
  u.toUTF32(reinterpret_cast<UChar32*>(codigos.data()), static_cast<int32_t>(codigos.size()),
            status);
  return codigos;
}

std::string paraUtf8(const std::u32string& codigos) {
  const auto u = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(codigos.data()),
                                               static_cast<int32_t>(codigos.size()));
  std::string saida;
  u.toUTF8String(saida);
  return saida;
}

// Drops leading and trailing blanks and turns each run of blanks inside into one space, so "  Casa
// \t nova " becomes "Casa nova". A pending blank is set only once something has been written, and
// it is written only before the next non-blank, which is what drops both ends.
std::u32string normalizarCodigos(std::string_view texto) {
  std::u32string saida;
  bool brancoPendente = false;
  for (char32_t c : paraCodigos(texto)) {
    if (ehBranco(c)) {
      brancoPendente = !saida.empty();
      continue;
    }
    if (brancoPendente) saida.push_back(U' ');
    brancoPendente = false;
    saida.push_back(c);
  }
  return saida;
}

// A missing or non-integer field reads as 0 here, and a missing or non-text field reads as "" in
// texto, so a row with a NULL column still gives a Categoria.
std::int64_t inteiro(const host::Linha& l, std::string_view nome) {
  return host::comoInteiro(host::campo(l, nome)).value_or(0);
}
std::string texto(const host::Linha& l, std::string_view nome) {
  return host::comoTexto(host::campo(l, nome)).value_or("");
}

Categoria paraCategoria(const host::Linha& l) {
  Categoria c;
  c.id = inteiro(l, "id");
  c.nome = texto(l, "nome");
  c.tipo = texto(l, "tipo");
  // icone stays optional, so a NULL column becomes nullopt rather than "".
  c.icone = host::comoTexto(host::campo(l, "icone"));
  c.ordem = inteiro(l, "ordem");
  c.ativa = inteiro(l, "ativa");
  c.padrao = inteiro(l, "padrao");
  c.criado_em = texto(l, "criado_em");
  c.atualizado_em = texto(l, "atualizado_em");
  return c;
}

// Every SELECT that feeds paraCategoria lists these columns, so each field it reads is present.
constexpr const char* kColunas =
    "id, nome, tipo, icone, ordem, ativa, padrao, criado_em, atualizado_em";

}  // namespace

std::string_view codigoDoMotivo(MotivoCategoria motivo) {
  switch (motivo) {
    case MotivoCategoria::nome_vazio:
      return "nome_vazio";
    case MotivoCategoria::nome_longo:
      return "nome_longo";
    case MotivoCategoria::nome_repetido:
      return "nome_repetido";
    case MotivoCategoria::limite_atingido:
      return "limite_atingido";
    case MotivoCategoria::categoria_padrao:
      return "categoria_padrao";
    case MotivoCategoria::nao_encontrada:
      return "nao_encontrada";
    case MotivoCategoria::destino_obrigatorio:
      return "destino_obrigatorio";
    case MotivoCategoria::destino_invalido:
      return "destino_invalido";
    case MotivoCategoria::uso_restante:
      return "uso_restante";
  }
  return "";
}

std::string mensagemDoMotivo(MotivoCategoria motivo) {
  switch (motivo) {
    case MotivoCategoria::nome_vazio:
      return "Escreva um nome.";
    case MotivoCategoria::nome_longo:
      return "Use um nome com até " + std::to_string(kLimiteNomeCategoria) + " letras.";
    case MotivoCategoria::nome_repetido:
      return "Já existe um tipo com esse nome. Escolha outro.";
    case MotivoCategoria::limite_atingido:
      return "Você já criou " + std::to_string(kLimiteCategoriasCriadas) +
             " tipos novos aqui. Apague um para criar outro.";
    case MotivoCategoria::categoria_padrao:
      return "Este tipo vem com o app e não pode ser mudado nem apagado.";
    case MotivoCategoria::nao_encontrada:
      return "Não encontrei esse tipo. Ele pode já ter sido apagado.";
    case MotivoCategoria::destino_obrigatorio:
      return "Escolha para onde levar os itens antes de apagar.";
    case MotivoCategoria::destino_invalido:
      return "Escolha outro tipo para levar os itens.";
    case MotivoCategoria::uso_restante:
      return "Ainda há itens neste tipo. Tente de novo.";
  }
  return "";
}

ErroCategoria::ErroCategoria(MotivoCategoria motivo)
    : ErroRegra(mensagemDoMotivo(motivo)), motivo_(motivo) {}

std::string normalizarNomeCategoria(std::string_view texto) {
  return paraUtf8(normalizarCodigos(texto));
}

// Builds the key that names are compared by. After blanks are normalised, NFD splits each accented
// letter into a base letter plus combining marks, marks in U+0300 to U+036F are dropped, and the
// rest is lower-cased with the pt-BR locale, so " Saúde " and "SAUDE" both give "saude". ICU
// failures surface as std::runtime_error.
std::string nomeParaComparar(std::string_view texto) {
  const std::string normalizado = normalizarNomeCategoria(texto);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU: ") + u_errorName(status));
  const icu::UnicodeString decomposto =
      nfd->normalize(icu::UnicodeString::fromUTF8(normalizado), status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU: ") + u_errorName(status));
  icu::UnicodeString semMarcas;
  for (int32_t i = 0; i < decomposto.length();) {
    const UChar32 c = decomposto.char32At(i);
    // Only the Combining Diacritical Marks block is removed; marks outside it stay in the key.
    if (c < 0x0300 || c > 0x036F) semMarcas.append(c);
    i = decomposto.moveIndex32(i, 1);
  }
  semMarcas.toLower(icu::Locale("pt", "BR"));
  std::string saida;
  semMarcas.toUTF8String(saida);
  return saida;
}

// Length is counted in code points of the normalised name, so 30 characters with padding spaces
// pass and 31 do not, and a name made only of blanks is empty. The name returned keeps its accents
// and case; only the duplicate test uses the key.
std::string validarNomeCategoria(std::string_view nome,
                                 const std::vector<std::string>& outrosNomes) {
  const std::u32string codigos = normalizarCodigos(nome);
  if (codigos.empty()) throw ErroCategoria(MotivoCategoria::nome_vazio);
  if (codigos.size() > static_cast<std::size_t>(kLimiteNomeCategoria))
    throw ErroCategoria(MotivoCategoria::nome_longo);
  const std::string normalizado = paraUtf8(codigos);
  const std::string chave = nomeParaComparar(normalizado);
  for (const auto& outro : outrosNomes) {
    if (nomeParaComparar(outro) == chave) throw ErroCategoria(MotivoCategoria::nome_repetido);
  }
  return normalizado;
}

// With the limit at 12, eleven active created categories still allow one more, and twelve do not.
bool podeCriarCategoria(std::int64_t criadasAtivas) {
  return criadasAtivas < kLimiteCategoriasCriadas;
}

// The destination must be a different, active category of the same kind; whether it is a default
// category is not checked.
void validarDestino(const Categoria& categoria, const std::optional<Categoria>& destino) {
  if (!destino) throw ErroCategoria(MotivoCategoria::destino_obrigatorio);
  if (destino->id == categoria.id || destino->tipo != categoria.tipo || destino->ativa != 1) {
    throw ErroCategoria(MotivoCategoria::destino_invalido);
  }
}

std::vector<Categoria> listarCategorias(const std::optional<std::string>& tipo) {
  const auto banco = obterBanco();
  std::vector<host::Linha> linhas;
  if (tipo) {
    linhas = banco->selecionar(
        std::string("SELECT ") + kColunas +
            " FROM categorias WHERE ativa = 1 AND tipo = $1 ORDER BY ordem ASC, id ASC",
        {*tipo});
  } else {
    linhas = banco->selecionar(std::string("SELECT ") + kColunas +
                               " FROM categorias WHERE ativa = 1 ORDER BY ordem ASC, id ASC");
  }
  std::vector<Categoria> saida;
  saida.reserve(linhas.size());
  for (const auto& l : linhas) saida.push_back(paraCategoria(l));
  return saida;
}

// Inactive (deleted) categories are returned too, so callers check ativa themselves.
std::optional<Categoria> buscarCategoria(std::int64_t id) {
  const auto linhas = obterBanco()->selecionar(
      std::string("SELECT ") + kColunas + " FROM categorias WHERE id = $1", {id});
  if (linhas.empty()) return std::nullopt;
  return paraCategoria(linhas.front());
}

// excetoId leaves out the category being renamed, so renaming it to its own name, or changing only
// its case, is not a repeat.
std::vector<std::string> nomesDasOutrasCategorias(const std::string& tipo,
                                                  std::optional<std::int64_t> excetoId) {
  const auto linhas = obterBanco()->selecionar(
      "SELECT id, nome FROM categorias WHERE ativa = 1 AND tipo = $1 ORDER BY ordem ASC, id ASC",
      {tipo});
  std::vector<std::string> nomes;
  for (const auto& l : linhas) {
    if (excetoId && inteiro(l, "id") == *excetoId) continue;
    nomes.push_back(texto(l, "nome"));
  }
  return nomes;
}

// The name is validated before the count, so a bad name reports its name reason even when the
// limit is reached. The new category goes last in its kind: its ordem is one above that kind's
// largest, or 1 when the kind has none. It is read back by lastInsertId so the stored row is
// returned with its defaults.
Categoria criarCategoria(std::string_view nome, const std::string& tipo) {
  const std::string normalizado =
      validarNomeCategoria(nome, nomesDasOutrasCategorias(tipo, std::nullopt));
  const auto banco = obterBanco();
  const auto contagem = banco->selecionar(
      "SELECT COUNT(*) AS total FROM categorias WHERE ativa = 1 AND padrao = 0 AND tipo = $1",
      {tipo});
  // Only active created (padrao = 0) categories of this kind count toward the limit; an empty
  // result counts as 0.
  if (!podeCriarCategoria(contagem.empty() ? 0 : inteiro(contagem.front(), "total"))) {
    throw ErroCategoria(MotivoCategoria::limite_atingido);
  }
  const auto r = banco->executar(
      "INSERT INTO categorias (id, nome, tipo, icone, ordem, ativa, padrao) "
      "VALUES (novo_id('categorias'), $1, $2, NULL, "
      "(SELECT COALESCE(MAX(ordem), 0) + 1 FROM categorias WHERE tipo = $2), 1, 0)",
      {normalizado, tipo});
  auto nova = buscarCategoria(r.lastInsertId);
  if (!nova) throw ErroCategoria(MotivoCategoria::nao_encontrada);
  return *nova;
}

Categoria renomearCategoria(std::int64_t id, std::string_view nome) {
  const auto atual = buscarCategoria(id);
  // An inactive category is reported as nao_encontrada, the same as one that does not exist.
  if (!atual || atual->ativa == 0) throw ErroCategoria(MotivoCategoria::nao_encontrada);
  if (atual->padrao == 1) throw ErroCategoria(MotivoCategoria::categoria_padrao);
  const std::string normalizado =
      validarNomeCategoria(nome, nomesDasOutrasCategorias(atual->tipo, id));
  // Guarded so a category deleted since it was read is not renamed.
  const auto r = obterBanco()->executar(
      "UPDATE categorias SET nome = $1, atualizado_em = datetime('now') "
      "WHERE id = $2 AND ativa = 1 AND padrao = 0",
      {normalizado, id});
  // Zero rows changed means the category stopped matching the guard between the read and the
  // update.
  if (r.rowsAffected != 1) throw ErroCategoria(MotivoCategoria::nao_encontrada);
  auto lida = buscarCategoria(id);
  if (!lida) throw ErroCategoria(MotivoCategoria::nao_encontrada);
  return *lida;
}

// Builds one query that adds up a COUNT per table, e.g. "SELECT (SELECT COUNT(*) FROM lancamentos
// WHERE categoria_id = $1) + (...) AS total", with every part bound to the same $1.
std::int64_t contarUsosDaCategoria(std::int64_t id) {
  std::string sql = "SELECT ";
  bool primeira = true;
  for (const char* tabela : kTabelasComCategoria) {
    if (!primeira) sql += " + ";
    primeira = false;
    sql += std::string("(SELECT COUNT(*) FROM ") + tabela + " WHERE categoria_id = $1)";
  }
  sql += " AS total";
  const auto linhas = obterBanco()->selecionar(sql, {id});
  return linhas.empty() ? 0 : inteiro(linhas.front(), "total");
}

// Returns the use count taken before the moves. The record of the moves is discarded, so nothing
// is kept for desfazerApagarCategoria.
std::int64_t apagarCategoria(std::int64_t id, std::optional<std::int64_t> destinoId) {
  return apagarCategoriaGuardando(id, destinoId).usos;
}

}  // namespace lareo::store
