// OFX through libofx, which checks the file against the OFX DTDs and gives
// each transaction's bank id, name, memo and the account. Two values are read
// from the file's own text instead, because libofx gets them wrong (measured
// with libofx 0.10.9): the posting date, which it turns into an instant so a
// purchase at 23:59:59[-3:BRT] lands on the next day, and the amount, which it
// reads as a double and misreads ("-1.234,56" came back as -1.234).
#include <libofx/libofx.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "troca/importacao/interno.h"

extern "C" {
// libofx's switches for its messages on standard error.
extern int ofx_ERROR_msg;
extern int ofx_WARNING_msg;
extern int ofx_INFO_msg;
extern int ofx_STATUS_msg;
}

namespace lareo::importacao::interno {
namespace {

// libofx keeps process-wide state (its message switches, the SGML parser's
// tables): one statement at a time.
std::mutex& trava() {
  static std::mutex m;
  return m;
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

// A private temporary file holding the converted statement, removed with it.
class ArquivoTemporario {
 public:
  explicit ArquivoTemporario(std::string_view conteudo) {
    caminho_ = (std::filesystem::temp_directory_path() / "lareo-extrato-XXXXXX").string();
    const int fd = mkstemp(caminho_.data());  // created 0600
    if (fd < 0) throw ErroExtrato(MotivoExtrato::nao_abriu, 0, "mkstemp");
    std::size_t feito = 0;
    while (feito < conteudo.size()) {
      const auto n = ::write(fd, conteudo.data() + feito, conteudo.size() - feito);
      if (n <= 0) {
        ::close(fd);
        ::unlink(caminho_.c_str());
        throw ErroExtrato(MotivoExtrato::nao_abriu, 0, "write");
      }
      feito += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
  ~ArquivoTemporario() { ::unlink(caminho_.c_str()); }
  ArquivoTemporario(const ArquivoTemporario&) = delete;
  ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;
  const std::string& caminho() const { return caminho_; }

 private:
  std::string caminho_;
};

Coleta rodarLibofx(std::string_view texto) {
  ArquivoTemporario arquivo(texto);
  std::lock_guard guarda(trava());
  ofx_ERROR_msg = 0;
  ofx_WARNING_msg = 0;
  ofx_INFO_msg = 0;
  ofx_STATUS_msg = 0;
  Coleta coleta;
  LibofxContextPtr contexto = libofx_get_new_context();
  ofx_set_transaction_cb(contexto, aoLerTransacao, &coleta);
  ofx_set_account_cb(contexto, aoLerConta, &coleta);
  // libofx reports a failure for any departure from the DTD (a missing
  // sign-on block or currency, common in banks' files) while still giving
  // every transaction; the caller judges by the transactions it got.
  libofx_proc_file(contexto, arquivo.caminho().c_str(), OFX);
  libofx_free_context(contexto);
  return coleta;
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
    if (pos == std::string_view::npos || pos > fimDecl) return "UTF-8";
    const auto aspas = pos + 9;
    const char q = texto[aspas];
    const auto fecha = texto.find(q, aspas + 1);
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

// The header now states UTF-8 (the text was converted), on the same lines so
// line numbers still match the person's file.
std::string declararUtf8(std::string texto) {
  const std::string minusculo = minusculasAscii(texto);
  if (minusculo.substr(0, 5) == "<?xml") {
    const auto fimDecl = minusculo.find("?>");
    const auto pos = minusculo.find("encoding=");
    if (pos != std::string::npos && pos < fimDecl) {
      const auto aspas = pos + 9;
      const auto fecha = texto.find(texto[aspas], aspas + 1);
      texto.replace(aspas + 1, fecha - aspas - 1, "UTF-8");
    }
    return texto;
  }
  const auto fimCabecalho = minusculo.find('<');
  auto trocar = [&](const std::string& chave, const std::string& novo) {
    const std::string atual = minusculasAscii(texto);
    const auto pos = atual.find(chave);
    if (pos == std::string::npos || pos > fimCabecalho) return;
    const auto inicio = pos + chave.size();
    const auto fim = atual.find_first_of("\r\n", inicio);
    texto.replace(inicio, fim - inicio, novo);
  };
  trocar("encoding:", "UTF-8");
  trocar("charset:", "NONE");
  return texto;
}

std::string descricaoDe(const TransacaoOfx& t) {
  const std::string nome = limparDescricao(t.nome);
  const std::string memo = limparDescricao(t.memo);
  if (nome.empty()) return memo;
  if (memo.empty() || nome.find(memo) != std::string::npos) return nome;
  if (memo.find(nome) != std::string::npos) return memo;
  return nome + " - " + memo;
}

}  // namespace

bool pareceOfx(std::string_view bytes) {
  std::string inicio = minusculasAscii(bytes.substr(0, 4096));
  if (inicio.rfind("\xEF\xBB\xBF", 0) == 0) inicio.erase(0, 3);
  const std::string_view t = aparar(inicio);
  return t.rfind("ofxheader", 0) == 0 || t.find("<?ofx") != std::string_view::npos ||
         t.find("<ofx>") != std::string_view::npos;
}

Leitura lerOfx(std::string_view bytes) {
  std::string texto(bytes);
  if (texto.rfind("\xEF\xBB\xBF", 0) == 0) texto.erase(0, 3);
  // Blank lines before the header stay in place so line numbers match the file.
  const auto inicio = std::min(texto.find_first_not_of(" \t\r\n"), texto.size());
  const std::string brancos = texto.substr(0, inicio);
  const std::string corpo = texto.substr(inicio);
  texto =
      brancos + declararUtf8(paraUtf8(corpo, codificacaoDeclarada(corpo, minusculasAscii(corpo))));
  const std::string minusculo = minusculasAscii(texto);
  const IndiceDeLinhas linhas(texto);

  if (minusculo.find("</ofx>") == std::string::npos)
    throw ErroExtrato(MotivoExtrato::ofx_incompleto,
                      linhas.linha(texto.find_last_not_of(" \t\r\n")));

  struct Bloco {
    std::size_t inicio;
    std::size_t fim;
  };
  std::vector<Bloco> blocos;
  for (std::size_t pos = minusculo.find("<stmttrn>"); pos != std::string::npos;
       pos = minusculo.find("<stmttrn>", pos + 1)) {
    const auto fim = minusculo.find("</stmttrn>", pos);
    const auto proximo = minusculo.find("<stmttrn>", pos + 1);
    if (fim == std::string::npos || (proximo != std::string::npos && proximo < fim))
      throw ErroExtrato(MotivoExtrato::ofx_invalido, linhas.linha(pos));
    blocos.push_back({pos, fim});
  }
  if (blocos.empty()) throw ErroExtrato(MotivoExtrato::sem_lancamentos);

  ExtratoLido extrato;
  extrato.formato = Formato::ofx;
  std::vector<std::pair<std::string, std::int64_t>> dataEValor;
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
    dataEValor.emplace_back(*data, *valor);
  }

  const Coleta coleta = rodarLibofx(texto);
  if (coleta.transacoes.size() != blocos.size()) {
    const std::size_t falhou = std::min(coleta.transacoes.size(), blocos.size() - 1);
    throw ErroExtrato(MotivoExtrato::ofx_invalido, linhas.linha(blocos[falhou].inicio));
  }
  extrato.contaExtrato = "ofx:" + limparDescricao(coleta.conta);
  extrato.cartao = coleta.cartao || minusculo.find("<ccstmtrs>") != std::string::npos;
  for (std::size_t i = 0; i < blocos.size(); ++i) {
    const int linha = linhas.linha(blocos[i].inicio);
    if (dataEValor[i].second == 0) {
      extrato.linhasIgnoradas.push_back(linha);
      continue;
    }
    TransacaoLida t;
    t.linha = linha;
    t.data = dataEValor[i].first;
    t.valor = dataEValor[i].second;
    t.descricao = descricaoDe(coleta.transacoes[i]);
    t.idTransacao = limparDescricao(coleta.transacoes[i].fitid);
    extrato.transacoes.push_back(std::move(t));
  }
  if (extrato.transacoes.empty()) throw ErroExtrato(MotivoExtrato::sem_lancamentos);
  Leitura r;
  r.extrato = std::move(extrato);
  return r;
}

}  // namespace lareo::importacao::interno
