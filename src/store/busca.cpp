#include "store/busca.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>

#include "core/erros.h"
#include "host/funcoes_sql.h"
#include "store/categorias.h"
#include "store/conexao.h"

namespace lareo::store {
namespace {

using host::Valor;

// Registered before main() runs, so every connection of the process, the
// first one included, knows the function the search statements call.
[[maybe_unused]] const bool kFuncoesRegistradas =
    (host::registrarPredicadoSql("lareo_contem", &contemPalavra),
     host::registrarSomasPorChaveSql("lareo_somas_por_chave"), true);

bool ehAscii(std::string_view texto) {
  return std::all_of(texto.begin(), texto.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char minusculaAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::int64_t inteiro(const host::Linha& l, std::string_view nome) {
  return host::comoInteiro(host::campo(l, nome)).value_or(0);
}
std::string texto(const host::Linha& l, std::string_view nome) {
  return host::comoTexto(host::campo(l, nome)).value_or("");
}
Centavos centavos(const host::Linha& l, std::string_view nome) {
  return validarCentavos(inteiro(l, nome));
}

// "[3,7]": ids handed to SQL as one bound value, read back with json_each.
std::string listaJson(const std::vector<std::int64_t>& ids) {
  std::string s = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(ids[i]);
  }
  return s + "]";
}

// The compared form of a short text (decomposed, marks removed, pt-BR lower
// case, as nomeParaComparar but keeping blanks as they are) on buffers of the
// stack: the search runs it on every row whose note is not plain ASCII.
// Nothing when the text does not fit or ICU fails; the caller then takes the
// general path.
std::optional<std::string> dobrarCurto(std::string_view texto) {
  constexpr int32_t kCabe = 256;
  if (texto.size() > static_cast<std::size_t>(kCabe)) return std::nullopt;
  UErrorCode st = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&st);
  UChar origem[kCabe];
  int32_t n = 0;
  u_strFromUTF8(origem, kCabe, &n, texto.data(), static_cast<int32_t>(texto.size()), &st);
  UChar decomposto[kCabe * 4];
  int32_t m = 0;
  if (U_SUCCESS(st)) m = unorm2_normalize(nfd, origem, n, decomposto, kCabe * 4, &st);
  if (U_FAILURE(st)) return std::nullopt;
  int32_t k = 0;
  for (int32_t i = 0; i < m; ++i)  // the marks are single UTF-16 units
    if (decomposto[i] < 0x0300 || decomposto[i] > 0x036F) decomposto[k++] = decomposto[i];
  UChar minusculo[kCabe * 4];
  const int32_t l = u_strToLower(minusculo, kCabe * 4, decomposto, k, "pt_BR", &st);
  char saida[kCabe * 12];
  int32_t bytes = 0;
  if (U_SUCCESS(st)) u_strToUTF8(saida, sizeof saida, &bytes, minusculo, l, &st);
  if (U_FAILURE(st) || st == U_STRING_NOT_TERMINATED_WARNING) return std::nullopt;
  return std::string(saida, static_cast<std::size_t>(bytes));
}

struct CategoriaComparada {
  std::int64_t id;
  std::string comparado;
};

}  // namespace

bool filtroVazio(const FiltroBusca& filtro) {
  return palavrasDaBusca(filtro.texto).empty() && !filtro.categoria && !filtro.tipo;
}

std::vector<std::string> palavrasDaBusca(std::string_view texto) {
  const std::string normalizado = normalizarNomeCategoria(texto);
  std::vector<std::string> palavras;
  std::size_t inicio = 0;
  while (inicio < normalizado.size() && palavras.size() < kMaxPalavrasBusca) {
    std::size_t fim = normalizado.find(' ', inicio);
    if (fim == std::string::npos) fim = normalizado.size();
    std::string palavra = nomeParaComparar(normalizado.substr(inicio, fim - inicio));
    if (!palavra.empty() &&
        std::find(palavras.begin(), palavras.end(), palavra) == palavras.end()) {
      palavras.push_back(std::move(palavra));
    }
    inicio = fim + 1;
  }
  return palavras;
}

bool contemPalavra(std::string_view texto, std::string_view palavra) {
  if (palavra.empty()) return true;
  if (ehAscii(texto)) {
    // Plain ASCII has no marks to remove and its pt-BR lower case is the
    // ASCII one: most notes take this path without touching ICU.
    const auto it = std::search(texto.begin(), texto.end(), palavra.begin(), palavra.end(),
                                [](char t, char p) { return minusculaAscii(t) == p; });
    return it != texto.end();
  }
  auto curto = dobrarCurto(texto);
  const std::string dobrado = curto ? std::move(*curto) : nomeParaComparar(texto);
  return dobrado.find(palavra) != std::string::npos;
}

void validarFiltroBusca(const FiltroBusca& filtro) {
  if (filtro.tipo && *filtro.tipo != "entrou" && *filtro.tipo != "saiu") {
    throw ErroRegra("Tipo de lançamento inválido: " + *filtro.tipo + ". Use 'entrou' ou 'saiu'.");
  }
}

CondicaoBusca condicaoDaBusca(const FiltroBusca& filtro) {
  validarFiltroBusca(filtro);
  CondicaoBusca c;
  std::vector<std::string> partes;
  auto parametro = [&c](Valor v) {
    c.valores.push_back(std::move(v));
    return "$" + std::to_string(c.valores.size());
  };

  const auto palavras = palavrasDaBusca(filtro.texto);
  std::vector<CategoriaComparada> categorias;
  if (!palavras.empty() || filtro.categoria) {
    // Deleted categories too: old entries still show their names.
    for (const auto& l : obterBanco()->selecionar("SELECT id, nome FROM categorias"))
      categorias.push_back({inteiro(l, "id"), nomeParaComparar(texto(l, "nome"))});
  }
  const std::string semTipo = nomeParaComparar(kSemTipo);

  if (filtro.tipo) partes.push_back("l.tipo = " + parametro(*filtro.tipo));

  if (filtro.categoria) {
    const std::string alvo = nomeParaComparar(*filtro.categoria);
    std::vector<std::int64_t> ids;
    for (const auto& cat : categorias)
      if (cat.comparado == alvo) ids.push_back(cat.id);
    std::string sql =
        "l.categoria_id IN (SELECT value FROM json_each(" + parametro(listaJson(ids)) + "))";
    if (alvo == semTipo) sql += " OR l.categoria_id IS NULL";
    partes.push_back("(" + sql + ")");
  }

  for (const auto& palavra : palavras) {
    std::vector<std::int64_t> ids;
    for (const auto& cat : categorias)
      if (cat.comparado.find(palavra) != std::string::npos) ids.push_back(cat.id);
    // Cheap tests first: OR stops at the first that holds, and the note's
    // test is the one that costs.
    std::string sql;
    if (!ids.empty())
      sql += "l.categoria_id IN (SELECT value FROM json_each(" + parametro(listaJson(ids)) +
             ")) OR ";
    if (semTipo.find(palavra) != std::string::npos) sql += "l.categoria_id IS NULL OR ";
    sql += "lareo_contem(l.nota, " + parametro(palavra) + ")";
    partes.push_back("(" + sql + ")");
  }

  if (partes.empty()) {
    c.sql = "1";
    return c;
  }
  for (std::size_t i = 0; i < partes.size(); ++i) {
    if (i) c.sql += " AND ";
    c.sql += partes[i];
  }
  return c;
}

namespace {

std::vector<SubtotalDoMes> subtotais(const CondicaoBusca& cond) {
  // Grouped in the one pass over the matches: GROUP BY on the month would
  // sort them all first, most of the time of a broad search.
  const auto linhas = obterBanco()->selecionar(
      "SELECT json_extract(m.value, '$[0]') AS mes, "
      "json_extract(m.value, '$[1]') AS entradas, json_extract(m.value, '$[2]') AS saidas, "
      "json_extract(m.value, '$[3]') AS quantidade FROM json_each((SELECT lareo_somas_por_chave("
      "substr(l.data, 1, 7), CASE WHEN l.tipo = 'entrou' THEN l.valor_centavos END, "
      "CASE WHEN l.tipo = 'saiu' THEN l.valor_centavos END) FROM lancamentos l WHERE " +
          cond.sql + ")) AS m ORDER BY m.key",
      cond.valores);
  std::vector<SubtotalDoMes> meses;
  meses.reserve(linhas.size());
  for (const auto& l : linhas) {
    meses.push_back({texto(l, "mes"), centavos(l, "entradas"), centavos(l, "saidas"),
                     inteiro(l, "quantidade")});
  }
  return meses;
}

void validarLimite(std::int64_t limite) {
  if (limite < 1 || limite > kMaxLinhasPorPagina) {
    throw ErroRegra("Limite inválido: " + std::to_string(limite) + ". Deve ser inteiro entre 1 e " +
                    std::to_string(kMaxLinhasPorPagina) + ".");
  }
}

// The oldest month the page can reach: walking back from the month of
// `depoisDe` (left out, part of it may be shown already), the first month by
// which enough matches have gone by to fill the page and tell whether more
// follow. Nothing when no match is left. Reading only from there lets the
// index on `data` stop the scan early.
std::optional<std::string> mesMaisAntigoDaPagina(const std::vector<SubtotalDoMes>& meses,
                                                 const std::optional<PosicaoBusca>& depoisDe,
                                                 std::int64_t limite) {
  std::int64_t vistos = 0;
  std::optional<std::string> mes;
  for (const auto& m : meses) {
    if (depoisDe && m.mes > depoisDe->data.substr(0, 7)) continue;
    mes = m.mes;
    if (depoisDe && m.mes == depoisDe->data.substr(0, 7)) continue;
    vistos += m.quantidade;
    if (vistos > limite) break;
  }
  return mes;
}

PaginaBusca pagina(const CondicaoBusca& cond, const std::vector<SubtotalDoMes>& meses,
                   std::int64_t limite, const std::optional<PosicaoBusca>& depoisDe) {
  PaginaBusca pagina;
  const auto desde = mesMaisAntigoDaPagina(meses, depoisDe, limite);
  if (!desde) return pagina;

  std::string sql =
      "SELECT l.id AS id, l.tipo AS tipo, l.valor_centavos AS valor_centavos, l.data AS data, "
      "l.nota AS nota, COALESCE(c.nome, 'Sem tipo') AS categoria_nome "
      "FROM lancamentos l LEFT JOIN categorias c ON c.id = l.categoria_id WHERE (" +
      cond.sql + ")";
  const std::size_t n = cond.valores.size();
  std::vector<Valor> valores(n + 4);
  std::copy(cond.valores.begin(), cond.valores.end(), valores.begin());
  const auto p = [n](std::size_t i) { return "$" + std::to_string(n + i); };
  // A month text sorts before every date of that month.
  valores[n] = *desde;
  sql += " AND l.data >= " + p(1);
  if (depoisDe) {
    valores[n + 1] = depoisDe->data;
    valores[n + 2] = depoisDe->id;
    sql += " AND (l.data < " + p(2) + " OR (l.data = " + p(2) + " AND l.id < " + p(3) + "))";
  }
  valores[n + 3] = limite + 1;
  sql += " ORDER BY l.data DESC, l.id DESC LIMIT " + p(4);

  const auto linhas = obterBanco()->selecionar(sql, valores);
  pagina.haMais = static_cast<std::int64_t>(linhas.size()) > limite;
  for (const auto& l : linhas) {
    if (static_cast<std::int64_t>(pagina.itens.size()) == limite) break;
    LancamentoListado r;
    r.id = inteiro(l, "id");
    r.tipo = texto(l, "tipo");
    r.valor_centavos = centavos(l, "valor_centavos");
    r.data = texto(l, "data");
    r.nota = texto(l, "nota");
    r.categoria_nome = texto(l, "categoria_nome");
    pagina.itens.push_back(std::move(r));
  }
  return pagina;
}

}  // namespace

std::vector<SubtotalDoMes> subtotaisDaBusca(const FiltroBusca& filtro) {
  return subtotais(condicaoDaBusca(filtro));
}

ResultadoBusca buscarLancamentos(const FiltroBusca& filtro, std::int64_t limite) {
  validarLimite(limite);
  const auto cond = condicaoDaBusca(filtro);
  ResultadoBusca r;
  r.meses = subtotais(cond);
  r.pagina = pagina(cond, r.meses, limite, std::nullopt);
  return r;
}

PaginaBusca continuarBusca(const FiltroBusca& filtro, const std::vector<SubtotalDoMes>& meses,
                           const PosicaoBusca& depoisDe, std::int64_t limite) {
  validarLimite(limite);
  return pagina(condicaoDaBusca(filtro), meses, limite, depoisDe);
}

}  // namespace lareo::store
