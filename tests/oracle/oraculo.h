#pragma once
// A second, deliberately plain statement of the household money rules: a
// household kept as vectors in memory, the actions a person takes on it, and
// the figures the screens show. Written from the rules as stated, sharing no
// code with the application, so that the two can be checked against each
// other over many random households.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "figuras.h"
#include "historia.h"

namespace lareo::oraculo {

// What playing an action decided, in the oracle's ids, so the same action
// can be played on the application.
struct Efeito {
  Desfecho desfecho;
  std::int64_t alvo = 0;                  // what it acted on (entry, bill, purchase, debt, category)
  std::optional<std::int64_t> categoria;  // the category chosen, for a creation
  std::optional<std::int64_t> destino;    // where a category's uses go
  int numero = 0;                         // the instalment paid
  std::int64_t novoId = 0;                // what it created
};

class Casa {
 public:
  Casa();

  // `hoje` is the day the action is taken.
  Efeito aplicar(const Acao& acao, const std::string& hoje);

  FigurasInicio inicio(const std::string& hoje) const;
  // The bills screen showing month `mes` while the current month is `corrente`.
  FigurasContas contas(const std::string& mes, const std::string& corrente) const;
  FigurasDividas dividas() const;

  // What the generator may look at to choose likely actions.
  struct Lancamento {
    std::int64_t id = 0;
    bool entrou = false;
    std::int64_t valor = 0;
    std::string data;
    std::optional<std::int64_t> categoria;
    std::optional<std::int64_t> fixa;
    std::optional<std::string> mesReferencia;  // for a fixed bill's or a debt's payment
    std::optional<std::int64_t> parcela;
    std::optional<std::int64_t> divida;
  };
  struct ContaFixa {
    std::int64_t id = 0;
    std::string nome;
    std::optional<std::int64_t> categoria;
    std::string mesInicio;
    // From which month each amount and due day count, the first at `mesInicio`.
    std::map<std::string, std::pair<std::int64_t, int>> valores;
    bool ativa = true;
  };
  struct Parcela {
    std::int64_t id = 0;
    int numero = 0;
    std::string vencimento;
    std::int64_t valor = 0;
  };
  struct Compra {
    std::int64_t id = 0;
    std::string descricao;
    std::optional<std::int64_t> categoria;
    std::string primeiroVencimento;
    std::vector<Parcela> parcelas;  // by number, 1 to the count
    bool ativa = true;
  };
  struct Divida {
    std::int64_t id = 0;
    std::string nome;
    std::int64_t quantoFalta = 0;
    std::int64_t baseId = 0;  // entries up to this id are counted in `quantoFalta`
    std::optional<std::int64_t> parcela;
    int dia = 0;
    std::string mesInicio;
    std::optional<std::int64_t> categoria;
    bool ativa = true;
  };
  struct Categoria {
    std::int64_t id = 0;
    bool entrou = false;
    bool padrao = false;
    bool ativa = true;
  };

  const std::vector<Lancamento>& lancamentos() const { return lancamentos_; }
  const std::vector<ContaFixa>& fixas() const { return fixas_; }
  const std::vector<Compra>& compras() const { return compras_; }
  const std::vector<Divida>& dividasCadastradas() const { return dividas_; }
  std::int64_t saldo(const Divida& d) const;
  std::pair<std::int64_t, int> valorNoMes(const ContaFixa& c, const std::string& mes) const;

 private:
  struct Desfazivel;
  Efeito aplicarSemDesfazer(const Acao& acao, const std::string& hoje, Desfazivel& guardar);
  std::optional<std::int64_t> escolherCategoria(EscolhaCategoria escolha, bool entrou) const;
  const Lancamento* pagamentoDeFixa(std::int64_t fixa, const std::string& mes) const;
  const Lancamento* pagamentoDeParcela(std::int64_t parcela) const;
  std::map<std::string, std::int64_t> pagamentosDaDivida(std::int64_t divida) const;
  std::vector<Conta> contasSemDividas(const std::string& mes) const;
  // Each debt's instalments over the months [primeiro, primeiro + meses).
  std::vector<Conta> parcelasDeDividas(const std::string& primeiro, int meses) const;
  std::int64_t usosDaCategoria(std::int64_t id) const;

  std::optional<std::int64_t> renda_;
  std::vector<Lancamento> lancamentos_;  // live entries, by id
  std::vector<ContaFixa> fixas_;
  std::vector<Compra> compras_;
  std::vector<Divida> dividas_;
  std::vector<Categoria> categorias_;
  std::int64_t proximoLancamento_ = 1;
  std::int64_t proximaParcela_ = 1;
  std::int64_t proximaCategoria_ = 11;

  // The last action, when it can be taken back.
  struct Desfazivel {
    enum class Tipo { nada, novoLancamento, apagarLancamento, pararFixa, apagarCompra, apagarDivida, apagarCategoria };
    Tipo tipo = Tipo::nada;
    std::int64_t id = 0;
    Lancamento lancamento;
    std::optional<std::int64_t> destino;
    std::vector<std::pair<int, std::int64_t>> movidos;  // (table, row id) moved to `destino`
  };
  Desfazivel desfazivel_;
};

// Month arithmetic and due days, as the rules state them.
bool anoBissexto(int ano);
int diasNoMes(const std::string& mesOuData);
std::string somarMeses(const std::string& mes, int n);
std::string vencimentoNoMes(const std::string& mes, int dia);
int contarMeses(const std::string& de, const std::string& ate);

// The order of the bills of a month: by due date, then name as text of the
// pt-BR locale, then kind.
bool antesNaLista(const Conta& a, const Conta& b);

}  // namespace lareo::oraculo
