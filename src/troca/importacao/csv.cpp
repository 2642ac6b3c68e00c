// CSV statements: the records (a quoted field may hold line breaks), the
// separator, the table's first row and its header, the columns by their names
// or their contents, the decimal mark of the amounts, a D/C column, and the
// balance and total lines banks print among the entries.
#include <algorithm>
#include <map>
#include <set>

#include "store/categorias.h"
#include "troca/importacao/interno.h"
#include "troca/importacao/natureza.h"

namespace lareo::importacao::interno {
namespace {

// Fields of one record; a quoted field may hold the separator, doubled quotes
// and line breaks.
std::vector<std::string> campos(std::string_view linha, char separador) {
  std::vector<std::string> saida;
  std::string atual;
  bool aspas = false;
  bool eraAspas = false;
  for (std::size_t i = 0; i < linha.size(); ++i) {
    const char c = linha[i];
    if (aspas) {
      if (c == '"') {
        if (i + 1 < linha.size() && linha[i + 1] == '"') {
          atual += '"';
          ++i;
        } else {
          aspas = false;
        }
      } else {
        atual += c;
      }
    } else if (c == '"' && aparar(atual).empty()) {
      atual.clear();
      aspas = true;
      eraAspas = true;
    } else if (c == separador) {
      saida.push_back(eraAspas ? atual : std::string(aparar(atual)));
      atual.clear();
      eraAspas = false;
    } else {
      atual += c;
    }
  }
  saida.push_back(eraAspas ? atual : std::string(aparar(atual)));
  return saida;
}

struct Registro {
  std::string_view texto;
  int numero;  // the file's line the record starts on
};

// Non-blank records: a line break inside quotes belongs to the field. A file
// whose quotes never close is read line by line instead.
std::vector<Registro> registros(std::string_view texto, bool respeitarAspas = true) {
  std::vector<Registro> saida;
  int numero = 1;
  int inicioNumero = 1;
  std::size_t inicio = 0;
  bool aspas = false;
  for (std::size_t i = 0; i <= texto.size(); ++i) {
    const bool fim = i == texto.size();
    if (!fim && texto[i] == '"' && respeitarAspas) aspas = !aspas;
    if (!fim && texto[i] != '\n' && texto[i] != '\r') continue;
    if (!fim && aspas) {
      if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
      ++numero;
      continue;
    }
    const std::string_view linha = texto.substr(inicio, i - inicio);
    if (!aparar(linha).empty()) saida.push_back({linha, inicioNumero});
    if (!fim && texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
    inicio = i + 1;
    ++numero;
    inicioNumero = numero;
  }
  if (aspas && respeitarAspas) return registros(texto, false);
  return saida;
}

std::string nomeDeColuna(std::string_view texto) {
  return store::nomeParaComparar(texto);
}

bool contemPalavra(const std::string& nome, std::initializer_list<const char*> palavras) {
  for (const char* p : palavras) {
    const std::string palavra(p);
    for (auto pos = nome.find(palavra); pos != std::string::npos;
         pos = nome.find(palavra, pos + 1)) {
      const bool antesOk = pos == 0 || !std::isalnum(static_cast<unsigned char>(nome[pos - 1]));
      const auto depois = pos + palavra.size();
      const bool depoisOk =
          depois >= nome.size() || !std::isalnum(static_cast<unsigned char>(nome[depois]));
      if (antesOk && depoisOk) return true;
    }
  }
  return false;
}

std::vector<std::string> coluna(const TabelaCsv& t, int indice) {
  std::vector<std::string> saida;
  for (std::size_t i = t.temCabecalho ? 1 : 0; i < t.linhas.size(); ++i)
    saida.push_back(t.linhas[i][static_cast<std::size_t>(indice)]);
  return saida;
}

// Among columns that may hold the description, the one that tells the lines
// apart: the most different texts, then the longest. Banks put a fixed
// "PIX ENVIADO" in one column and the payee in another.
int melhorDescricao(const TabelaCsv& t, const std::vector<int>& candidatas) {
  int melhor = -1;
  std::pair<std::size_t, std::size_t> melhorNota{0, 0};
  for (int c : candidatas) {
    const auto valores = coluna(t, c);
    std::set<std::string> distintos;
    std::size_t tamanho = 0;
    for (const auto& v : valores) {
      const std::string_view a = aparar(v);
      if (a.empty()) continue;
      distintos.insert(std::string(a));
      tamanho += a.size();
    }
    const std::pair<std::size_t, std::size_t> nota{distintos.size(), tamanho};
    if (melhor < 0 || nota > melhorNota) {
      melhor = c;
      melhorNota = nota;
    }
  }
  return melhor;
}

// Columns named the usual ways, in Portuguese or English. Debit and credit
// names come before the amount's: "Crédito (R$)" is a credit column.
std::optional<MapeamentoCsv> mapearPeloCabecalho(const TabelaCsv& t) {
  const auto& cabecalho = t.linhas.front();
  MapeamentoCsv m;
  std::vector<int> descricoes;
  for (int i = 0; i < static_cast<int>(cabecalho.size()); ++i) {
    const std::string nome = nomeDeColuna(cabecalho[static_cast<std::size_t>(i)]);
    if (contemPalavra(nome, {"saldo", "balance"})) continue;
    if (m.data < 0 && contemPalavra(nome, {"data", "date", "dt", "dia"})) {
      m.data = i;
    } else if (contemPalavra(nome, {"debito", "debitos", "saida", "saidas", "debit"})) {
      if (!m.debito) m.debito = i;
    } else if (contemPalavra(nome, {"credito", "creditos", "entrada", "entradas", "credit"})) {
      if (!m.credito) m.credito = i;
    } else if (contemPalavra(nome,
                             {"valor", "amount", "quantia", "montante", "value", "r$"})) {
      if (!m.valor) m.valor = i;
    } else if (contemPalavra(nome, {"descricao", "historico", "lancamento", "titulo", "title",
                                    "description", "estabelecimento", "memo", "detalhe", "detalhes",
                                    "nome", "favorecido", "identificacao", "beneficiario",
                                    "complemento", "payee"})) {
      descricoes.push_back(i);
    }
  }
  if (m.debito && m.credito) {
    m.valor.reset();
  } else if (m.valor) {
    m.debito.reset();
    m.credito.reset();
  } else {
    return std::nullopt;
  }
  m.descricao = melhorDescricao(t, descricoes);
  if (m.data < 0 || m.descricao < 0) return std::nullopt;
  return m;
}

// The decimal mark the amounts of a column use: the one followed by one or
// two digits at the end of a value; otherwise the file's custom by separator.
char decimalDe(const std::vector<std::string>& valores, char separador) {
  int virgulas = 0;
  int pontos = 0;
  for (const auto& v : valores) {
    std::string_view t = aparar(v);
    while (!t.empty() && !(t.back() >= '0' && t.back() <= '9')) t.remove_suffix(1);
    const auto marca = t.find_last_of(".,");
    if (marca == std::string_view::npos) continue;
    const auto depois = t.size() - marca - 1;
    if (depois == 1 || depois == 2) (t[marca] == ',' ? virgulas : pontos)++;
  }
  if (virgulas != pontos) return virgulas > pontos ? ',' : '.';
  return separador == ',' ? '.' : ',';
}

// Columns told apart by what they hold: one column of dates, one of amounts,
// and the text column with the longest texts.
std::optional<MapeamentoCsv> mapearPeloConteudo(const TabelaCsv& t) {
  const int n = static_cast<int>(t.linhas.front().size());
  std::vector<int> datas, valores;
  int descricao = -1;
  double maiorMedia = 0;
  for (int c = 0; c < n; ++c) {
    const auto vs = coluna(t, c);
    const char decimal = decimalDe(vs, t.separador);
    bool todasDatas = true, todosValores = true;
    double soma = 0;
    for (const auto& v : vs) {
      todasDatas = todasDatas && lerData(v).has_value();
      todosValores = todosValores && !lerData(v) && lerValor(v, decimal).has_value();
      soma += static_cast<double>(v.size());
    }
    if (todasDatas) {
      datas.push_back(c);
    } else if (todosValores) {
      valores.push_back(c);
    } else if (soma / static_cast<double>(vs.size()) > maiorMedia) {
      maiorMedia = soma / static_cast<double>(vs.size());
      descricao = c;
    }
  }
  if (datas.size() != 1 || valores.size() != 1 || descricao < 0) return std::nullopt;
  MapeamentoCsv m;
  m.data = datas.front();
  m.descricao = descricao;
  m.valor = valores.front();
  return m;
}

bool mapeamentoCabe(const MapeamentoCsv& m, int colunas) {
  std::vector<int> usadas = {m.data, m.descricao};
  if (m.valor) {
    if (m.debito || m.credito) return false;
    usadas.push_back(*m.valor);
  } else {
    if (!m.debito || !m.credito) return false;
    usadas.push_back(*m.debito);
    usadas.push_back(*m.credito);
  }
  for (int u : usadas)
    if (u < 0 || u >= colunas) return false;
  std::sort(usadas.begin(), usadas.end());
  return std::adjacent_find(usadas.begin(), usadas.end()) == usadas.end();
}

// "D", "C", "Débito", "CRED": the direction a D/C column gives; nothing for
// anything else.
std::optional<bool> saidaDaLetra(std::string_view texto) {
  const std::string t = nomeDeColuna(aparar(texto));
  for (const char* s : {"d", "deb", "debito", "db", "-"})
    if (t == s) return true;
  for (const char* e : {"c", "cred", "credito", "cr", "+"})
    if (t == e) return false;
  return std::nullopt;
}

// A column outside the mapping holding only D/C marks (blanks allowed).
std::optional<int> colunaDC(const TabelaCsv& t, const MapeamentoCsv& m) {
  const int n = static_cast<int>(t.linhas.front().size());
  for (int c = 0; c < n; ++c) {
    if (c == m.data || c == m.descricao || c == m.valor || c == m.debito || c == m.credito)
      continue;
    bool alguma = false, todas = true;
    for (const auto& v : coluna(t, c)) {
      if (aparar(v).empty()) continue;
      alguma = true;
      if (!saidaDaLetra(v)) {
        todas = false;
        break;
      }
    }
    if (alguma && todas) return c;
  }
  return std::nullopt;
}

Leitura lerComMapeamento(const TabelaCsv& t, const MapeamentoCsv& mapa) {
  const std::size_t primeiraDeDados = t.temCabecalho ? 1 : 0;
  auto decimalDaColuna = [&](std::optional<int> c) {
    return c ? decimalDe(coluna(t, *c), t.separador) : ',';
  };
  const char decimalValor = decimalDaColuna(mapa.valor);
  const char decimalDebito = decimalDaColuna(mapa.debito);
  const char decimalCredito = decimalDaColuna(mapa.credito);
  const auto dc = colunaDC(t, mapa);

  ExtratoLido extrato;
  extrato.formato = Formato::csv;
  extrato.contaExtrato = "csv:" + t.chaveCabecalho;
  extrato.cabecalhoCsv = t.chaveCabecalho;
  extrato.mapeamento = mapa;
  extrato.linhasIgnoradas = t.ignoradas;
  for (std::size_t i = primeiraDeDados; i < t.linhas.size(); ++i) {
    const auto& linha = t.linhas[i];
    const int numero = t.numeros[i];
    auto celula = [&](int c) { return std::string(aparar(linha[static_cast<std::size_t>(c)])); };
    const std::string dataBruta = celula(mapa.data);
    const std::string descricao = limparDescricao(celula(mapa.descricao));
    // Balances and totals repeat what the account holds: "Saldo anterior"
    // with a date, or "Total" where the date would be.
    if (linhaDeSaldoOuTotal(descricao) || (!lerData(dataBruta) && linhaDeSaldoOuTotal(dataBruta))) {
      extrato.linhasIgnoradas.push_back(numero);
      continue;
    }
    auto valorDe = [&](int c, char decimal) -> std::int64_t {
      const std::string v = celula(c);
      if (v.empty()) return 0;
      const auto lido = lerValor(v, decimal);
      if (!lido) throw ErroExtrato(MotivoExtrato::valor_ilegivel, numero, v);
      return *lido;
    };
    std::int64_t valor = 0;
    std::optional<bool> saida;
    if (mapa.valor) {
      valor = valorDe(*mapa.valor, decimalValor);
    } else {
      const auto credito = std::abs(valorDe(*mapa.credito, decimalCredito));
      const auto debito = std::abs(valorDe(*mapa.debito, decimalDebito));
      valor = credito - debito;
      if (valor != 0) saida = valor < 0;
    }
    if (dc && valor != 0) {
      if (const auto letra = saidaDaLetra(celula(*dc))) {
        saida = *letra;
        valor = *letra ? -std::abs(valor) : std::abs(valor);
      }
    }
    // A notice line: no amount, and often no date either.
    if (valor == 0) {
      extrato.linhasIgnoradas.push_back(numero);
      continue;
    }
    const auto data = lerData(dataBruta);
    if (!data) throw ErroExtrato(MotivoExtrato::data_ilegivel, numero, dataBruta);
    TransacaoLida tr;
    tr.linha = numero;
    tr.data = *data;
    tr.valor = valor;
    tr.descricao = descricao;
    tr.saida = saida;
    extrato.transacoes.push_back(std::move(tr));
  }
  if (extrato.transacoes.empty()) throw ErroExtrato(MotivoExtrato::sem_lancamentos);
  std::sort(extrato.linhasIgnoradas.begin(), extrato.linhasIgnoradas.end());
  Leitura r;
  r.extrato = std::move(extrato);
  return r;
}

}  // namespace

TabelaCsv lerTabelaCsv(std::string_view bytes) {
  TabelaCsv t;
  t.texto = paraUtf8(bytes, "UTF-8");
  std::replace(t.texto.begin(), t.texto.end(), '\0', ' ');
  const auto linhas = registros(t.texto);
  if (linhas.empty()) throw ErroExtrato(MotivoExtrato::arquivo_vazio);

  // The separator whose most common field count (two or more) covers at least
  // half of the lines; a semicolon first, since amounts may hold commas.
  std::optional<std::size_t> escolhida;
  for (char sep : {';', '\t', ','}) {
    std::map<std::size_t, int> contagem;
    for (const auto& l : linhas) ++contagem[campos(l.texto, sep).size()];
    const auto moda = std::max_element(contagem.begin(), contagem.end(), [](auto& a, auto& b) {
      return a.second < b.second || (a.second == b.second && a.first < b.first);
    });
    if (moda->first >= 2 && moda->second * 2 >= static_cast<int>(linhas.size())) {
      t.separador = sep;
      escolhida = moda->first;
      break;
    }
  }
  if (!escolhida) throw ErroExtrato(MotivoExtrato::formato_desconhecido);

  // Lines before the table (an account name, a period) are left out; inside
  // it every line must have the table's number of columns, but for a balance
  // or total line written its own way.
  bool dentro = false;
  for (const auto& l : linhas) {
    auto c = campos(l.texto, t.separador);
    if (!dentro && c.size() != *escolhida) continue;
    dentro = true;
    if (c.size() != *escolhida) {
      const bool saldoOuTotal = std::any_of(c.begin(), c.end(), [](const std::string& campo) {
        return linhaDeSaldoOuTotal(campo);
      });
      if (!saldoOuTotal) throw ErroExtrato(MotivoExtrato::colunas_misturadas, l.numero);
      t.ignoradas.push_back(l.numero);
      continue;
    }
    t.linhas.push_back(std::move(c));
    t.numeros.push_back(l.numero);
  }

  const auto& primeira = t.linhas.front();
  t.temCabecalho = std::none_of(primeira.begin(), primeira.end(),
                                [](const std::string& c) { return lerData(c).has_value(); });
  if (t.temCabecalho) {
    std::string chave;
    for (const auto& c : primeira) chave += (chave.empty() ? "" : ";") + nomeDeColuna(c);
    t.chaveCabecalho = chave;
  } else {
    t.chaveCabecalho = "#" + std::to_string(primeira.size());
  }
  return t;
}

Leitura lerCsv(std::string_view bytes, const std::optional<MapeamentoCsv>& escolhido,
               const std::optional<MapeamentoCsv>& lembrado) {
  const TabelaCsv t = lerTabelaCsv(bytes);
  const std::size_t primeiraDeDados = t.temCabecalho ? 1 : 0;
  if (t.linhas.size() <= primeiraDeDados) throw ErroExtrato(MotivoExtrato::sem_lancamentos);
  const int colunas = static_cast<int>(t.linhas.front().size());

  if (escolhido) {
    if (!mapeamentoCabe(*escolhido, colunas)) throw ErroExtrato(MotivoExtrato::mapeamento_invalido);
    return lerComMapeamento(t, *escolhido);
  }
  // A remembered mapping that does not fit this file (the bank changed its
  // columns, or the copy it came from was altered) is set aside: the file
  // is read as if none were remembered, and the person chooses again.
  if (lembrado && mapeamentoCabe(*lembrado, colunas)) {
    try {
      return lerComMapeamento(t, *lembrado);
    } catch (const ErroExtrato& e) {
      if (e.motivo() != MotivoExtrato::data_ilegivel && e.motivo() != MotivoExtrato::valor_ilegivel)
        throw;
    }
  }
  std::optional<MapeamentoCsv> mapa;
  if (t.temCabecalho) mapa = mapearPeloCabecalho(t);
  if (!mapa) mapa = mapearPeloConteudo(t);
  if (mapa) return lerComMapeamento(t, *mapa);

  PedidoMapeamento pedido;
  pedido.cabecalho = t.chaveCabecalho;
  for (int c = 0; c < colunas; ++c)
    pedido.colunas.push_back(t.temCabecalho ? t.linhas.front()[static_cast<std::size_t>(c)]
                                            : std::to_string(c + 1));
  for (std::size_t i = primeiraDeDados; i < t.linhas.size() && pedido.exemplos.size() < 3; ++i)
    pedido.exemplos.push_back(t.linhas[i]);
  Leitura r;
  r.pedido = std::move(pedido);
  return r;
}

}  // namespace lareo::importacao::interno
