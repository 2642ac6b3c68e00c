// The record form's view-model: checks, outcomes and toast timing, with an
// injected clock and a real temporary database.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

#include "apoio_ui/janela_teste.h"
#include "comum/assincrono.h"
#include "comum/datas_ui.h"
#include "registrar/registrar_vm.h"
#include "comum/relogio.h"
#include "store/categorias.h"
#include "store/lancamentos.h"

namespace lareo::teste {
namespace {

// The clock reads hoje_ on every call, so a test moves "today" by assigning hoje_.
class RegistrarTeste : public AmbienteUi {
 protected:
  void SetUp() override {
    AmbienteUi::SetUp();
    ui::definirRelogio([this] { return hoje_; });
  }
  void abrir(ui::RegistrarVM& vm, const char* tipo = "saiu") {
    // The type is set before opening because the categories are loaded for that type.
    vm.definirTipo(tipo);
    vm.abrir();
    ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.aberto(); }));
  }
  static void salvarEEsperar(ui::RegistrarVM& vm) {
    vm.salvar();
    // A failed check never starts saving, so there is nothing to wait for.
    if (!vm.salvando()) return;  // stopped at a check
    // A stored entry keeps the form "saving" until it closes; a failure ends it.
    ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.salvando() || vm.mensagem() == "Salvo!"; }));
  }
  static QVariant primeiraCategoria(ui::RegistrarVM& vm) {
    // Requires the categories loaded at open to be non-empty.
    return vm.categorias().front().toMap()["id"];
  }
  std::string hoje_ = "2026-03-01";
};

TEST_F(RegistrarTeste, AbreComAsCategoriasDoTipoEAPrimeiraConta) {
  ui::RegistrarVM vm;
  abrir(vm, "entrou");
  const auto esperadas = store::listarCategorias(std::string("entrou"));
  ASSERT_EQ(vm.categorias().size(), static_cast<qsizetype>(esperadas.size()));
  EXPECT_EQ(vm.categorias().front().toMap()["nome"].toString().toStdString(), esperadas.front().nome);
  EXPECT_EQ(vm.conta(), store::listarContasAtivas().front().id);
  // -1 means no category has been chosen yet.
  EXPECT_EQ(vm.categoriaId().toLongLong(), -1);
  EXPECT_EQ(vm.titulo(), "Entrou dinheiro");
}

TEST_F(RegistrarTeste, ValoresRecusadosEAceitos) {
  // Blank, zero, negative and non-numeric text is refused. "R$" is accepted, a dot before three
  // digits is a thousands separator ("1.250,00" is 125000), and "12.50" reads as 12,50, that is
  // 1250.
  const std::pair<const char*, std::int64_t> casos[] = {
      {"", 0}, {"   ", 0}, {"0", 0}, {"-5", 0}, {"abc", 0}, {"0,00", 0},
      {"12,5", 1250}, {"R$ 12,50", 1250}, {"1.250,00", 125000}, {"12.50", 1250},
  };
  for (const auto& [texto, centavos] : casos) {
    SCOPED_TRACE(texto);
    ui::RegistrarVM vm;
    abrir(vm);
    vm.definirValorTexto(texto);
    vm.escolherCategoria(primeiraCategoria(vm));
    salvarEEsperar(vm);
    if (centavos == 0) {
      EXPECT_EQ(vm.erroValor(), "Digite um valor, por exemplo 12,50.");
      EXPECT_EQ(vm.mensagem(), "");
    } else {
      EXPECT_EQ(vm.erroValor(), "");
      EXPECT_EQ(vm.mensagem(), "Salvo!");
      // Each accepted case adds an entry, so the newest one is the one just saved.
      EXPECT_EQ(store::listarUltimosLancamentos(1).front().valor_centavos.valor(), centavos);
    }
  }
}

TEST_F(RegistrarTeste, ValorVazioNaoChecaACategoriaNoMesmoPasso) {
  ui::RegistrarVM vm;
  abrir(vm);
  vm.salvar();
  // The amount check stops the save before the category is looked at.
  EXPECT_EQ(vm.erroValor(), "Digite um valor, por exemplo 12,50.");
  EXPECT_EQ(vm.erroCategoria(), "");
  EXPECT_FALSE(vm.salvando());
}

