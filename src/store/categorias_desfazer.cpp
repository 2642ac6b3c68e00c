/*
 * Deleting keeps a record that the undo replays in reverse: the category as read, the destination,
 * the ids moved per table, and whether this call switched the category off. The delete runs
 * statement by statement. The undo checks the name and limit rules first, then sends every change
 * as one script inside BEGIN IMMEDIATE ... COMMIT.
 */
#include "store/categorias_desfazer.h"

#include "core/erros_recusa.h"
#include "store/conexao.h"

namespace lareo::store {
namespace {

// Writes the ids as a JSON array for json_each: {5, 9} becomes "[5,9]" and an empty list becomes
// "[]".
std::string emJson(const std::vector<std::int64_t>& ids) {
  std::string texto = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) texto += ',';
    texto += std::to_string(ids[i]);
  }
  return texto + "]";
}

}  // namespace

// A category that is already inactive is still handled: its uses are moved, the final guarded
// update changes nothing, and desativou stays false.
CategoriaApagada apagarCategoriaGuardando(std::int64_t id, std::optional<std::int64_t> destinoId) {
  const auto categoria = buscarCategoria(id);
  if (!categoria) throw ErroCategoria(MotivoCategoria::nao_encontrada);
  if (categoria->padrao == 1) throw ErroCategoria(MotivoCategoria::categoria_padrao);
  CategoriaApagada apagada{*categoria, std::nullopt, {}, false, contarUsosDaCategoria(id)};
  const std::int64_t usos = apagada.usos;
  const auto banco = obterBanco();
  if (usos > 0) {
    std::optional<Categoria> destino;
    if (destinoId) {
      destino = buscarCategoria(*destinoId);
      // An unknown destination id counts as invalid. When no id is given, validarDestino throws
      // destino_obrigatorio, so destino is set by the time it is dereferenced below.
      if (!destino) throw ErroCategoria(MotivoCategoria::destino_invalido);
    }
    validarDestino(*categoria, destino);
    apagada.destinoId = destino->id;
    for (const char* tabela : kTabelasComCategoria) {
      // RETURNING names exactly the rows this statement moved.
      const auto linhas = banco->selecionar(std::string("UPDATE ") + tabela +
                                                " SET categoria_id = $1 WHERE categoria_id = $2 "
                                                "RETURNING id",
                                            {destino->id, id});
      UsosMovidos m{tabela, {}};
      for (const auto& l : linhas)
        m.ids.push_back(host::comoInteiro(host::campo(l, "id")).value_or(0));
      if (!m.ids.empty()) apagada.movidos.push_back(std::move(m));
    }
  }
  // Uses are counted again after the moves, and any that remain throw uso_restante before the
  // category is switched off.
  if (contarUsosDaCategoria(id) > 0) throw ErroCategoria(MotivoCategoria::uso_restante);
  const auto r = banco->executar(
      "UPDATE categorias SET ativa = 0, atualizado_em = datetime('now') WHERE id = $1 AND padrao = "
      "0 AND ativa = 1",
      {id});
  apagada.desativou = r.rowsAffected == 1;
  return apagada;
}

void desfazerApagarCategoria(const CategoriaApagada& apagada) {
  const Categoria& c = apagada.categoria;
  // The checks run only when this delete switched the category off; otherwise only rows are moved
  // back.
  if (apagada.desativou) {
    const auto agora = buscarCategoria(c.id);
    if (!agora || agora->ativa != 0) {
      throw Recusa("Esse tipo já está na lista. Não há o que desfazer.");
    }
    const auto chave = nomeParaComparar(c.nome);
    for (const auto& outro : nomesDasOutrasCategorias(c.tipo, c.id)) {
      if (nomeParaComparar(outro) == chave) {
        throw Recusa("Já existe outro tipo com esse nome. Não deu para desfazer.");
      }
    }
    const auto contagem = obterBanco()->selecionar(
        "SELECT COUNT(*) AS total FROM categorias WHERE ativa = 1 AND padrao = 0 AND tipo = $1 "
        "AND id <> $2",
        {c.tipo, c.id});
    // The category itself is left out of the count, so it needs room as if it were being created
    // again.
    const auto criadas =
        contagem.empty() ? 0
                         : host::comoInteiro(host::campo(contagem.front(), "total")).value_or(0);
    if (!podeCriarCategoria(criadas)) {
      throw Recusa("Você já tem " + std::to_string(kLimiteCategoriasCriadas) +
                   " tipos novos aqui. Não deu para desfazer.");
    }
  }
  // One request, one transaction: the category and its rows come back together
  // or not at all (a failed statement leaves the transaction to be rolled back).
  std::string sql = "BEGIN IMMEDIATE;";
  // $1 is the category and $2 the destination, NULL when there is none, in which case nothing was
  // moved. Each table's id list is appended and bound at the next number, so the first table uses
  // $3.
  std::vector<host::Valor> valores{
      c.id, apagada.destinoId ? host::Valor(*apagada.destinoId) : host::Valor()};
  if (apagada.desativou) {
    sql += "UPDATE categorias SET ativa = 1 WHERE id = $1 AND ativa = 0 AND padrao = 0;";
  }
  for (const auto& m : apagada.movidos) {
    valores.emplace_back(emJson(m.ids));
    // Only rows still in the destination go back; rows moved since stay where they are.
    sql += "UPDATE " + m.tabela +
           " SET categoria_id = $1 WHERE categoria_id = $2 AND id IN (SELECT value FROM "
           "json_each($" +
           std::to_string(valores.size()) + "));";
  }
  sql += "COMMIT;";
  obterBanco()->executar(sql, valores);
}

}  // namespace lareo::store
