#pragma once
// How another computer's changes meet this computer's: the schema they must
// fit, and the rules for each kind of conflict, as one table.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/alteracoes.h"
#include "troca/sincronia/arquivo.h"

namespace lareo::sincronia {

struct Tabela {
  std::vector<std::string> colunas;
  bool idInteiro = false;  // an INTEGER PRIMARY KEY named id
  // The columns (by position) of each unique key other than the primary one.
  std::vector<std::vector<std::size_t>> unicas;
};
// The tables that travel between computers, as this database has them.
struct Esquema {
  std::map<std::string, Tabela> tabelas;
};
Esquema lerEsquema(const std::function<std::vector<host::Linha>(const std::string&)>& selecionar);
// Why a changeset does not fit the schema (an unknown table, another number
// of columns, another key), or nothing.
std::optional<std::string> problemaNoEsquema(const Esquema& esquema,
                                             const std::vector<host::Alteracao>& lista);

// Whether the change's row keeps the clock of its last change: edited rows,
// and new rows of tables whose keys two computers may both create (settings).
bool precisaDeVersao(const Esquema& esquema, const host::Alteracao& a);

// The row's key as text, and a row's values as a JSON array (for keeping a deleted row).
std::string chaveDaLinha(const host::Alteracao& a);
// The clock of a change is kept per column it sets: (column position, key of its clock).
std::vector<std::pair<std::size_t, std::string>> colunasComVersao(const Esquema& esquema,
                                                                  const host::Alteracao& a);
std::string linhaEmJson(const std::vector<std::optional<host::Valor>>& valores);

enum class Acao {
  mais_recente,    // the later change by the hybrid clock wins, column by column
  manter_aqui,     // the row stays as it is here, and the person is told
  recriar,         // the row deleted here comes back with the other's edit, and the person is told
  ja_feito,        // both did the same: nothing to do
  manter_os_dois,  // both entries stay, one no longer tied to the bill, and the person is told
  mais_nova_fica,  // two rows took the same unique key: the one made later (larger id) stays
  soltar_referencias,  // a row refers to one deleted elsewhere: the reference is emptied
                       // (or, when it cannot be empty, the row goes as the other's would have)
};

struct Regra {
  const char* nome;
  std::optional<host::TipoConflito> tipo;  // nothing: any
  std::optional<host::Operacao> operacao;  // nothing: any
  const char* tabela;                      // nullptr: any
  bool soConfiguracaoDoComputador;         // only a setting each computer keeps for itself
  Acao acao;
};

// A row's clock per column is kept with where the change came from: the
// computer's number above these bits, the number of its file below.
inline constexpr int kBitsNumero = 40;
inline std::int64_t origemDaAlteracao(std::int64_t computador, std::int64_t numero) {
  return (computador << kBitsNumero) | numero;
}
// Whether the file with this header was written after its computer had
// applied the change of that origin.
bool vistaPor(const CabecalhoAlteracoes& c, std::int64_t origem);

// Settings each computer keeps for itself (the look); every other one is the household's.
inline constexpr const char* kConfiguracoesDoComputador[] = {"tema"};
bool configuracaoDoComputador(const host::Alteracao& a);

inline constexpr Regra kRegras[] = {
    {"aparência de cada computador", std::nullopt, std::nullopt, "configuracoes", true,
     Acao::ja_feito},
    {"edição contra edição", host::TipoConflito::dados, host::Operacao::atualizacao, nullptr, false,
     Acao::mais_recente},
    {"a mesma chave criada nos dois", host::TipoConflito::conflito, host::Operacao::insercao,
     nullptr, false, Acao::mais_recente},
    {"apagada lá, mudada aqui", host::TipoConflito::dados, host::Operacao::remocao, nullptr, false,
     Acao::manter_aqui},
    {"mudada lá, apagada aqui", host::TipoConflito::ausente, host::Operacao::atualizacao, nullptr,
     false, Acao::recriar},
    {"apagada nos dois", host::TipoConflito::ausente, host::Operacao::remocao, nullptr, false,
     Acao::ja_feito},
    {"pagamento nos dois computadores", host::TipoConflito::restricao, host::Operacao::insercao,
     "lancamentos", false, Acao::manter_os_dois},
    {"a mesma chave única criada nos dois", host::TipoConflito::restricao, host::Operacao::insercao,
     nullptr, false, Acao::mais_nova_fica},
    {"referência a uma linha apagada no outro", host::TipoConflito::chave_estrangeira, std::nullopt,
     nullptr, false, Acao::soltar_referencias},
};

// The first rule that covers the conflict, or nothing (the file is refused).
const Regra* regraPara(const host::Conflito& conflito);

// Two computers may each make a category under the same name before seeing
// the other's. Of the categories of one kind whose names read the same (case
// and accents aside), the active one with the smallest id stays; every other
// one of the group with a larger id is joined into it: what refers to it
// moves to the one that stays, and it is deactivated. Every computer that
// sees the pair chooses the same, so joins made on two computers agree, and
// a row that arrives later referring to a joined category is moved by the
// next join. Inactive categories older than the one that stays are left alone.
struct CategoriaExistente {
  std::int64_t id = 0;
  std::string tipo;
  std::string nome;
  bool ativa = false;
};
struct Juncao {
  std::int64_t fica = 0;
  std::int64_t juntada = 0;
  bool desativar = false;  // it was still active
};
std::vector<Juncao> juncoesDeCategorias(const std::vector<CategoriaExistente>& categorias);

// After another computer's files are applied: joins the categories the rule
// above joins, as an ordinary change of this computer (it travels like any
// other), and tells the person of each join and of a kind that went past the
// limit (all are kept). Returns how many categories were joined.
using Selecionar =
    std::function<std::vector<host::Linha>(const std::string&, const std::vector<host::Valor>&)>;
using Executar = std::function<void(const std::string&, const std::vector<host::Valor>&)>;
int juntarCategorias(const Selecionar& selecionar, const Executar& executar);

// Applying one file: decides each conflict by the rules, and does before the
// commit what a rule needs beyond keeping or replacing a row.
class Aplicacao {
 public:
  Aplicacao(const Esquema& esquema, const CabecalhoAlteracoes& cabecalho,
            const std::vector<host::Alteracao>& lista);
  host::DecisaoConflito decidir(const host::Conflito& conflito);
  void antes(const host::Executor& executar);
  void depois(const host::Executor& executar);

