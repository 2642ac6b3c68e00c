// OFX through libofx, which checks the file against the OFX DTDs and gives
// each transaction's bank id, name, memo and the account. Two values are read
// from the file's own text instead, because libofx gets them wrong (measured
// with libofx 0.10.9): the posting date, which it turns into an instant so a
// purchase at 23:59:59[-3:BRT] lands on the next day, and the amount, which it
// reads as a double and misreads ("-1.234,56" came back as -1.234).
//
// libofx runs in a child process (see isolamento.h): an odd file can keep it
// busy for minutes, and it keeps process-wide state. It is loaded on the first
// OFX read, not linked: with the parser it brings (OpenSP) it costs every
// start of the window a few milliseconds and over a megabyte though only the
// import uses it.
#include <dlfcn.h>
#include <libofx/libofx.h>

#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/aviso.h"
#include "troca/importacao/interno.h"
#include "troca/importacao/natureza.h"

namespace lareo::importacao::interno {
namespace {

// The pieces of libofx this reader uses, found in the loaded library.
struct Libofx {
  int* mensagens[4] = {};  // its switches for messages on standard error
  decltype(&libofx_get_new_context) novoContexto = nullptr;
  decltype(&ofx_set_transaction_cb) aoTransacao = nullptr;
  decltype(&ofx_set_account_cb) aoConta = nullptr;
  decltype(&libofx_proc_file) processar = nullptr;
  decltype(&libofx_free_context) liberarContexto = nullptr;
};

template <typename T>
bool achar(void* biblioteca, const char* nome, T& destino) {
  destino = reinterpret_cast<T>(::dlsym(biblioteca, nome));
  return destino != nullptr;
}

// Loaded once, in this process, before the first child is forked: the child
// then only runs code that is already in place. Never unloaded.
const Libofx* carregarLibofx() {
  static const Libofx* const carregada = []() -> const Libofx* {
    void* biblioteca = ::dlopen(LAREO_LIBOFX_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca) {
      registrarAviso("importacao", ::dlerror());
      return nullptr;
    }
    static Libofx l;
    const char* switches[] = {"ofx_ERROR_msg", "ofx_WARNING_msg", "ofx_INFO_msg",
                              "ofx_STATUS_msg"};
    bool ok = true;
    for (int i = 0; i < 4; ++i) ok = achar(biblioteca, switches[i], l.mensagens[i]) && ok;
    ok = achar(biblioteca, "libofx_get_new_context", l.novoContexto) && ok;
    ok = achar(biblioteca, "ofx_set_transaction_cb", l.aoTransacao) && ok;
    ok = achar(biblioteca, "ofx_set_account_cb", l.aoConta) && ok;
    ok = achar(biblioteca, "libofx_proc_file", l.processar) && ok;
    ok = achar(biblioteca, "libofx_free_context", l.liberarContexto) && ok;
    if (!ok) {
      registrarAviso("importacao", "libofx sem as funções esperadas");
      return nullptr;
    }
    return &l;
  }();
  return carregada;
}

struct TransacaoOfx {
  std::string fitid;
  std::string nome;
  std::string memo;
};

struct Coleta {
  std::vector<TransacaoOfx> transacoes;
  std::string conta;
  bool cartao = false;
};

int aoLerTransacao(const struct OfxTransactionData d, void* dados) {
  auto* coleta = static_cast<Coleta*>(dados);
  TransacaoOfx t;
  if (d.fi_id_valid) t.fitid = d.fi_id;
  if (d.name_valid) t.nome = d.name;
  if (d.memo_valid) t.memo = d.memo;
  coleta->transacoes.push_back(std::move(t));
  return 0;
}

int aoLerConta(const struct OfxAccountData d, void* dados) {
  auto* coleta = static_cast<Coleta*>(dados);
  if (d.account_id_valid && coleta->conta.empty()) coleta->conta = d.account_id;
  if (d.account_type_valid && d.account_type == OfxAccountData::OFX_CREDITCARD)
    coleta->cartao = true;
  return 0;
}

// In the child: libofx over one file.
Coleta rodarLibofx(const Libofx& ofx, const std::string& caminho) {
  for (int* mensagem : ofx.mensagens) *mensagem = 0;
  Coleta coleta;
  LibofxContextPtr contexto = ofx.novoContexto();
  ofx.aoTransacao(contexto, aoLerTransacao, &coleta);
  ofx.aoConta(contexto, aoLerConta, &coleta);
  // libofx reports a failure for any departure from the DTD (a missing
  // sign-on block or currency, common in banks' files) while still giving
  // every transaction; the caller judges by the transactions it got.
  ofx.processar(contexto, caminho.c_str(), OFX);
  ofx.liberarContexto(contexto);
  return coleta;
}

// What the child hands the parent for one part: the card flag, the account,
// then each transaction's id, name and memo, every text as its size and bytes.
void acrescentarTexto(std::string& saida, std::string_view texto) {
  const auto tamanho = static_cast<std::uint32_t>(texto.size());
  saida.append(reinterpret_cast<const char*>(&tamanho), sizeof tamanho);
  saida.append(texto);
}

std::string codificar(const Coleta& c) {
  std::string saida;
  std::size_t tamanho = 1 + 4 + c.conta.size();
  for (const auto& t : c.transacoes) tamanho += 12 + t.fitid.size() + t.nome.size() + t.memo.size();
  saida.reserve(tamanho);
  saida += c.cartao ? '1' : '0';
  acrescentarTexto(saida, c.conta);
  for (const auto& t : c.transacoes) {
    acrescentarTexto(saida, t.fitid);
    acrescentarTexto(saida, t.nome);
    acrescentarTexto(saida, t.memo);
  }
  return saida;
}

// libofx's texts are UTF-8 as the copy it read says, but a byte it let
// through must not reach the database: invalid sequences become U+FFFD.
std::string utf8Valido(std::string_view texto) {
  if (std::all_of(texto.begin(), texto.end(), [](char c) { return (c & 0x80) == 0; }))
    return std::string(texto);
  UErrorCode status = U_ZERO_ERROR;
  int32_t tamanho = 0;
  u_strFromUTF8(nullptr, 0, &tamanho, texto.data(), static_cast<int32_t>(texto.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status)) return std::string(texto);
  std::string saida;
  icu::UnicodeString::fromUTF8(icu::StringPiece(texto.data(), static_cast<int32_t>(texto.size())))
      .toUTF8String(saida);
  return saida;
}

Coleta decodificar(std::string_view dados) {
  auto texto = [&]() -> std::string {
    std::uint32_t tamanho = 0;
    if (dados.size() < sizeof tamanho) throw ErroExtrato(MotivoExtrato::ofx_invalido);
    std::memcpy(&tamanho, dados.data(), sizeof tamanho);
    dados.remove_prefix(sizeof tamanho);
    if (dados.size() < tamanho) throw ErroExtrato(MotivoExtrato::ofx_invalido);
    std::string r = utf8Valido(dados.substr(0, tamanho));
    dados.remove_prefix(tamanho);
    return r;
  };
  if (dados.empty()) throw ErroExtrato(MotivoExtrato::ofx_invalido);
  Coleta c;
  c.cartao = dados.front() == '1';
  dados.remove_prefix(1);
  c.conta = texto();
  while (!dados.empty()) {
    TransacaoOfx t;
    t.fitid = texto();
    t.nome = texto();
    t.memo = texto();
    c.transacoes.push_back(std::move(t));
  }
  return c;
}

// The value of `<tag>` inside `bloco` (lower-cased copy in `minusculo`): text
// up to the next tag. Nothing when the tag is absent.
std::optional<std::string_view> elemento(std::string_view bloco, std::string_view minusculo,
                                         const std::string& tag, std::size_t& posicao) {
  const auto inicio = minusculo.find("<" + tag + ">");
  if (inicio == std::string_view::npos) return std::nullopt;
  const auto valor = inicio + tag.size() + 2;
  const auto fim = bloco.find('<', valor);
  posicao = inicio;
  return aparar(bloco.substr(valor, fim == std::string_view::npos ? fim : fim - valor));
}

// The encoding the header declares, in the names paraUtf8 understands.
std::string codificacaoDeclarada(std::string_view texto, std::string_view minusculo) {
  if (minusculo.substr(0, 5) == "<?xml") {
    const auto fimDecl = minusculo.find("?>");
    const auto pos = minusculo.find("encoding=");
    if (pos == std::string_view::npos || pos > fimDecl || pos + 10 > texto.size()) return "UTF-8";
    const auto aspas = pos + 9;
    const char q = texto[aspas];
    const auto fecha = texto.find(q, aspas + 1);
    if (fecha == std::string_view::npos) return "UTF-8";
    return std::string(texto.substr(aspas + 1, fecha - aspas - 1));
  }
  const auto cabecalho = minusculo.substr(0, minusculo.find('<'));
  auto valorDe = [&](std::string_view chave) -> std::string {
    const auto pos = cabecalho.find(chave);
    if (pos == std::string_view::npos) return {};
    const auto inicio = pos + chave.size();
    const auto fim = cabecalho.find_first_of("\r\n", inicio);
    return std::string(aparar(cabecalho.substr(inicio, fim - inicio)));
  };
  if (valorDe("encoding:").find("utf") != std::string::npos) return "UTF-8";
  const std::string charset = valorDe("charset:");
  if (charset.find("8859") != std::string::npos || charset.find("latin") != std::string::npos)
    return "ISO-8859-1";
  return "windows-1252";
}

// The copy libofx reads: the text is UTF-8 already, and libofx converts by
// the header (and reads it by "\n" lines), so an SGML header is written anew
// stating UTF-8 and every line ends in "\n"; an XML declaration names UTF-8.
// Line numbers come from the person's file, never from this copy.
std::string copiaParaLibofx(const std::string& texto, const std::string& minusculo) {
  const auto inicio = minusculo.find_first_not_of(" \t\r\n");
  if (inicio != std::string::npos && minusculo.compare(inicio, 5, "<?xml") == 0) {
    std::string copia = texto.substr(inicio);
    const std::string m = minusculo.substr(inicio);
    const auto fimDecl = m.find("?>");
    const auto pos = m.find("encoding=");
    if (pos != std::string::npos && pos < fimDecl && pos + 10 < copia.size()) {
      const auto aspas = pos + 9;
      const auto fecha = copia.find(copia[aspas], aspas + 1);
      if (fecha != std::string::npos) copia.replace(aspas + 1, fecha - aspas - 1, "UTF-8");
    }
    return copia;
  }
  const auto corpo = minusculo.find('<');
  std::string copia =
      "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:UTF-8\n"
      "CHARSET:NONE\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n";
  copia.reserve(copia.size() + texto.size());
  for (std::size_t i = corpo == std::string::npos ? texto.size() : corpo; i < texto.size(); ++i) {
    if (texto[i] == '\r') {
      if (i + 1 < texto.size() && texto[i + 1] == '\n') continue;
      copia += '\n';
    } else {
      copia += texto[i];
    }
  }
  return copia;
}

std::string descricaoDe(const TransacaoOfx& t) {
  const std::string nome = limparDescricao(t.nome);
  const std::string memo = limparDescricao(t.memo);
  if (nome.empty()) return memo;
  if (memo.empty() || nome.find(memo) != std::string::npos) return nome;
  if (memo.find(nome) != std::string::npos) return memo;
  return nome + " - " + memo;
}

// What TRNTYPE says of the direction: out, in, or nothing (OTHER, XFER,
// PAYMENT... are written either way, and the sign tells).
std::optional<bool> saidaDoTipo(std::string_view tipo) {
  const std::string t = minusculasAscii(tipo);
  for (const char* s : {"debit", "pos", "atm", "fee", "srvchg", "check", "directdebit"})
    if (t == s) return true;
  for (const char* e : {"credit", "int", "div", "dep", "directdep"})
    if (t == e) return false;
  return std::nullopt;
}

// Offsets of every `<tag>` in the lower-cased text.
std::vector<std::size_t> posicoes(const std::string& minusculo, const std::string& tag) {
  std::vector<std::size_t> r;
  for (auto p = minusculo.find(tag); p != std::string::npos; p = minusculo.find(tag, p + 1))
    r.push_back(p);
  return r;
}

// libofx's time grows faster than the file (with libofx 0.10.9: 1,000
// transactions in about 32 ms, 5,000 in 230 ms), and it gives a statement's
// transactions only once its whole document is parsed. So a file with many is
// read in parts, each a whole document (the file with the other parts'
// transactions left out): the time stays in proportion to the file, and each
// part's lines reach the preview while the next part is read. The first part
// is small so the first lines come at once; each part costs libofx about
// 10 ms of its own, so the others are as large as keeps the sum lowest.
constexpr std::size_t kPrimeiraParte = 250;
constexpr std::size_t kTransacoesPorParte = 1000;
// Every part repeats the text around the transactions: beyond this much of
// it, the file is read whole.
constexpr std::size_t kMoldeMaximo = 256 * 1024;

// A transaction's bytes, from "<STMTTRN>" to the end of "</STMTTRN>".
struct Trecho {
  std::size_t inicio;
  std::size_t fim;
};
struct Parte {
  std::size_t primeira;  // index of its first transaction
  std::size_t quantas;
};

// One part holding all, unless the transactions are many and the text around
// them small. A transaction of an investment statement sits in an aggregate
// that needs it, so a file with one is never cut.
std::vector<Parte> dividirEmPartes(const std::vector<Trecho>& trechos, std::size_t tamanhoTexto,
                                   bool temInvestimento) {
  std::size_t dasTransacoes = 0;
  for (const auto& t : trechos) dasTransacoes += t.fim - t.inicio;
  if (temInvestimento || trechos.size() <= kPrimeiraParte ||
      tamanhoTexto - dasTransacoes > kMoldeMaximo)
    return {{0, trechos.size()}};
  std::vector<Parte> partes{{0, kPrimeiraParte}};
  for (std::size_t i = kPrimeiraParte; i < trechos.size(); i += kTransacoesPorParte)
    partes.push_back({i, std::min(kTransacoesPorParte, trechos.size() - i)});
  return partes;
}

// The file (and its lower-cased copy, cut alike) with only the part's
// transactions left in. The blanks between two transactions left out go too.
std::pair<std::string, std::string> soComAParte(const std::string& texto,
                                                const std::string& minusculo,
                                                const std::vector<Trecho>& trechos,
                                                const Parte& parte) {
  std::pair<std::string, std::string> r;
  auto copiar = [&](std::size_t de, std::size_t ate) {
    r.first.append(texto, de, ate - de);
    r.second.append(minusculo, de, ate - de);
  };
  std::size_t cursor = 0;
  bool saiuUma = false;  // the last transaction passed was left out
  for (std::size_t i = 0; i < trechos.size(); ++i) {
    if (i >= parte.primeira && i < parte.primeira + parte.quantas) {
      saiuUma = false;
      continue;
    }
    const std::string_view entre(texto.data() + cursor, trechos[i].inicio - cursor);
    if (!(saiuUma && aparar(entre).empty())) copiar(cursor, trechos[i].inicio);
    cursor = trechos[i].fim;
    saiuUma = true;
  }
  copiar(cursor, texto.size());
  return r;
}

}  // namespace

bool pareceOfx(std::string_view bytes) {
  std::string inicio = minusculasAscii(bytes.substr(0, 4096));
  if (inicio.rfind("\xEF\xBB\xBF", 0) == 0) inicio.erase(0, 3);
  const std::string_view t = aparar(inicio);
  return t.rfind("ofxheader", 0) == 0 || t.find("<?ofx") != std::string_view::npos ||
         t.find("<ofx>") != std::string_view::npos;
}

Leitura lerOfx(std::string_view bytes, const OpcoesLeitura& opcoes) {
  std::string texto(bytes);
  if (texto.rfind("\xEF\xBB\xBF", 0) == 0) texto.erase(0, 3);
  // A NUL inside a memo would end the text where libofx reads it.
  std::replace(texto.begin(), texto.end(), '\0', ' ');
  // The encoding is decided once, here, from the header and the bytes.
  texto = paraUtf8(texto, codificacaoDeclarada(texto, minusculasAscii(
                                                          aparar(std::string_view(texto)))));
  const std::string minusculo = minusculasAscii(texto);
  const IndiceDeLinhas linhas(texto);

  if (minusculo.find("</ofx>") == std::string::npos)
    throw ErroExtrato(MotivoExtrato::ofx_incompleto,
                      linhas.linha(texto.find_last_not_of(" \t\r\n")));

  // Which statement each transaction belongs to: a bank account's, a card's,
  // or an investment account's (whose cash lines are no household spending).
  const auto contas = posicoes(minusculo, "<stmtrs>");
  const auto cartoes = posicoes(minusculo, "<ccstmtrs>");
  const auto investimentos = posicoes(minusculo, "<invstmtrs>");
  if (contas.empty() && cartoes.empty()) {
    if (!investimentos.empty() || minusculo.find("<invstmtmsgsrsv1>") != std::string::npos)
      throw ErroExtrato(MotivoExtrato::investimentos);
    throw ErroExtrato(MotivoExtrato::tipo_desconhecido);
  }
  enum class Dono { conta, cartao, investimento };
  auto donoDe = [&](std::size_t pos) {
    std::size_t melhor = 0;
    Dono dono = Dono::conta;
    for (auto [lista, d] : {std::pair{&contas, Dono::conta}, std::pair{&cartoes, Dono::cartao},
                            std::pair{&investimentos, Dono::investimento}}) {
      const auto it = std::upper_bound(lista->begin(), lista->end(), pos);
      if (it != lista->begin() && *(it - 1) >= melhor) {
        melhor = *(it - 1);
        dono = d;
      }
    }
    return dono;
  };

  struct Bloco {
    std::size_t inicio;
    std::size_t fim;
    Dono dono;
  };
  std::vector<Bloco> blocos;
  for (std::size_t pos = minusculo.find("<stmttrn>"); pos != std::string::npos;
       pos = minusculo.find("<stmttrn>", pos + 1)) {
    const auto fim = minusculo.find("</stmttrn>", pos);
    const auto proximo = minusculo.find("<stmttrn>", pos + 1);
    if (fim == std::string::npos || (proximo != std::string::npos && proximo < fim))
      throw ErroExtrato(MotivoExtrato::ofx_invalido, linhas.linha(pos));
    blocos.push_back({pos, fim, donoDe(pos)});
  }
  if (blocos.empty()) throw ErroExtrato(MotivoExtrato::sem_lancamentos);

  struct Lido {
    std::string data;
    std::int64_t valor;
    std::optional<bool> saidaDoTipo;
  };
  std::vector<Lido> lidos;
  for (const auto& b : blocos) {
    const std::string_view bloco = std::string_view(texto).substr(b.inicio, b.fim - b.inicio);
    const std::string_view minusculoBloco =
        std::string_view(minusculo).substr(b.inicio, b.fim - b.inicio);
    std::size_t pos = 0;
    const auto dataBruta = elemento(bloco, minusculoBloco, "dtposted", pos);
    if (!dataBruta) throw ErroExtrato(MotivoExtrato::data_ilegivel, linhas.linha(b.inicio));
    const auto data = lerDataOfx(*dataBruta);
    if (!data)
      throw ErroExtrato(MotivoExtrato::data_ilegivel, linhas.linha(b.inicio + pos),
                        std::string(*dataBruta));
    const auto valorBruto = elemento(bloco, minusculoBloco, "trnamt", pos);
    if (!valorBruto) throw ErroExtrato(MotivoExtrato::valor_ilegivel, linhas.linha(b.inicio));
    // OFX writes a decimal point or a decimal comma; with both, the last one is the decimal.
    const auto ponto = valorBruto->rfind('.');
    const auto virgula = valorBruto->rfind(',');
    char decimal = '.';
    if (virgula != std::string_view::npos && (ponto == std::string_view::npos || virgula > ponto))
      decimal = ',';
    const auto valor = lerValor(*valorBruto, decimal);
    if (!valor)
      throw ErroExtrato(MotivoExtrato::valor_ilegivel, linhas.linha(b.inicio + pos),
                        std::string(*valorBruto));
    const auto tipo = elemento(bloco, minusculoBloco, "trntype", pos);
    lidos.push_back({*data, *valor, tipo ? saidaDoTipo(*tipo) : std::nullopt});
  }

  // Some issuers write purchases as positive amounts while TRNTYPE still
  // says DEBIT: where the typed lines disagree with the sign, the untyped
  // lines of the file follow the same convention.
  int concordam = 0, discordam = 0;
  for (const auto& l : lidos) {
    if (!l.saidaDoTipo || l.valor == 0) continue;
    (*l.saidaDoTipo == (l.valor < 0) ? concordam : discordam)++;
  }
  const bool positivoSai = discordam > concordam;

  const Libofx* ofx = carregarLibofx();
  if (!ofx) throw ErroExtrato(MotivoExtrato::nao_abriu, 0, "libofx");
  std::vector<Trecho> trechos;
  trechos.reserve(blocos.size());
  bool temInvestimento = false;
  for (const auto& b : blocos) {
    trechos.push_back({b.inicio, b.fim + std::strlen("</stmttrn>")});
    temInvestimento |= b.dono == Dono::investimento;
  }
  const auto partes = dividirEmPartes(trechos, texto.size(), temInvestimento);
  const PastaDeLeitura pasta;
  std::vector<std::string> caminhos;
  for (std::size_t j = 0; j < partes.size(); ++j) {
    const std::string nome =
        partes.size() == 1 ? "extrato.ofx" : "extrato-" + std::to_string(j) + ".ofx";
    if (partes.size() == 1) {
      caminhos.push_back(pasta.gravar(nome, copiaParaLibofx(texto, minusculo)));
    } else {
      const auto [t, m] = soComAParte(texto, minusculo, trechos, partes[j]);
      caminhos.push_back(pasta.gravar(nome, copiaParaLibofx(t, m)));
    }
  }

  ExtratoLido extrato;
  extrato.formato = Formato::ofx;
  std::size_t recebidas = 0;
  auto falhouEm = [&](std::size_t transacao) {
    return ErroExtrato(MotivoExtrato::ofx_invalido, linhas.linha(blocos[transacao].inicio));
  };
  // In this process, as each part comes back: its lines, checked against
  // what the file's own text says.
  auto receber = [&](std::string dados) {
    if (recebidas >= partes.size()) throw ErroExtrato(MotivoExtrato::ofx_invalido);
    const Parte& parte = partes[recebidas];
    const Coleta coleta = decodificar(dados);
    if (recebidas++ == 0) {
      extrato.contaExtrato = "ofx:" + limparDescricao(coleta.conta);
      extrato.cartao = coleta.cartao || (!cartoes.empty() && contas.empty());
    }
    if (coleta.transacoes.size() != parte.quantas)
      throw falhouEm(parte.primeira + std::min(coleta.transacoes.size(), parte.quantas - 1));
    std::vector<TransacaoLida> novas;
    novas.reserve(parte.quantas);
    for (std::size_t k = 0; k < parte.quantas; ++k) {
      const std::size_t i = parte.primeira + k;
      const int linha = linhas.linha(blocos[i].inicio);
      if (blocos[i].dono == Dono::investimento) continue;
      std::string descricao = descricaoDe(coleta.transacoes[k]);
      if (lidos[i].valor == 0 || linhaDeSaldoOuTotal(descricao)) {
        extrato.linhasIgnoradas.push_back(linha);
        continue;
      }
      TransacaoLida t;
      t.linha = linha;
      t.data = lidos[i].data;
      t.valor = lidos[i].valor;
      t.descricao = std::move(descricao);
      t.idTransacao = limparDescricao(coleta.transacoes[k].fitid);
      t.saida = lidos[i].saidaDoTipo ? *lidos[i].saidaDoTipo
                                       : (positivoSai ? t.valor > 0 : t.valor < 0);
      novas.push_back(std::move(t));
    }
    if (opcoes.aoLer && !novas.empty()) opcoes.aoLer(novas);
    std::move(novas.begin(), novas.end(), std::back_inserter(extrato.transacoes));
  };
  const auto fim = rodarIsoladoEmPartes(
      [&](const EntregaParte& entregar) {
        for (std::size_t j = 0; j < caminhos.size(); ++j) {
          const Coleta coleta = rodarLibofx(*ofx, caminhos[j]);
          entregar(codificar(coleta));
          // The parent refuses the file at a part short of transactions.
          if (coleta.transacoes.size() != partes[j].quantas) return;
        }
      },
      receber, pasta.caminho(), opcoes.limites, opcoes.cancelar);
  switch (fim.fim) {
    case FimIsolado::ok:
      break;
    case FimIsolado::tempo:
      throw ErroExtrato(MotivoExtrato::demorado);
    case FimIsolado::cancelado:
      throw ErroExtrato(MotivoExtrato::cancelado);
    case FimIsolado::falhou:
      throw ErroExtrato(MotivoExtrato::ofx_invalido);
  }
  if (recebidas != partes.size()) throw falhouEm(partes[recebidas].primeira);
  if (extrato.transacoes.empty()) throw ErroExtrato(MotivoExtrato::sem_lancamentos);
  Leitura r;
  r.extrato = std::move(extrato);
  return r;
}

}  // namespace lareo::importacao::interno
