#include "troca/exportacao/planilha_xlsx.h"

#include <dlfcn.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <system_error>
#include <tuple>

#include "core/datas.h"

namespace lareo::exportacao {
namespace {

// libxlsxwriter is opened on the first export, not at every start: only
// this screen needs it, and it brings its zip and crypto libraries along.
struct Xlsx {
  decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
  decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
  decltype(&::workbook_add_format) workbook_add_format = nullptr;
  decltype(&::workbook_close) workbook_close = nullptr;
  decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
  decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
  decltype(&::worksheet_write_datetime) worksheet_write_datetime = nullptr;
  decltype(&::worksheet_autofilter) worksheet_autofilter = nullptr;
  decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
  decltype(&::worksheet_freeze_panes) worksheet_freeze_panes = nullptr;
  decltype(&::format_set_num_format) format_set_num_format = nullptr;
  decltype(&::format_set_bold) format_set_bold = nullptr;
  decltype(&::format_set_bottom) format_set_bottom = nullptr;
  decltype(&::lxw_strerror) lxw_strerror = nullptr;
};

template <typename T>
bool achar(void* biblioteca, const char* nome, T& destino) {
  destino = reinterpret_cast<T>(::dlsym(biblioteca, nome));
  return destino != nullptr;
}

// Opened once and never closed; throws when the library is missing.
const Xlsx& xlsx() {
  static const Xlsx* const aberta = []() -> const Xlsx* {
    void* biblioteca = ::dlopen(LAREO_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca) return nullptr;
    static Xlsx x;
    bool ok = true;
    ok = achar(biblioteca, "workbook_new_opt", x.workbook_new_opt) && ok;
    ok = achar(biblioteca, "workbook_add_worksheet", x.workbook_add_worksheet) && ok;
    ok = achar(biblioteca, "workbook_add_format", x.workbook_add_format) && ok;
    ok = achar(biblioteca, "workbook_close", x.workbook_close) && ok;
    ok = achar(biblioteca, "worksheet_write_string", x.worksheet_write_string) && ok;
    ok = achar(biblioteca, "worksheet_write_number", x.worksheet_write_number) && ok;
    ok = achar(biblioteca, "worksheet_write_datetime", x.worksheet_write_datetime) && ok;
    ok = achar(biblioteca, "worksheet_autofilter", x.worksheet_autofilter) && ok;
    ok = achar(biblioteca, "worksheet_set_column", x.worksheet_set_column) && ok;
    ok = achar(biblioteca, "worksheet_freeze_panes", x.worksheet_freeze_panes) && ok;
    ok = achar(biblioteca, "format_set_num_format", x.format_set_num_format) && ok;
    ok = achar(biblioteca, "format_set_bold", x.format_set_bold) && ok;
    ok = achar(biblioteca, "format_set_bottom", x.format_set_bottom) && ok;
    ok = achar(biblioteca, "lxw_strerror", x.lxw_strerror) && ok;
    return ok ? &x : nullptr;
  }();
  if (!aberta) throw std::runtime_error("planilha: a biblioteca " LAREO_XLSXWRITER_SONAME " não abriu");
  return *aberta;
}

// Number formats in the codes the file format defines (the spreadsheet shows
// them with the reader's own separators). The currency carries Brazil's
// locale (0x416), so it reads as R$ and is taken as currency, not as text.
constexpr const char* kFormatoData = "dd/mm/yyyy";
constexpr const char* kFormatoMes = "mm/yyyy";
constexpr const char* kFormatoReais = "[$R$-416] #,##0.00;[Red]-[$R$-416] #,##0.00";
// Text cells also carry the text format, so a cell edited later stays text.
constexpr const char* kFormatoTexto = "@";
// The most characters a cell holds.
constexpr std::size_t kMaxCaracteresCelula = 32767;

enum Coluna : lxw_col_t { cData, cTipo, cValor, cCategoria, cNota, cConta };
enum ColunaTotal : lxw_col_t { tMes, tTipo, tCategoria, tValor };

void verificar(lxw_error erro, const char* onde) {
  if (erro != LXW_NO_ERROR)
    throw std::runtime_error(std::string("planilha: ") + onde + ": " + xlsx().lxw_strerror(erro));
}

// What a cell holds of a text: control characters other than tab and line
// breaks left out (the file format can only carry them escaped, and readers
// differ on undoing that), and at most the characters a cell takes, cut
// between characters.
std::string paraCelula(const std::string& texto) {
  std::string saida;
  saida.reserve(texto.size());
  std::size_t caracteres = 0;
  for (const char c : texto) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
    if ((u & 0xC0) != 0x80 && ++caracteres > kMaxCaracteresCelula) break;
    saida += c;
  }
  return saida;
}

// "AAAA-MM-DD" as a date a spreadsheet can hold (from 1900 on); nothing otherwise.
std::optional<lxw_datetime> dataDaCelula(const std::string& data) {
  int a = 0, m = 0, d = 0;
  char resto = 0;
  if (data.size() != 10 || std::sscanf(data.c_str(), "%4d-%2d-%2d%c", &a, &m, &d, &resto) != 3)
    return std::nullopt;
  try {
    validarData(data);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (a < 1900) return std::nullopt;
  return lxw_datetime{a, m, d, 0, 0, 0.0};
}

double reais(std::int64_t centavos) {
  return static_cast<double>(centavos) / 100.0;
}

}  // namespace

struct PlanilhaXlsx::Estado {
  std::string arquivo;
  lxw_workbook* livro = nullptr;
  lxw_worksheet* registros = nullptr;
  lxw_worksheet* totais = nullptr;
  lxw_format* cabecalho = nullptr;
  lxw_format* data = nullptr;
  lxw_format* mes = nullptr;
  lxw_format* reais = nullptr;
  lxw_format* texto = nullptr;
  lxw_row_t linha = 0;
  // (month, kind, category) -> signed sum in centavos.
  std::map<std::tuple<std::string, std::string, std::string>, std::int64_t> somas;