 private:
  struct Versao {
    std::int64_t relogio = 0;
    std::int64_t computador = 0;
  };
  struct AvisoNovo {
    std::string tipo, mensagem, tabela, chave;
  };
  // A change whose columns are settled after it, each by the later clock.
  struct Ajuste {
    const host::Alteracao* alteracao;
    std::optional<host::Linha> antes;  // the row here before the file
  };
  void ajustar(const host::Executor& executar, const Ajuste& ajuste);
  // Whether the file's change to this column ("chave de versão") is later than the one here.
  bool recebidaGanha(const std::string& chave, const std::string& tabela) const;
  // "col = $n AND …" for the change's key, its values appended to `v`.
  std::string ondeChave(const host::Alteracao& a, std::vector<host::Valor>& v) const;
  void inserir(const host::Executor& executar, const std::string& tabela,
               const std::vector<std::optional<host::Valor>>& valores);
  void pagamentoEmDobro(const host::Executor& executar, const host::Alteracao& a);
  void chaveUnica(const host::Executor& executar, const host::Alteracao& a);
  bool perdeParaApagada(const host::Executor& executar, const host::Alteracao& a);
  void soltarReferencias(const host::Executor& executar);
  void religar(const host::Executor& executar, const std::string& tabela, const std::string& chave);

  const Esquema& esquema_;
  CabecalhoAlteracoes cabecalho_;
  const std::vector<host::Alteracao>& lista_;
  std::map<std::string, Versao> versoes_;  // "tabela\nchave de versão"
  std::vector<Ajuste> ajustes_;
  std::set<std::string> mantidas_;  // "tabela\nchave": deleted there, changed here unseen
  std::vector<Ajuste> manter_;
  std::vector<host::Alteracao> recriar_;
  std::vector<host::Alteracao> pagamentos_;
  std::vector<host::Alteracao> unicas_;
  bool referenciasSoltas_ = false;
  std::vector<AvisoNovo> avisos_;
  std::vector<host::Linha> configuracoesDoComputador_;
};

}  // namespace lareo::sincronia
