#include "safety/inspecao.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <stdexcept>

#include "core/aviso.h"
#include "host/servicos.h"
#include "safety/agendamento.h"

namespace lareo::safety {

namespace {

constexpr const char* kTag = "recuperar-copia";

constexpr std::array<const char*, 9> kTabelasEsperadas = {
    "_schema_migrations", "configuracoes", "dividas",     "parcelamentos", "recorrentes",
    "categorias",         "contas",        "lancamentos", "parcelas"};

std::string minusculas(std::string_view texto) {
  std::string s(texto);
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

enum class Resposta { respondeu, ilegivel, tabelaInexistente, naoEBanco };

// Runs one probe query and sorts its failure; errors the probe cannot place
// go up to the caller.
Resposta consultar(const ConsultaBanco& db, const std::string& sql, bool aceitaTabelaInexistente,
                   std::vector<host::Linha>& linhas) {
  linhas.clear();
  try {
    linhas = db(sql);
    return Resposta::respondeu;
  } catch (const std::exception& e) {
    switch (classificarErroBanco(e.what())) {
      case ClasseErroBanco::nao_e_banco:
        return Resposta::naoEBanco;
      case ClasseErroBanco::arquivo_ilegivel:
        return Resposta::ilegivel;
      case ClasseErroBanco::tabela_inexistente:
        if (aceitaTabelaInexistente) return Resposta::tabelaInexistente;
        throw;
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
    case ClasseErroBanco::tabela_inexistente:
      return "tabela_inexistente";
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
  if (*s.versaoEsquemaCopia < s.versaoEsquemaApp) return Veredito::ok_precisa_atualizar;
  return Veredito::ok;
}

ClasseErroBanco classificarErroBanco(std::string_view mensagem) {
  const std::string m = minusculas(mensagem);
  auto contem = [&](const char* trecho) { return m.find(trecho) != std::string::npos; };
  if (contem("file is not a database") || contem("unable to open database") ||
      contem("not a database"))
    return ClasseErroBanco::nao_e_banco;
  if (contem("malformed")) return ClasseErroBanco::arquivo_ilegivel;
  if (contem("no such table")) return ClasseErroBanco::tabela_inexistente;
  return ClasseErroBanco::outro;
}

std::optional<Veredito> recusaPorErro(std::string_view mensagem) {
  switch (classificarErroBanco(mensagem)) {
    case ClasseErroBanco::nao_e_banco:
      return Veredito::nao_e_copia;
    case ClasseErroBanco::arquivo_ilegivel:
      return Veredito::danificada;
    default:
      return std::nullopt;
  }
}

Sondagem inspecionarBanco(const ConsultaBanco& db) {
  const Sondagem inicial;
  Sondagem s;
  std::vector<host::Linha> linhas;

  auto r = consultar(db, "PRAGMA integrity_check", false, linhas);
  if (r == Resposta::naoEBanco) return inicial;
  if (r == Resposta::ilegivel) s.arquivoIlegivel = true;
  s.integridadeOk =
      linhas.size() == 1 &&
      host::comoTexto(host::campo(linhas.front(), "integrity_check")) == std::string("ok");

  r = consultar(db, "PRAGMA foreign_key_check", false, linhas);
  if (r == Resposta::naoEBanco) return inicial;
  if (r == Resposta::ilegivel) s.arquivoIlegivel = true;
  s.chavesEstrangeirasOk = linhas.empty();

  r = consultar(db,
                "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'",
                false, linhas);
  if (r == Resposta::naoEBanco) return inicial;
  if (r == Resposta::ilegivel) s.arquivoIlegivel = true;
  s.temTabelasEsperadas =
      std::all_of(kTabelasEsperadas.begin(), kTabelasEsperadas.end(), [&](const char* t) {
        return std::any_of(linhas.begin(), linhas.end(), [&](const host::Linha& l) {
          return host::comoTexto(host::campo(l, "name")) == std::string(t);
        });
      });

  r = consultar(db, "SELECT MAX(version) as version FROM _schema_migrations WHERE success = 1",
                true, linhas);
  if (r == Resposta::naoEBanco) return inicial;
  if (r == Resposta::ilegivel) s.arquivoIlegivel = true;
  if (r == Resposta::respondeu && !linhas.empty())
    s.versaoEsquemaCopia = host::comoInteiro(host::campo(linhas.front(), "version"));

  s.ehBancoSqlite = true;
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
  const std::string endereco = servico->carregar("sqlite:" + relativo, opcoes);
  CopiaAberta aberta;
  aberta.db = [servico, endereco](const std::string& sql) {
    return servico->selecionar(endereco, sql);
  };
  aberta.fechar = [servico, endereco] { servico->fechar(endereco); };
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
  for (const char* sufixo : {"", "-wal", "-shm"}) {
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
  Veredito veredito = Veredito::nao_e_copia;
  try {
    aberta = ops.abrirCopiaParaInspecao(relativo);
    veredito = classificarCopia(inspecionarBanco(aberta->db));
  } catch (const std::exception& e) {
    falha = e.what();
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
    if (auto recusa = recusaPorErro(*falha)) {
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
  apagarArquivosDeTrabalho(ops, relativo);
  r.resultado = ResultadoInspecao::Tipo::recusada;
  r.veredito = veredito;
  return r;
}

}  // namespace lareo::safety