  void textoEm(lxw_worksheet* aba, lxw_row_t l, lxw_col_t c, const std::string& t) {
    verificar(xlsx().worksheet_write_string(aba, l, c, paraCelula(t).c_str(), texto), "texto");
  }
  void cabecalhoEm(lxw_worksheet* aba, const std::vector<std::pair<const char*, double>>& colunas) {
    for (std::size_t c = 0; c < colunas.size(); ++c) {
      const auto col = static_cast<lxw_col_t>(c);
      verificar(xlsx().worksheet_write_string(aba, 0, col, colunas[c].first, cabecalho), "cabeçalho");
      verificar(xlsx().worksheet_set_column(aba, col, col, colunas[c].second, nullptr), "largura");
    }
    // The header stays in view while scrolling, and offers the filters.
    xlsx().worksheet_freeze_panes(aba, 1, 0);
  }
};

PlanilhaXlsx::PlanilhaXlsx() : e_(std::make_unique<Estado>()) {
  // A name of our own in the system's temporary folder, readable by this
  // user only: the household's money passes through it.
  std::string modelo = (std::filesystem::temp_directory_path() / "lareo-planilha-XXXXXX").string();
  const int fd = ::mkstemp(modelo.data());
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "planilha temporária");
  ::close(fd);
  e_->arquivo = modelo;

  lxw_workbook_options opcoes{};
  opcoes.constant_memory = LXW_TRUE;  // each row leaves memory when the next starts
  e_->livro = xlsx().workbook_new_opt(e_->arquivo.c_str(), &opcoes);
  if (!e_->livro) {
    std::filesystem::remove(e_->arquivo);
    throw std::runtime_error("planilha: não deu para começar o arquivo");
  }
  auto* livro = e_->livro;
  e_->cabecalho = xlsx().workbook_add_format(livro);
  xlsx().format_set_bold(e_->cabecalho);
  xlsx().format_set_bottom(e_->cabecalho, LXW_BORDER_THIN);
  e_->data = xlsx().workbook_add_format(livro);
  xlsx().format_set_num_format(e_->data, kFormatoData);
  e_->mes = xlsx().workbook_add_format(livro);
  xlsx().format_set_num_format(e_->mes, kFormatoMes);
  e_->reais = xlsx().workbook_add_format(livro);
  xlsx().format_set_num_format(e_->reais, kFormatoReais);
  e_->texto = xlsx().workbook_add_format(livro);
  xlsx().format_set_num_format(e_->texto, kFormatoTexto);

  e_->registros = xlsx().workbook_add_worksheet(livro, kAbaRegistros);
  e_->totais = xlsx().workbook_add_worksheet(livro, kAbaTotais);
  if (!e_->registros || !e_->totais) throw std::runtime_error("planilha: abas");
  e_->cabecalhoEm(e_->registros, {{"Data", 12},
                                  {"Tipo", 9},
                                  {"Valor", 16},
                                  {"Categoria", 22},
                                  {"Anotação", 44},
                                  {"Conta", 26}});
}