TEST_F(RegistrarTeste, SemCategoriaOErroDependeDoTipo) {
  for (const auto& [tipo, erro] : {std::pair{"saiu", "Escolha com o quê foi o gasto."},
                                   std::pair{"entrou", "Escolha de onde veio o dinheiro."}}) {
    ui::RegistrarVM vm;
    abrir(vm, tipo);
    vm.definirValorTexto("12,50");
    vm.salvar();
    EXPECT_EQ(vm.erroCategoria(), QString::fromUtf8(erro)) << tipo;
    EXPECT_FALSE(vm.salvando());
  }
  EXPECT_TRUE(store::listarUltimosLancamentos(1).empty());
}

TEST_F(RegistrarTeste, SairDoCampoChecaEDigitarLimpa) {
  ui::RegistrarVM vm;
  // Works without opening the form. Leaving an empty amount shows the error.
  vm.sairDoValor();
  EXPECT_EQ(vm.erroValor(), "Digite um valor, por exemplo 12,50.");
  vm.definirValorTexto("1");
  EXPECT_EQ(vm.erroValor(), "");
  vm.definirValorTexto("0");
  vm.sairDoValor();
  EXPECT_NE(vm.erroValor(), "");
  // A valid amount on leaving does not clear an error shown before it: only typing does.
  vm.salvar();
  // Typing clears the error left by salvar(), and then leaving with "5" finds nothing wrong.
  vm.definirValorTexto("5");
  vm.sairDoValor();
  EXPECT_EQ(vm.erroValor(), "");
}

TEST_F(RegistrarTeste, OntemNoPrimeiroDeMarcoGravaVinteEOitoDeFevereiro) {
  ui::RegistrarVM vm;
  abrir(vm);
  vm.definirValorTexto("12,50");
  vm.escolherCategoria(primeiraCategoria(vm));
  vm.definirEscolhaData("ontem");
  vm.definirNota("  pão e leite  ");
  salvarEEsperar(vm);
  const auto l = store::listarUltimosLancamentos(1).front();
  // 2026 is not a leap year, so the day before 2026-03-01 is 2026-02-28. The note is trimmed at
  // both ends.
  EXPECT_EQ(l.data, "2026-02-28");
  EXPECT_EQ(l.nota, "pão e leite");
  EXPECT_EQ(l.tipo, "saiu");
}

TEST_F(RegistrarTeste, DatasEscolhidas) {
  const std::tuple<const char*, const char*, const char*> casos[] = {
      {"2026-03-01", "hoje", "2026-03-01"},
      {"2026-03-01", "ontem", "2026-02-28"},
      {"2028-03-01", "ontem", "2028-02-29"},
      {"2026-01-01", "ontem", "2025-12-31"},
  };
  for (const auto& [dia, escolha, esperado] : casos) {
    hoje_ = dia;
    EXPECT_EQ(ui::resolverDataEscolhida(escolha, ""), esperado) << dia << " " << escolha;
  }
  EXPECT_EQ(ui::resolverDataEscolhida("outro", "2025-12-25"), "2025-12-25");
  // "outro" needs a real date: an empty one, or April 31, throws ErroRegra.
  EXPECT_THROW(ui::resolverDataEscolhida("outro", ""), ErroRegra);
  EXPECT_THROW(ui::resolverDataEscolhida("outro", "2026-04-31"), ErroRegra);
  // Single-digit day and month are accepted and zero-padded. An impossible date gives an empty
  // string.
  EXPECT_EQ(ui::DatasUi::paraISO("5/3/2026"), "2026-03-05");
  EXPECT_EQ(ui::DatasUi::paraISO("31/04/2026"), "");
  EXPECT_EQ(ui::DatasUi::paraPessoas("2026-03-05"), "05/03/2026");
}

TEST_F(RegistrarTeste, NotaSoDeEspacosFicaSemNota) {
  ui::RegistrarVM vm;
  abrir(vm, "entrou");
  vm.definirValorTexto("100");
  vm.escolherCategoria(primeiraCategoria(vm));
  vm.definirNota("    ");
  salvarEEsperar(vm);
  const auto l = store::listarUltimosLancamentos(1).front();
  EXPECT_EQ(l.nota, "");
  EXPECT_EQ(l.tipo, "entrou");
}

