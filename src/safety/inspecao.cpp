#include "safety/inspecao.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

#include "core/aviso.h"
#include "core/dinheiro.h"
#include "host/arquivos.h"
#include "host/servicos.h"
#include "safety/agendamento.h"

namespace lareo::safety {

namespace {

constexpr const char* kTag = "recuperar-copia";

enum class Resposta { respondeu, ilegivel, naoEBanco };

// Runs one probe query and sorts its failure; errors the probe cannot place
// go up to the caller.
Resposta consultar(const ConsultaBanco& db, const std::string& sql,
                   std::vector<host::Linha>& linhas) {
  linhas.clear();
  try {
    linhas = db(sql);
    return Resposta::respondeu;
  } catch (const std::exception& e) {
    switch (classificarErroBanco(e)) {
      case ClasseErroBanco::nao_e_banco:
        return Resposta::naoEBanco;
      case ClasseErroBanco::arquivo_ilegivel:
        return Resposta::ilegivel;
      case ClasseErroBanco::outro:
        throw;
    }
    throw;
  }
}

}  // namespace

const char* codigo(Veredito v) {
  switch (v) {
    case Veredito::ok:
      return "ok";
    case Veredito::ok_precisa_atualizar:
      return "ok_precisa_atualizar";
    case Veredito::nao_e_copia:
      return "nao_e_copia";
    case Veredito::danificada:
      return "danificada";
    case Veredito::versao_mais_nova:
      return "versao_mais_nova";
  }
  return "";
}

const char* codigo(ClasseErroBanco c) {
  switch (c) {
    case ClasseErroBanco::nao_e_banco:
      return "nao_e_banco";
    case ClasseErroBanco::arquivo_ilegivel:
      return "arquivo_ilegivel";
    case ClasseErroBanco::outro:
      return "outro";
  }
  return "";
}

Veredito classificarCopia(const Sondagem& s) {
  if (!s.ehBancoSqlite) return Veredito::nao_e_copia;
  if (s.arquivoIlegivel) return Veredito::danificada;
  if (!s.temTabelasEsperadas || !s.versaoEsquemaCopia) return Veredito::nao_e_copia;
  if (!s.integridadeOk || !s.chavesEstrangeirasOk) return Veredito::danificada;
  if (*s.versaoEsquemaCopia > s.versaoEsquemaApp) return Veredito::versao_mais_nova;
  // Only what the loader opens as it is: anything else would leave the
  // person with data the app cannot open after the swap.
  if (!s.migracoesConferem || !s.esquemaConfere || !s.dadosConferem || !s.ensaioOk)
    return Veredito::danificada;
  if (*s.versaoEsquemaCopia < s.versaoEsquemaApp) return Veredito::ok_precisa_atualizar;
  return Veredito::ok;
}

ClasseErroBanco classificarErroBanco(const std::exception& e) {
  const auto* erro = dynamic_cast<const host::ErroBanco*>(&e);
  if (!erro) return ClasseErroBanco::outro;
  switch (erro->tipo()) {
    case host::TipoFalhaBanco::nao_e_banco:
    case host::TipoFalhaBanco::nao_abre:
      return ClasseErroBanco::nao_e_banco;
    case host::TipoFalhaBanco::danificado:
      return ClasseErroBanco::arquivo_ilegivel;
    default:
      return ClasseErroBanco::outro;
  }
}

std::optional<Veredito> recusaPorErro(ClasseErroBanco classe) {
  switch (classe) {
    case ClasseErroBanco::nao_e_banco:
      return Veredito::nao_e_copia;
    case ClasseErroBanco::arquivo_ilegivel:
      return Veredito::danificada;
    default:
      return std::nullopt;
  }
}

namespace {

// The internal tables SQLite itself may add, and the indexes it derives
// from a table's own definition; nothing else is let through unchecked.
bool ehObjetoInterno(const std::string& tipo, const std::string& nome, bool semSql) {
  if (tipo == "table")
    return nome == "sqlite_sequence" || nome == "sqlite_stat1" || nome == "sqlite_stat4";
  return tipo == "index" && semSql && nome.starts_with("sqlite_autoindex_");
}

std::string texto(const host::Linha& linha, std::string_view coluna) {
  return host::comoTexto(host::campo(linha, coluna)).value_or("");
}

using Objeto = std::tuple<std::string, std::string, std::string, std::optional<std::string>>;

std::set<Objeto> objetosDe(const std::vector<host::Linha>& linhas) {
  std::set<Objeto> objetos;
  for (const auto& l : linhas) {
    const auto sql = host::comoTexto(host::campo(l, "sql"));
    const std::string tipo = texto(l, "type"), nome = texto(l, "name");
    if (ehObjetoInterno(tipo, nome, !sql)) continue;
    objetos.emplace(tipo, nome, texto(l, "tbl_name"), sql);
  }
  return objetos;
}

bool temTabela(const std::vector<host::Linha>& objetos, const std::string& nome) {
  return std::any_of(objetos.begin(), objetos.end(), [&](const host::Linha& l) {
    return texto(l, "type") == "table" && texto(l, "name") == nome;
  });
}

std::string aspas(const std::string& nome) {
  std::string r = "\"";
  for (char c : nome) r += c == '"' ? std::string("\"\"") : std::string(1, c);
  return r + "\"";
}

// The types a value of a column may have, from its declared type; empty
// when the declaration does not bind one.
std::string tiposAceitos(std::string declarado) {
  std::transform(declarado.begin(), declarado.end(), declarado.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (declarado.find("INT") != std::string::npos) return "'integer', 'null'";
  if (declarado.find("CHAR") != std::string::npos || declarado.find("CLOB") != std::string::npos ||
      declarado.find("TEXT") != std::string::npos)
    return "'text', 'null'";
  return "";
}

// Ids and counters up to 2^52: half of what the screens carry exactly, so a
// copy always leaves more room than any household will use.
constexpr std::int64_t kMaiorContador = std::int64_t{1} << 52;

enum class Limite { valor, data, mes };
struct ColunaLimitada {
  const char* tabela;
  const char* coluna;
  Limite limite;
};
// Every column the app reads as an amount, a date or a month.
constexpr ColunaLimitada kColunasLimitadas[] = {
    {"lancamentos", "valor_centavos", Limite::valor},
    {"lancamentos", "data", Limite::data},
    {"lancamentos", "mes_referencia", Limite::mes},
    {"recorrentes", "valor_centavos", Limite::valor},
    {"recorrentes", "mes_inicio", Limite::mes},
    {"recorrentes_valores", "valor_centavos", Limite::valor},
    {"recorrentes_valores", "desde_mes", Limite::mes},
    {"parcelamentos", "valor_parcela_centavos", Limite::valor},
    {"parcelas", "valor_centavos", Limite::valor},
    {"parcelas", "vencimento", Limite::data},
    {"dividas", "quanto_falta_centavos", Limite::valor},
    {"dividas", "parcela_centavos", Limite::valor},
    {"dividas", "data_base", Limite::data},
    {"dividas", "mes_inicio", Limite::mes},
};

std::string foraDoLimite(const ColunaLimitada& c) {
  const std::string col = aspas(c.coluna);
  switch (c.limite) {
    case Limite::valor:
      return col + " > " + std::to_string(kMaiorInteiroSeguro);
    case Limite::data:
      // A modifier makes date() carry 2026-02-30 over to March, so only a
      // real date, written as the app writes it, comes back unchanged.
      return col + " IS NOT NULL AND date(" + col + ", '+0 days') IS NOT " + col;
    case Limite::mes:
      return col + " IS NOT NULL AND date(" + col + " || '-01', '+0 days') IS NOT " + col +
             " || '-01'";
  }
  return "0";
}

// The first value out of what the app can use, or nothing. Throws what the
// probe cannot place; marks an unreadable file in `s`.
std::optional<std::string> valoresForaDoLimite(const ConsultaBanco& db,
                                               const std::vector<host::Linha>& colunas,
                                               bool temSequencia, Sondagem& s) {
  std::set<std::pair<std::string, std::string>> existentes;
  std::set<std::string> tabelasComId;
  for (const auto& c : colunas) {
    const std::string tabela = texto(c, "tabela");
    if (tabela == "_schema_migrations") continue;
    existentes.emplace(tabela, texto(c, "coluna"));
    // Every table the app adds rows to names its key "id" (some keep no rowid).
    if (texto(c, "coluna") == "id") tabelasComId.insert(tabela);
  }
  std::vector<host::Linha> linhas;
  const auto contar = [&](const std::string& sql) -> std::optional<double> {
    const auto r = consultar(db, sql, linhas);
    if (r != Resposta::respondeu) {
      s.arquivoIlegivel = r == Resposta::ilegivel;
      return std::nullopt;
    }
    if (linhas.empty()) return std::nullopt;
    return host::comoNumero(host::campo(linhas.front(), "n"));
  };
  // Each value, and all amounts together: any total the app makes is a
  // part of that sum, so none can pass the largest exact amount.
  double soma = 0;
  for (const auto& c : kColunasLimitadas) {
    if (!existentes.count({c.tabela, c.coluna})) continue;
    const auto n = contar("SELECT count(*) AS n FROM " + aspas(c.tabela) + " WHERE " +
                          foraDoLimite(c));
    if (n != 0.0) return std::string("valor fora do limite em ") + c.tabela + "." + c.coluna;
    if (c.limite != Limite::valor) continue;
    const auto total =
        contar("SELECT total(" + aspas(c.coluna) + ") AS n FROM " + aspas(c.tabela));
    if (!total) return std::string("soma ilegível em ") + c.tabela;
    soma += *total;
  }
  if (soma > static_cast<double>(kMaiorInteiroSeguro)) return std::string("soma dos valores grande demais");
  for (const auto& tabela : tabelasComId) {
    const auto n = contar("SELECT count(*) AS n FROM " + aspas(tabela) + " WHERE id > " +
                          std::to_string(kMaiorContador) + " OR id < 1");
    if (n != 0.0) return "id fora do limite em " + tabela;
  }
  if (temSequencia) {
    const auto n = contar("SELECT count(*) AS n FROM sqlite_sequence WHERE typeof(seq) <> "
                          "'integer' OR seq < 0 OR seq > " +
                          std::to_string(kMaiorContador));
    if (n != 0.0) return std::string("contador sem espaço em sqlite_sequence");
  }
  return std::nullopt;
}

}  // namespace

std::int64_t versaoEsquemaDoApp() {
  std::int64_t maior = 0;
  for (const auto& m : host::migracoesDoApp()) maior = std::max(maior, m.versao);
  return maior;
}

Sondagem inspecionarBanco(const ConsultaBanco& db) {
  return inspecionarBanco(db, host::migracoesDoApp());
}

Sondagem inspecionarBanco(const ConsultaBanco& db, const std::vector<host::Migracao>& migracoes) {
  Sondagem s;
  s.versaoEsquemaApp = 0;
  for (const auto& m : migracoes) s.versaoEsquemaApp = std::max(s.versaoEsquemaApp, m.versao);
  const Sondagem inicial = s;
  const auto falhou = [&s](std::string problema) {
    s.problema = std::move(problema);
    return s;
  };

  // 1. What the file holds. Nothing of it runs: only its schema is read.
  std::vector<host::Linha> objetos;
  auto r = consultar(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema", objetos);
  if (r == Resposta::naoEBanco) return inicial;
  s.ehBancoSqlite = true;
  if (r == Resposta::ilegivel) {
    s.arquivoIlegivel = true;
    return falhou("esquema ilegível");
  }

  // 2. The bookkeeping table, exactly as the loader makes it, and its rows.
  const auto base = host::esquemaDeReferencia(migracoes, 0);
  const auto tabelaMigracoes = objetosDe(base.objetos);
  {
    std::set<Objeto> daCopia;
    for (const auto& o : objetosDe(objetos))
      if (std::get<1>(o) == "_schema_migrations") daCopia.insert(o);
    if (daCopia != tabelaMigracoes) return falhou("_schema_migrations ausente ou diferente");
  }
  std::vector<host::Linha> gravadas;
  r = consultar(db, "SELECT version, success, checksum FROM _schema_migrations ORDER BY version",
                gravadas);
  if (r == Resposta::naoEBanco) return inicial;
  if (r == Resposta::ilegivel) {
    s.arquivoIlegivel = true;
    return falhou("_schema_migrations ilegível");
  }
  for (const auto& l : gravadas) {
    const auto versao = host::comoInteiro(host::campo(l, "version"));
    if (versao && host::comoNumero(host::campo(l, "success")) == 1.0 &&
        (!s.versaoEsquemaCopia || *versao > *s.versaoEsquemaCopia))
      s.versaoEsquemaCopia = versao;
  }
  if (!s.versaoEsquemaCopia) return falhou("nenhuma migração aplicada");
  const std::int64_t v = *s.versaoEsquemaCopia;

  // 3. Every table a new database at that version has.
  const auto referencia =
      host::esquemaDeReferencia(migracoes, std::clamp<std::int64_t>(v, 0, s.versaoEsquemaApp));
  s.temTabelasEsperadas =
      std::all_of(referencia.objetos.begin(), referencia.objetos.end(), [&](const host::Linha& l) {
        return texto(l, "type") != "table" || temTabela(objetos, texto(l, "name"));
      });
  if (!s.temTabelasEsperadas) return falhou("faltam tabelas do app");

  // 4. Intact, and every reference found.
  std::vector<host::Linha> linhas;
  r = consultar(db, "PRAGMA integrity_check", linhas);
  if (r == Resposta::naoEBanco) return inicial;
  if (r == Resposta::ilegivel) s.arquivoIlegivel = true;
  s.integridadeOk =
      linhas.size() == 1 &&
      host::comoTexto(host::campo(linhas.front(), "integrity_check")) == std::string("ok");
  if (!s.integridadeOk) return falhou("integrity_check");
  r = consultar(db, "PRAGMA foreign_key_check", linhas);
  if (r == Resposta::naoEBanco) return inicial;
  if (r == Resposta::ilegivel) s.arquivoIlegivel = true;
  s.chavesEstrangeirasOk = r == Resposta::respondeu && linhas.empty();
  if (!s.chavesEstrangeirasOk) return falhou("foreign_key_check");

  // A newer version's schema is not ours to judge.
  if (v > s.versaoEsquemaApp) return s;

  // 5. What the loader will accept when it opens the copy as app.db.
  if (auto problema = host::problemaNasMigracoesGravadas(gravadas, migracoes))
    return falhou(*problema);
  std::int64_t esperada = 1;
  for (const auto& l : gravadas) {
    if (host::comoInteiro(host::campo(l, "version")) != esperada)
      return falhou("migrações fora de ordem ou com lacunas");
    ++esperada;
  }
  s.migracoesConferem = true;

  // 6. Nothing more and nothing less than what the migrations create: a
  // trigger or view from elsewhere would run inside the person's data.
  const auto esperados = objetosDe(referencia.objetos);
  const auto achados = objetosDe(objetos);
  for (const auto& o : achados)
    if (!esperados.count(o))
      return falhou("objeto estranho no esquema: " + std::get<0>(o) + " " + std::get<1>(o));
  for (const auto& o : esperados)
    if (!achados.count(o))
      return falhou("objeto do app ausente ou mudado: " + std::get<0>(o) + " " + std::get<1>(o));
  s.esquemaConfere = true;

  // 7. Values of their column's type: 'abc' passes "valor_centavos > 0".
  std::map<std::string, std::vector<std::string>> condicoes;
  for (const auto& c : referencia.colunas) {
    const std::string tabela = texto(c, "tabela");
    if (tabela == "_schema_migrations") continue;
    const std::string aceitos = tiposAceitos(texto(c, "tipo"));
    if (aceitos.empty()) continue;
    condicoes[tabela].push_back("typeof(" + aspas(texto(c, "coluna")) + ") NOT IN (" + aceitos +
                                ")");
  }
  for (const auto& [tabela, lista] : condicoes) {
    std::string sql = "SELECT count(*) AS n FROM " + aspas(tabela) + " WHERE ";
    for (std::size_t i = 0; i < lista.size(); ++i) sql += (i ? " OR " : "") + lista[i];
    r = consultar(db, sql, linhas);
    if (r == Resposta::naoEBanco) return inicial;
    if (r == Resposta::ilegivel) {
      s.arquivoIlegivel = true;
      return falhou("dados ilegíveis em " + tabela);
    }
    if (linhas.empty() || host::comoInteiro(host::campo(linhas.front(), "n")) != 0)
      return falhou("valores de tipo errado em " + tabela);
  }
  // 8. Values the app can use: amounts it can add up, dates that exist, ids
  // and counters with room to grow. An amount of 2^53 + 1 or a counter at
  // its maximum passes every type check and then breaks every total or every
  // new entry.
  if (auto problema = valoresForaDoLimite(db, referencia.colunas, temTabela(objetos, "sqlite_sequence"), s))
    return falhou(*problema);
  s.dadosConferem = true;
  s.ensaioOk = v == s.versaoEsquemaApp;
  return s;
}

CopiaAberta abrirCopiaParaInspecao(const std::string& relativo, bool somenteLeitura) {
  if (!ehNomeCopiaDeTrabalho(relativo)) throw std::runtime_error("caminho_invalido");
  std::shared_ptr<host::ServicoBanco> servico = host::host().banco;
  if (!servico) throw std::runtime_error("serviço de banco indisponível");
  host::OpcoesCarga opcoes;
  opcoes.autoCreate = false;
  opcoes.arquivoExterno = true;
  opcoes.somenteLeitura = somenteLeitura;
  opcoes.limiteMs = kLimiteConsultaMs;
  // A link in trabalho (or trabalho itself one) is never opened as a copy.
  host::arquivos::conferirSemLinks(servico->pastaDados(), servico->pastaDados() + "/" + relativo);
  const std::string endereco = servico->carregar("sqlite:" + relativo, opcoes);
  CopiaAberta aberta;
  aberta.db = [servico, endereco](const std::string& sql) {
    return servico->selecionar(endereco, sql);
  };
  aberta.fechar = [servico, endereco] { servico->fechar(endereco); };
  aberta.ensaiarMigracoes = [servico, endereco] { servico->ensaiarMigracoes(endereco); };
  return aberta;
}

void apagarArquivosDeTrabalho(const OperacoesInspecao& ops, const std::string& relativo) {
  // Only a restore's working files: a wrong path here must never reach app.db.
  if (!ehNomeCopiaDeTrabalho(relativo)) {
    registrarAviso(kTag, "caminho_invalido: " + relativo);
    return;
  }
  std::string base;
  try {
    base = ops.juntar({ops.pastaDados, relativo});
  } catch (const std::exception& e) {
    registrarAviso(kTag, e.what());
    return;
  }
  for (const char* sufixo : {"", "-wal", "-shm", "-journal"}) {
    try {
      ops.apagarArquivo(base + sufixo);
    } catch (const std::exception& e) {
      registrarAviso(kTag, e.what());
    }
  }
}

ResultadoInspecao inspecionarArquivoDeTrabalho(const OperacoesInspecao& ops,
                                               const std::string& relativo) {
  std::optional<CopiaAberta> aberta;
  std::optional<std::string> falha;
  ClasseErroBanco classe = ClasseErroBanco::outro;
  Veredito veredito = Veredito::nao_e_copia;
  std::string problema;
  try {
    aberta = ops.abrirCopiaParaInspecao(relativo);
    Sondagem s = inspecionarBanco(aberta->db);
    // A copy that needs updating is updated once, on a scratch copy, as a trial.
    if (s.dadosConferem && !s.ensaioOk && s.versaoEsquemaCopia &&
        *s.versaoEsquemaCopia < s.versaoEsquemaApp) {
      try {
        if (aberta->ensaiarMigracoes) aberta->ensaiarMigracoes();
        s.ensaioOk = true;
      } catch (const std::exception& e) {
        s.problema = std::string("ensaio das migrações: ") + e.what();
      }
    }
    veredito = classificarCopia(s);
    problema = s.problema;
  } catch (const std::exception& e) {
    falha = e.what();
    classe = classificarErroBanco(e);
  } catch (...) {
    falha = "falha desconhecida";
  }

  // Closed before anything is decided, so the clean-up below can remove its files.
  if (aberta && aberta->fechar) {
    try {
      aberta->fechar();
    } catch (const std::exception& e) {
      registrarAviso(kTag, e.what());
    }
  }

  ResultadoInspecao r;
  if (falha) {
    apagarArquivosDeTrabalho(ops, relativo);
    if (auto recusa = recusaPorErro(classe)) {
      r.resultado = ResultadoInspecao::Tipo::recusada;
      r.veredito = *recusa;
      return r;
    }
    registrarAviso(kTag, *falha);
    r.resultado = ResultadoInspecao::Tipo::erro;
    r.detalhe = *falha;
    return r;
  }
  if (veredito == Veredito::ok || veredito == Veredito::ok_precisa_atualizar) {
    r.resultado = ResultadoInspecao::Tipo::pronta;
    r.veredito = veredito;
    r.arquivoRelativo = relativo;
    return r;
  }
  if (!problema.empty()) registrarAviso(kTag, std::string(codigo(veredito)) + ": " + problema);
  apagarArquivosDeTrabalho(ops, relativo);
  r.resultado = ResultadoInspecao::Tipo::recusada;
  r.veredito = veredito;
  return r;
}

}  // namespace lareo::safety