PlanilhaXlsx::~PlanilhaXlsx() {
  if (e_->livro) {
    // Closing is what frees the workbook; a file nobody asked for goes below.
    xlsx().workbook_close(e_->livro);
  }
  std::error_code ignorado;
  std::filesystem::remove(e_->arquivo, ignorado);
}

void PlanilhaXlsx::adicionar(const LinhaPlanilha& l) {
  auto* aba = e_->registros;
  const lxw_row_t r = ++e_->linha;
  if (r >= LXW_ROW_MAX) throw std::runtime_error("planilha: registros demais para uma aba");
  if (const auto d = dataDaCelula(l.data)) {
    lxw_datetime quando = *d;
    verificar(xlsx().worksheet_write_datetime(aba, r, cData, &quando, e_->data), "data");
  } else {
    e_->textoEm(aba, r, cData, l.data);
  }
  const bool entrou = l.tipo == "entrou";
  e_->textoEm(aba, r, cTipo, entrou ? "Entrou" : "Saiu");
  const std::int64_t assinado = centavosComSinal(l);
  verificar(xlsx().worksheet_write_number(aba, r, cValor, reais(assinado), e_->reais), "valor");
  e_->textoEm(aba, r, cCategoria, l.categoria);
  e_->textoEm(aba, r, cNota, l.nota);
  e_->textoEm(aba, r, cConta, l.conta);
  e_->somas[{l.data.substr(0, 7), entrou ? "Entrou" : "Saiu", l.categoria}] += assinado;
}

std::string PlanilhaXlsx::concluir() {
  verificar(xlsx().worksheet_autofilter(e_->registros, 0, cData, e_->linha, cConta), "filtro");
  auto* aba = e_->totais;
  e_->cabecalhoEm(aba, {{"Mês", 10}, {"Tipo", 9}, {"Categoria", 22}, {"Valor", 16}});
  // Month by month; in each, money in first, then the largest sums.
  std::vector<std::pair<std::tuple<std::string, std::string, std::string>, std::int64_t>> itens(
      e_->somas.begin(), e_->somas.end());
  std::stable_sort(itens.begin(), itens.end(), [](const auto& a, const auto& b) {
    const auto& [mesA, tipoA, catA] = a.first;
    const auto& [mesB, tipoB, catB] = b.first;
    if (mesA != mesB) return mesA < mesB;
    if (tipoA != tipoB) return tipoA < tipoB;  // "Entrou" < "Saiu"
    return std::llabs(a.second) > std::llabs(b.second);
  });
  lxw_row_t r = 0;
  for (const auto& [chave, soma] : itens) {
    const auto& [mes, tipo, categoria] = chave;
    ++r;
    if (const auto d = dataDaCelula(mes + "-01")) {
      lxw_datetime quando = *d;
      verificar(xlsx().worksheet_write_datetime(aba, r, tMes, &quando, e_->mes), "mês");
    } else {
      e_->textoEm(aba, r, tMes, mes);
    }
    e_->textoEm(aba, r, tTipo, tipo);
    e_->textoEm(aba, r, tCategoria, categoria);
    verificar(xlsx().worksheet_write_number(aba, r, tValor, reais(soma), e_->reais), "total");
  }
  if (r > 0) verificar(xlsx().worksheet_autofilter(aba, 0, tMes, r, tValor), "filtro");

  lxw_workbook* livro = e_->livro;
  e_->livro = nullptr;
  verificar(xlsx().workbook_close(livro), "gravar");
  std::ifstream entrada(e_->arquivo, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
  if (!entrada.good() && !entrada.eof())
    throw std::runtime_error("planilha: não deu para ler o arquivo");
  return bytes;
}

std::string montarPlanilhaXlsx(const std::vector<LinhaPlanilha>& linhas) {
  PlanilhaXlsx planilha;
  for (const auto& l : linhas) planilha.adicionar(l);
  return planilha.concluir();
}

std::string planilhaXlsxDosRegistros(const std::optional<FiltroBusca>& filtro) {
  PlanilhaXlsx planilha;
  percorrerRegistros(filtro, [&](const LinhaPlanilha& l) { planilha.adicionar(l); });
  return planilha.concluir();
}

}  // namespace lareo::exportacao