TEST_F(RegistrarTeste, NotaComContadorAPartirDeSessentaELimiteDeOitenta) {
  ui::RegistrarVM vm;
  vm.definirNota(QString(59, 'a'));
  // The counter stays hidden below 60 characters. From 60 it shows "n/80", and longer text is cut
  // to 80.
  EXPECT_EQ(vm.contador(), "");
  vm.definirNota(QString(60, 'a'));
  EXPECT_EQ(vm.contador(), "60/80");
  vm.definirNota(QString(81, 'a'));
  EXPECT_EQ(vm.nota().size(), 80);
  EXPECT_EQ(vm.contador(), "80/80");
  // A character outside the BMP counts as two and is never cut in half.
  const QString par = QString::fromUtf8("\xF0\x9F\x98\x80");
  // 79 letters plus a pair make 81 UTF-16 units. Cutting at 80 would split the pair, so the whole
  // pair goes and 79 remain. With 78 letters the pair fits exactly in 80.
  EXPECT_EQ(ui::limitarNota(QString(79, 'a') + par).size(), 79);
  EXPECT_EQ(ui::limitarNota(QString(78, 'a') + par).size(), 80);
}

TEST_F(RegistrarTeste, SucessoMostraSalvoEVoltaDepoisDe1500ms) {
  ui::RegistrarVM vm;
  abrir(vm);
  QSignalSpy voltou(&vm, &ui::RegistrarVM::voltar);
  vm.definirValorTexto("12,50");
  vm.escolherCategoria(primeiraCategoria(vm));
  vm.salvar();
  // The first click has started saving, so the second one must not store another entry.
  EXPECT_TRUE(vm.salvando());
  vm.salvar();  // a double click
  ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm.mensagem().isEmpty(); }));
  EXPECT_EQ(vm.mensagem(), "Salvo!");
  // The button stays off until the form has closed: clicks during the 1,500 ms store nothing.
  EXPECT_TRUE(vm.salvando());
  vm.salvar();
  // Waits for background work so that any extra save would already show in the count.
  ui::esperarTrabalhos();
  EXPECT_EQ(store::listarUltimosLancamentos(10).size(), 1u);
  auto* retorno = vm.findChild<QTimer*>("retorno");
  auto* toast = vm.findChild<QTimer*>("toast");
  ASSERT_NE(retorno, nullptr);
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(retorno->isActive());
  EXPECT_EQ(retorno->interval(), 1500);
  EXPECT_EQ(toast->interval(), 3000);
  EXPECT_EQ(voltou.count(), 0);
  retorno->start(0);  // the 1,500 ms elapse
  ASSERT_TRUE(voltou.wait(5000));
  EXPECT_EQ(vm.mensagem(), "");
}

TEST_F(RegistrarTeste, OutroDiaSemDataMostraErroDeSalvarEMantemOFormulario) {
  ui::RegistrarVM vm;
  abrir(vm);
  QSignalSpy voltou(&vm, &ui::RegistrarVM::voltar);
  vm.definirValorTexto("12,50");
  vm.escolherCategoria(primeiraCategoria(vm));
  vm.definirEscolhaData("outro");
  // With "outro" and no date, resolving the date throws (see DatasEscolhidas). That surfaces as
  // the generic save failure while the form keeps its values.
  salvarEEsperar(vm);
  EXPECT_EQ(vm.mensagem(), "Não consegui salvar. Tente de novo.");
  EXPECT_EQ(vm.valorTexto(), "12,50");
  EXPECT_EQ(vm.escolhaData(), "outro");
  auto* retorno = vm.findChild<QTimer*>("retorno");
  auto* toast = vm.findChild<QTimer*>("toast");
  // On failure only the toast timer runs, so the form never returns.
  EXPECT_FALSE(retorno->isActive());
  EXPECT_TRUE(toast->isActive());
  toast->start(0);  // the 3,000 ms elapse
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm.mensagem().isEmpty(); }));
  EXPECT_EQ(voltou.count(), 0);
  EXPECT_TRUE(store::listarUltimosLancamentos(1).empty());
}

TEST_F(RegistrarTeste, CategoriasIlegiveisNaoOferecemNenhumaESalvarParaNoErro) {
  // Both lookups throw database errors. Opening survives this with no categories and no account,
  // and saving then stops at the category check.
  auto ops = ui::operacoesRegistrarReais();
  ops.listarCategorias = [](const std::string&) -> std::vector<ui::OpcaoCategoria> {
    throw host::ErroBanco("no such table");
  };
  ops.primeiraContaAtiva = []() -> std::optional<std::int64_t> { throw host::ErroBanco("x"); };
  ui::RegistrarVM vm(ops);
  abrir(vm);
  EXPECT_TRUE(vm.categorias().isEmpty());
  EXPECT_FALSE(vm.conta().has_value());
  vm.definirValorTexto("3");
  vm.salvar();
  EXPECT_EQ(vm.erroCategoria(), "Escolha com o quê foi o gasto.");
}

}  // namespace
}  // namespace lareo::teste
