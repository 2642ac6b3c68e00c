// The statement import screen: its view-model against a real temporary
// database and the corpus files, and the screen offscreen from the records
// screen's button, by mouse and keyboard, wide and narrow.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QtQml/qqml.h>

#include "apoio_ui/janela_teste.h"
#include "casca/casca.h"
#include "host/banco.h"
#include "importar/importar_vm.h"
#include "bills/compromissos.h"
#include "bills/contas_fixas.h"
#include "comum/assincrono.h"
#include "core/dinheiro.h"
#include "store/conexao.h"

#include <QTest>
#include <atomic>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

namespace lareo::ui {
namespace {

// Builds a corpus path by joining the PASTA_EXTRATOS prefix and the file name with a slash; it
// does not check that the file exists.
std::string extrato(const std::string& nome) {
  return std::string(PASTA_EXTRATOS) + "/" + nome;
}

// Test dialog: every abrir and salvar call returns the same prepared `resposta`, and an empty
// optional plays the part of a cancelled dialog. Only abrir calls are counted in `pedidos`, so the
// screen tests can check that exactly one open dialog was shown.
class DialogoDeTeste : public host::Dialogos {
 public:
  std::optional<std::string> resposta;
  int pedidos = 0;
  std::optional<std::string> abrir(const host::OpcoesDialogo&) override {
    ++pedidos;
    return resposta;
  }
  std::optional<std::string> salvar(const host::OpcoesDialogo&) override { return resposta; }
};

class Importar : public teste::AmbienteUi {
 protected:
  // The base setup runs first so that `host_` exists. The dialog is swapped in before any
  // ImportarVM or window is built, so that every file choice in these tests reaches `dialogo_`.
  void SetUp() override {
    AmbienteUi::SetUp();
    dialogo_ = std::make_shared<DialogoDeTeste>();
    host_->dialogos = dialogo_;
  }
  // Counts the rows of the lancamentos table. COUNT(*) always yields one row, so front() has a row
  // to read, and the optional from comoInteiro is dereferenced directly.
  static std::int64_t lancamentos() {
    return *host::comoInteiro(host::campo(
        store::obterBanco()->selecionar("SELECT COUNT(*) AS n FROM lancamentos").front(), "n"));
  }
  // The spy is attached before `acao` runs, so a `concluido` emitted later from the event loop is
  // caught. If no emission arrives within 10 s, the test fails through ASSERT_TRUE.
  static void esperar(ImportarVM& vm, const std::function<void()>& acao) {
    QSignalSpy spy(&vm, &ImportarVM::concluido);
    acao();
    ASSERT_TRUE(spy.wait(10000));
  }
  // Reads one role of one preview row straight from the model, just as a view would.
  static QVariant papel(ImportarVM& vm, int linha, ModeloPrevia::Papel p) {
    return vm.linhas()->data(vm.linhas()->index(linha), p);
  }
  std::shared_ptr<DialogoDeTeste> dialogo_;
};

// Full cycle: choose banco_1252.ofx, check the preview, change it, import, then undo. The database
// count is checked after each step.
TEST_F(Importar, EscolherConferirImportarEDesfazer) {
  dialogo_->resposta = extrato("banco_1252.ofx");
  ImportarVM vm;
  esperar(vm, [&] { vm.escolherArquivo(); });
  ASSERT_EQ(vm.fase(), "previa") << vm.erro().toStdString();
  EXPECT_EQ(vm.nomeArquivo(), "banco_1252.ofx");
  ASSERT_EQ(vm.linhas()->rowCount(), 3);
  EXPECT_EQ(papel(vm, 0, ModeloPrevia::Data).toString(), "02/03/2026");
  EXPECT_EQ(papel(vm, 0, ModeloPrevia::Valor).toString(), QString::fromUtf8("Saiu R$\u00a045,90"));
  EXPECT_EQ(vm.textoImportar(), QString::fromUtf8("Importar 3 lançamentos"));
  EXPECT_EQ(vm.textoIgnoradas(),
            QString::fromUtf8("1 linha de saldo, total ou sem valor ficou de fora."));
  EXPECT_EQ(vm.categoriasSaiu().first(), "Sem tipo");

  // Unticking row 1 drops the import count from 3 to 2. The totals then cover only the two rows
  // that are still ticked.
  vm.alternarMarcada(1);
  EXPECT_EQ(vm.textoImportar(), QString::fromUtf8("Importar 2 lançamentos"));
  EXPECT_EQ(vm.textoTotais(),
            QString::fromUtf8("Entram R$\u00a00,00 · Saem R$\u00a01.280,46"));
  vm.definirCategoria(0, 1);  // the first money-out category, Mercado
  EXPECT_EQ(papel(vm, 0, ModeloPrevia::IndiceCategoria).toInt(), 1);

  // Only the two ticked rows are stored. After that the undo becomes available.
  esperar(vm, [&] { vm.importar(); });
  EXPECT_EQ(vm.fase(), "importado");
  EXPECT_EQ(vm.resultado(), QString::fromUtf8("2 lançamentos importados."));
  EXPECT_EQ(lancamentos(), 2);
  EXPECT_TRUE(vm.podeDesfazer());

  // Undo removes exactly what the import stored, so the table is back to zero rows.
  esperar(vm, [&] { vm.desfazer(); });
  EXPECT_EQ(vm.resultado(), QString::fromUtf8("Importação desfeita."));
  EXPECT_FALSE(vm.podeDesfazer());
  EXPECT_EQ(lancamentos(), 0);
}

// Each broken file gets a fresh VM and must stay in "escolher" with its own message. After all
// five cases, nothing at all may have been written.
TEST_F(Importar, ArquivoRuimMostraALinhaEOMotivoENadaGrava) {
  struct {
    const char* arquivo;
    const char* texto;
  } casos[] = {
      {"valor_ruim.csv", "Linha 3: não entendi o valor “cento e dez”."},
      {"truncado.ofx",
       "O extrato está incompleto: ele acaba na linha 19. Baixe o arquivo de novo."},
      {"colunas_misturadas.csv", "A linha 3 tem um número de colunas diferente das outras."},
      {"vazio.csv", "Este arquivo está vazio."},
      {"nao_e_extrato.txt", "Este arquivo não é um extrato OFX nem CSV."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.arquivo);
    dialogo_->resposta = extrato(c.arquivo);
    ImportarVM vm;
    esperar(vm, [&] { vm.escolherArquivo(); });
    EXPECT_EQ(vm.fase(), "escolher");
    EXPECT_EQ(vm.erro(), QString::fromUtf8(c.texto));
  }
  EXPECT_EQ(lancamentos(), 0);
}

// An empty dialog answer means the person cancelled. The VM stays in "escolher" and shows no
// error.
TEST_F(Importar, CancelarODialogoNaoMudaNada) {
  dialogo_->resposta.reset();
  ImportarVM vm;
  esperar(vm, [&] { vm.escolherArquivo(); });
  EXPECT_EQ(vm.fase(), "escolher");
  EXPECT_TRUE(vm.erro().isEmpty());
}

// A CSV whose headers are not recognised goes to the "mapear" step. This step lists the four
// header names and gives two example rows.
TEST_F(Importar, ColunasDesconhecidasPassamPeloMapeamento) {
  dialogo_->resposta = extrato("colunas_desconhecidas.csv");
  ImportarVM vm;
  esperar(vm, [&] { vm.escolherArquivo(); });
  ASSERT_EQ(vm.fase(), "mapear");
  EXPECT_EQ(vm.colunas(), (QStringList{"Quando", QString::fromUtf8("O quê"), "Quanto", "Acumulado"}));
  EXPECT_EQ(vm.exemplos().size(), 2);

  // The same column twice is refused and the step stays.
  esperar(vm, [&] { vm.aplicarMapeamento(0, 0, 2, false, -1, -1); });
  // The first two column indices given are both 0, so the mapping is refused and the phase stays
  // "mapear".
  EXPECT_EQ(vm.fase(), "mapear");
  EXPECT_EQ(vm.erro(), QString::fromUtf8("Escolha uma coluna diferente para cada item."));

  // Distinct indices 0, 1 and 2 are accepted and lead to a two-row preview. The fourth column,
  // Acumulado, is not among them.
  esperar(vm, [&] { vm.aplicarMapeamento(0, 1, 2, false, -1, -1); });
  ASSERT_EQ(vm.fase(), "previa");
  EXPECT_EQ(vm.linhas()->rowCount(), 2);
  EXPECT_TRUE(vm.erro().isEmpty());
}

// For cartao.csv the VM asks about signs and starts with them inverted, so row 0 is not money in.
// Turning inversion off flips row 0 to money in, and the file is not read again.
TEST_F(Importar, FaturaDeCartaoComSinaisInvertidos) {
  dialogo_->resposta = extrato("cartao.csv");
  ImportarVM vm;
  esperar(vm, [&] { vm.escolherArquivo(); });
  ASSERT_EQ(vm.fase(), "previa");
  EXPECT_TRUE(vm.perguntarSinais());
  EXPECT_TRUE(vm.sinaisInvertidos());
  EXPECT_FALSE(papel(vm, 0, ModeloPrevia::Entrou).toBool());
  vm.definirSinaisInvertidos(false);
  EXPECT_FALSE(vm.sinaisInvertidos());
  EXPECT_TRUE(papel(vm, 0, ModeloPrevia::Entrou).toBool());
}

// The reading thread spins until the VM's cancel flag is set, then throws `cancelado`. cancelar()
// must reset the screen at once, while that thread is still running.
TEST_F(Importar, CancelarALeituraVoltaNaHoraEDescartaAResposta) {
  // A reading that only ends when it is cancelled.
  auto operacoes = operacoesImportarReais();
  operacoes.escolherArquivo = [] { return std::optional<std::string>("preso.ofx"); };
  std::atomic<bool> viuCancelar{false};
  operacoes.preparar = [&](const std::string&, const std::optional<importacao::MapeamentoCsv>&,
                           const importacao::OpcoesLeitura& opcoes) -> importacao::Preparo {
    while (!opcoes.cancelar->load()) std::this_thread::yield();
    viuCancelar = true;
    throw importacao::ErroExtrato(importacao::MotivoExtrato::cancelado);
  };
  ImportarVM vm(operacoes);
  QSignalSpy fases(&vm, &ImportarVM::faseMudou);
  vm.escolherArquivo();
  // qWaitFor keeps the event loop running until the VM reports "lendo", which means the reading
  // has really started.
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm.fase() == "lendo"; }, 10000));
  vm.cancelar();
  // Checked right after cancelar(), before the worker has seen the flag: the reset happens without
  // waiting for the thread.
  EXPECT_EQ(vm.fase(), "escolher");
  EXPECT_TRUE(vm.erro().isEmpty());
  // Once the worker has thrown, esperarTrabalhos and processEvents deliver any late result. The
  // state must still be "escolher" with no error, so the late `cancelado` answer is dropped.
  ASSERT_TRUE(QTest::qWaitFor([&] { return viuCancelar.load(); }, 10000));
  esperarTrabalhos();
  QCoreApplication::processEvents();
  EXPECT_EQ(vm.fase(), "escolher");
  EXPECT_TRUE(vm.erro().isEmpty());
}

// Files that parse as OFX but are not bank or card statements are refused. The message names what
// the file is.
TEST_F(Importar, RecusasDizemOQueOArquivoE) {
  struct {
    std::string arquivo;
    QString texto;
  } casos[] = {
      {extrato("ofxparse_investment_medium.ofx"),
       QString::fromUtf8("Este arquivo é de investimentos; o Lareo importa extratos de conta e "
                         "de cartão.")},
      {extrato("ofxparse_bank_small.ofx"),
       QString::fromUtf8("Este arquivo OFX não traz extrato de conta nem de cartão; o Lareo "
                         "importa extratos de conta e de cartão.")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.arquivo);
    dialogo_->resposta = c.arquivo;
    ImportarVM vm;
    esperar(vm, [&] { vm.escolherArquivo(); });
    EXPECT_EQ(vm.fase(), "escolher");
    EXPECT_EQ(vm.erro(), c.texto);
  }
}

TEST_F(Importar, TextoDeForaNaMensagemECortado) {
  // A date cell of 5 MB: the message shows its start, on one line.
  const std::string caminho = temp_ / "enorme.csv";
  {
    std::ofstream f(caminho);
    f << "Data;Descrição;Valor\n01/04/2026;Padaria;-1,00\n" << std::string(5 << 20, '9')
      << ";Mercado;-2,00\n";
  }
  dialogo_->resposta = caminho;
  ImportarVM vm;
  esperar(vm, [&] { vm.escolherArquivo(); });
  EXPECT_EQ(vm.fase(), "escolher");
  // The message must stay under 120 characters and end with an ellipsis before the closing quote.
  // So the cell is cut, not copied whole.
  EXPECT_LT(vm.erro().size(), 120);
  EXPECT_TRUE(vm.erro().startsWith(QString::fromUtf8("Linha 3: não entendi"))) << vm.erro().toStdString();
  EXPECT_TRUE(vm.erro().endsWith(QString::fromUtf8("…”."))) << vm.erro().toStdString();
}

// A fixed bill "Luz" of 18000 is created first, so one statement row can be offered as paying it.
TEST_F(Importar, LinhaOferecePagarAContaDoMes) {
  bills::criarContaFixa({"Luz", validarCentavos(std::int64_t{18000}), 10, std::nullopt, "2026-01"});
  dialogo_->resposta = extrato("banco_fatura_luz.ofx");
  ImportarVM vm;
  esperar(vm, [&] { vm.escolherArquivo(); });
  ASSERT_EQ(vm.fase(), "previa");
  // This is a bank statement, so the sign question is not asked. Row 0 is marked as a card-bill
  // payment and starts unticked.
  EXPECT_FALSE(vm.perguntarSinais());
  ASSERT_EQ(vm.linhas()->rowCount(), 4);
  EXPECT_EQ(papel(vm, 0, ModeloPrevia::Marca).toString(), "Pagamento da fatura");
  EXPECT_EQ(papel(vm, 1, ModeloPrevia::Marca).toString(), QString::fromUtf8("Transferência"));
  EXPECT_FALSE(papel(vm, 0, ModeloPrevia::Marcada).toBool());
  EXPECT_EQ(papel(vm, 2, ModeloPrevia::OfertaConta).toString(), "Pagar Luz com esta linha");
  EXPECT_TRUE(papel(vm, 3, ModeloPrevia::OfertaConta).toString().isEmpty());
  // Row 2 is the row with the offer, and row 3 has none. Accepting the offer on row 2 means the
  // import also marks the April bill as paid.
  vm.alternarPagarConta(2);
  EXPECT_TRUE(papel(vm, 2, ModeloPrevia::PagarConta).toBool());
  esperar(vm, [&] { vm.importar(); });
  EXPECT_EQ(vm.fase(), "importado");
  // Only two of the four rows reach the table.
  EXPECT_EQ(lancamentos(), 2);
  EXPECT_TRUE(bills::contasDoMes("2026-04", "2026-04").compromissos.front().pago);
}

// A statement of `quantas` purchases ("Loja <i>"), one a line from line 12;
// `estrago` goes at the end of the memo of transaction `onde`.
std::string ofxCom(int quantas, int onde = -1, const std::string& estrago = {}) {
  std::string s =
      "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\n"
      "CHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n"
      "<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS>"
      "<CURDEF>BRL<BANKACCTFROM><BANKID>0341<ACCTID>777<ACCTTYPE>CHECKING</BANKACCTFROM>"
      "<BANKTRANLIST><DTSTART>20260101<DTEND>20260331\n";
  for (int i = 0; i < quantas; ++i) {
    char data[16];
    // Month is 1 + i / 28 % 3 and day is 1 + i % 28. So i = 30 gives 20260203, and dates cycle
    // through January to March without going past the 28th.
    std::snprintf(data, sizeof data, "2026%02d%02d", 1 + i / 28 % 3, 1 + i % 28);
    // The amount is -(1 + i % 300).25. For example, i = 1249 gives 1249 % 300 = 49, so -50.25. The
    // FITID F<i> is unique for each line.
    s += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>" + std::string(data) + "<TRNAMT>-" +
         std::to_string(1 + i % 300) + ".25<FITID>F" + std::to_string(i) + "<MEMO>Loja " +
         std::to_string(i) + (i == onde ? estrago : "") + "</STMTTRN>\n";
  }
  return s + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

// The real reading, held after its `segurarApos`-th batch of lines until the
// test lets it go on; how it ended is kept.
struct LeituraSegura {
  // File that the file choice returns.
  std::string caminho;
  // Number of the batch after which the reading stops and waits.
  int segurarApos = 1;
  // Set by the test to release the waiting reading thread.
  std::atomic<bool> seguir{false};
  // Reason for failure recorded from the reading thread. It stays empty if the reading succeeded.
  std::optional<importacao::MotivoExtrato> erro;
  // Starts from the real operations and overrides only the file choice and preparar. Parsing,
  // batching and cancelling stay real.
  OperacoesImportar operacoes() {
    auto o = operacoesImportarReais();
    o.escolherArquivo = [this] { return std::optional<std::string>(caminho); };
    o.preparar = [this](const std::string& c, const std::optional<importacao::MapeamentoCsv>& m,
                        const importacao::OpcoesLeitura& opcoes) {
      // The options are copied so that the VM's own callback and cancel flag are kept, and only
      // aoLer is wrapped.
      importacao::OpcoesLeitura segura = opcoes;
      // The batch counter lives in a shared_ptr because the wrapped callback is copied along with
      // the options. Each preparar call gets a fresh count.
      auto lotes = std::make_shared<int>(0);
      segura.aoLer = [this, lotes, repassar = opcoes.aoLer](
                         const std::vector<importacao::TransacaoLida>& lidas) {
        // The batch is passed on to the VM before any waiting, so those rows are already on their
        // way to the screen while the reading waits.
        repassar(lidas);
        if (++*lotes == segurarApos)
          while (!seguir.load()) std::this_thread::yield();
      };
      // The reason is recorded and then rethrown, so the VM still handles the failure as usual.
      try {
        return importacao::prepararImportacao(c, m, segura);
      } catch (const importacao::ErroExtrato& e) {
        erro = e.motivo();
        throw;
      }
    };
    return o;
  }
};

// 1300 rows with a hold after batch 2, so the reading stops at 1250 rows. The test then checks the
// live rows, releases the reading and checks how the final preview is applied.
TEST_F(Importar, LinhasLidasAparecemAntesDoFimEAPreviaAsTrocaNoLugar) {
  LeituraSegura leitura;
  leitura.caminho = temp_ / "grande.ofx";
  std::ofstream(leitura.caminho) << ofxCom(1300);
  leitura.segurarApos = 2;  // 250 lines, then 1,000 more
  ImportarVM vm(leitura.operacoes());
  QSignalSpy concluido(&vm, &ImportarVM::concluido);
  vm.escolherArquivo();
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm.lidas() == 1250; }, 10000));
  EXPECT_EQ(vm.fase(), "lendo");
  EXPECT_EQ(vm.textoLendo(), QString::fromUtf8("Lendo… 1.250 lançamentos até agora"));
  ASSERT_EQ(vm.linhas()->rowCount(), 1250);
  EXPECT_EQ(papel(vm, 0, ModeloPrevia::Descricao).toString(), "Loja 0");
  // Row 1249 costs 1 + 1249 % 300 = 50 plus .25, so 50,25.
  EXPECT_EQ(papel(vm, 1249, ModeloPrevia::Valor).toString(),
            QString::fromUtf8("Saiu R$\u00a050,25"));
  EXPECT_EQ(vm.nomeArquivo(), "grande.ofx");
  // Nothing can be changed or imported before the whole file is read and checked.
  vm.alternarMarcada(0);
  EXPECT_TRUE(papel(vm, 0, ModeloPrevia::Marcada).toBool());
  vm.importar();
  EXPECT_EQ(vm.fase(), "lendo");

  // The last batch is added below, then the finished preview takes the
  // lines' place: no row is rebuilt.
  QSignalSpy recomecos(vm.linhas(), &QAbstractItemModel::modelReset);
  QSignalSpy acrescimos(vm.linhas(), &QAbstractItemModel::rowsInserted);
  QSignalSpy mudancas(vm.linhas(), &QAbstractItemModel::dataChanged);
  leitura.seguir = true;
  ASSERT_TRUE(concluido.wait(10000));
  ASSERT_EQ(vm.fase(), "previa") << vm.erro().toStdString();
  EXPECT_EQ(vm.linhas()->rowCount(), 1300);
  EXPECT_EQ(recomecos.count(), 0);
  // A single insertion covers rows 1250 to 1299, which are the 50 rows left after the hold.
  ASSERT_EQ(acrescimos.count(), 1);
  EXPECT_EQ(acrescimos.first().at(1).toInt(), 1250);
  EXPECT_EQ(acrescimos.first().at(2).toInt(), 1299);
  // One dataChanged over rows 0 to 1299 refreshes the finished rows in place. There is no reset,
  // which would rebuild every row.
  ASSERT_EQ(mudancas.count(), 1);
  EXPECT_EQ(mudancas.first().at(0).value<QModelIndex>().row(), 0);
  EXPECT_EQ(mudancas.first().at(1).value<QModelIndex>().row(), 1299);
  // The running count goes back to 0 once the preview is done.
  EXPECT_EQ(vm.lidas(), 0);
  EXPECT_EQ(vm.textoImportar(), QString::fromUtf8("Importar 1300 lançamentos"));
  esperar(vm, [&] { vm.importar(); });
  EXPECT_EQ(lancamentos(), 1300);
}

TEST_F(Importar, EstragoPertoDoFimMostraAsLinhasDepoisOErroENadaGrava) {
  LeituraSegura leitura;
  leitura.caminho = temp_ / "estragado.ofx";
  // A comment opened near the end and never closed: the OFX library loses the tail.
  std::ofstream(leitura.caminho) << ofxCom(1300, 1289, "<!-- ");
  leitura.segurarApos = 2;
  ImportarVM vm(leitura.operacoes());
  QSignalSpy concluido(&vm, &ImportarVM::concluido);
  vm.escolherArquivo();
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm.lidas() == 1250; }, 10000));
  EXPECT_EQ(vm.fase(), "lendo");
  EXPECT_EQ(vm.linhas()->rowCount(), 1250);
  leitura.seguir = true;
  ASSERT_TRUE(concluido.wait(10000));
  EXPECT_EQ(leitura.erro, importacao::MotivoExtrato::ofx_invalido);
  // The live rows are shown first. After the failure they are all removed, the counter is reset,
  // and importing with no rows stores nothing.
  EXPECT_EQ(vm.fase(), "escolher");
  EXPECT_EQ(vm.erro(), QString::fromUtf8("Não consegui ler o extrato na linha 1302."));
  EXPECT_EQ(vm.linhas()->rowCount(), 0);
  EXPECT_EQ(vm.lidas(), 0);
  vm.importar();
  EXPECT_EQ(lancamentos(), 0);
}

// With the default hold after the first batch, the reading waits at 250 rows. Cancelling clears
// the rows at once, while the reading is still waiting.
TEST_F(Importar, CancelarComLinhasNaTelaParaALeituraEAsTira) {
  LeituraSegura leitura;
  leitura.caminho = temp_ / "grande.ofx";
  std::ofstream(leitura.caminho) << ofxCom(2600);
  ImportarVM vm(leitura.operacoes());
  vm.escolherArquivo();
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm.lidas() == 250; }, 10000));
  vm.cancelar();
  EXPECT_EQ(vm.fase(), "escolher");
  EXPECT_EQ(vm.linhas()->rowCount(), 0);
  EXPECT_EQ(vm.lidas(), 0);
  // The reading is released only after cancelling. It then finds the cancel flag set and ends with
  // `cancelado`.
  leitura.seguir = true;
  esperarTrabalhos();
  QCoreApplication::processEvents();
  // The reading saw the cancel and stopped; nothing of it comes back.
  EXPECT_EQ(leitura.erro, importacao::MotivoExtrato::cancelado);
  EXPECT_EQ(vm.fase(), "escolher");
  EXPECT_EQ(vm.linhas()->rowCount(), 0);
  EXPECT_TRUE(vm.erro().isEmpty());
}

// Same setup as Importar; it groups the tests that drive the real screen in an offscreen window.
class TelaImportar : public Importar {};

// Starts from the records screen's button, reaches the preview of banco_1252.ofx, and uses the
// keyboard and a screen reader's toggle action. Then it imports and undoes at phone width, and
// returns to the records screen.
TEST_F(TelaImportar, DoBotaoDosRegistrosAteImportarComTecladoELarguraEstreita) {
  dialogo_->resposta = extrato("banco_1252.ofx");
  teste::JanelaTeste j;
  ASSERT_TRUE(j.carregar());
  ASSERT_TRUE(j.esperar([&] { return j.casca()->carregado(); }));
  j.casca()->irPara(QStringLiteral("registros"));
  ASSERT_TRUE(j.esperar([&] { return j.visivel("importarExtrato"); }));
  j.clicar("importarExtrato");

  ASSERT_TRUE(j.esperar([&] { return j.visivel("linhasPrevia"); })) << j.nomesAcessiveis().join(", ").toStdString();
  // The button opened the file dialog exactly once.
  EXPECT_EQ(dialogo_->pedidos, 1);
  ASSERT_TRUE(j.esperar([&] {
    return j.acharAcessivel(QString::fromUtf8("Importar Pão de Açúcar, Saiu R$\u00a045,90"),
                            QAccessible::CheckBox) != nullptr;
  })) << j.nomesAcessiveis().join(", ").toStdString();
  EXPECT_NE(j.acharAcessivel(QString::fromUtf8("Tipo de Pão de Açúcar")), nullptr);
  EXPECT_NE(j.acharAcessivel(QString::fromUtf8("Lançamentos do extrato"), QAccessible::List),
            nullptr);

  // Keyboard: Tab reaches the first line's tick box; Space unticks it.
  QQuickItem* primeira = nullptr;
  // Tab is pressed at most 20 times, until focus lands on the first line's tick box.
  for (int i = 0; i < 20 && !primeira; ++i) {
    j.tecla(Qt::Key_Tab);
    QQuickItem* foco = j.janela()->activeFocusItem();
    if (foco && foco->objectName() == "marcarLinha") primeira = foco;
  }
  ASSERT_NE(primeira, nullptr);
  j.tecla(Qt::Key_Space);
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto(QString::fromUtf8("Importar 2 lançamentos")); }));

  // A screen reader sees each tick box's state and toggles it with its action.
  const QString nomeCaixa = QString::fromUtf8("Importar Pão de Açúcar, Saiu R$\u00a045,90");
  auto* caixa = j.acharAcessivel(nomeCaixa, QAccessible::CheckBox);
  ASSERT_NE(caixa, nullptr);
  EXPECT_FALSE(caixa->state().checked);
  ASSERT_NE(caixa->actionInterface(), nullptr);
  // The toggle action must change the same state as the mouse and the keyboard. The count goes
  // back to 3, and the QML box found by Tab agrees with the accessible state.
  caixa->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto(QString::fromUtf8("Importar 3 lançamentos")); }));
  caixa = j.acharAcessivel(nomeCaixa, QAccessible::CheckBox);
  ASSERT_NE(caixa, nullptr);
  EXPECT_TRUE(caixa->state().checked);
  EXPECT_TRUE(primeira->property("checked").toBool());
  caixa->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto(QString::fromUtf8("Importar 2 lançamentos")); }));
  EXPECT_FALSE(primeira->property("checked").toBool());

  // Narrow: the lines fold onto two rows and everything still fits.
  j.janela()->resize(360, 640);
  ASSERT_TRUE(j.esperar([&] { return j.achar("importar") != nullptr; }));
  j.clicar("importar");
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto(QString::fromUtf8("2 lançamentos importados.")); }));
  EXPECT_EQ(lancamentos(), 2);
  j.clicar("desfazerImportacao");
  ASSERT_TRUE(j.esperar([&] { return j.acharTexto(QString::fromUtf8("Importação desfeita.")); }));
  EXPECT_EQ(lancamentos(), 0);
  j.clicar("voltar");
  ASSERT_TRUE(j.esperar([&] { return j.casca()->telaAtual() == "registros"; }));
  // The screen must not have produced any messages in avisos().
  EXPECT_TRUE(j.avisos().isEmpty()) << j.avisos().join("\n").toStdString();
}

// 50,000 lines keep the reading busy while the screen is checked. If the reading ends first, the
// test stops with its message instead of checking the wrong phase.
TEST_F(TelaImportar, LinhasLidasNaTelaSemPoderMudarComStatusETecladoAteCancelar) {
  // Large enough that its reading lasts while the screen is looked at.
  const std::string caminho = temp_ / "grande.ofx";
  std::ofstream(caminho) << ofxCom(50000);
  dialogo_->resposta = caminho;
  teste::JanelaTeste j;
  ASSERT_TRUE(j.carregar());
  ASSERT_TRUE(j.esperar([&] { return j.casca()->carregado(); }));
  j.casca()->irPara(QStringLiteral("importar"));
  ImportarVM* vm = nullptr;
  ASSERT_TRUE(j.esperar([&] {
    // The VM is created by the screen, so it is looked up as a child of the window.
    vm = j.janela()->findChild<ImportarVM*>();
    return vm && vm->lidas() > 0 && j.visivel("linhasPrevia");
  }));
  ASSERT_EQ(vm->fase(), "lendo") << "a leitura acabou antes de a tela ser vista";

  // The lines are there for assistive technology, their tick boxes not yet usable.
  auto* caixa = j.acharAcessivel(QString::fromUtf8("Importar Loja 0, Saiu R$\u00a01,25"),
                                 QAccessible::CheckBox);
  ASSERT_NE(caixa, nullptr) << j.nomesAcessiveis().join(", ").toStdString();
  EXPECT_TRUE(caixa->state().checked);
  ASSERT_NE(j.achar("marcarLinha"), nullptr);
  EXPECT_FALSE(j.achar("marcarLinha")->isEnabled());
  EXPECT_FALSE(j.achar("categoriaLinha")->isEnabled());
  QQuickItem* importar = j.achar("importar");
  ASSERT_NE(importar, nullptr);
  EXPECT_FALSE(importar->isEnabled());
  EXPECT_EQ(importar->property("text").toString(),
            QString::fromUtf8("Importar quando a leitura terminar"));
  // How far the reading is, as a status a screen reader reads out.
  QQuickItem* lendo = j.achar("lendo");
  ASSERT_NE(lendo, nullptr);
  QAccessibleInterface* status = QAccessible::queryAccessibleInterface(lendo);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->role(), QAccessible::StatusBar);
  EXPECT_TRUE(status->text(QAccessible::Name).startsWith(QString::fromUtf8("Lendo… ")))
      << status->text(QAccessible::Name).toStdString();
  EXPECT_TRUE(status->text(QAccessible::Name).endsWith(QString::fromUtf8(" lançamentos até agora")));

  // Keyboard: Tab goes past the lines to "Cancelar"; Return stops the reading.
  bool noCancelar = false;
  // No Tab press may land on a disabled line's box. Within 20 presses the focus must reach
  // cancelarLeitura.
  for (int i = 0; i < 20 && !noCancelar; ++i) {
    j.tecla(Qt::Key_Tab);
    QQuickItem* foco = j.janela()->activeFocusItem();
    EXPECT_FALSE(foco && foco->objectName() == "marcarLinha");
    noCancelar = foco && foco->objectName() == "cancelarLeitura";
  }
  ASSERT_TRUE(noCancelar);
  ASSERT_EQ(vm->fase(), "lendo") << "a leitura acabou antes de a tela ser vista";
  // Return on "Cancelar" goes back to the file choice and empties the rows. The late end of the
  // reading must not bring the list back.
  j.tecla(Qt::Key_Return);
  ASSERT_TRUE(j.esperar([&] { return j.visivel("escolherArquivo"); }));
  EXPECT_FALSE(j.visivel("linhasPrevia"));
  EXPECT_FALSE(j.visivel("importar"));
  EXPECT_EQ(vm->linhas()->rowCount(), 0);
  esperarTrabalhos();
  QCoreApplication::processEvents();
  EXPECT_FALSE(j.visivel("linhasPrevia"));
  EXPECT_EQ(lancamentos(), 0);
  EXPECT_TRUE(j.avisos().isEmpty()) << j.avisos().join("\n").toStdString();
}

// Checks that the finished preview leaves the scroll position, the list's place on screen and a
// usable focus untouched while the person is partway down the rows.
TEST_F(TelaImportar, OFimDaLeituraNaoMexeNaListaNemNoFoco) {
  const std::string caminho = temp_ / "grande.ofx";
  std::ofstream(caminho) << ofxCom(50000);
  dialogo_->resposta = caminho;
  teste::JanelaTeste j;
  ASSERT_TRUE(j.carregar());
  ASSERT_TRUE(j.esperar([&] { return j.casca()->carregado(); }));
  j.janela()->resize(480, 600);
  j.casca()->irPara(QStringLiteral("importar"));
  ImportarVM* vm = nullptr;
  ASSERT_TRUE(j.esperar([&] {
    vm = j.janela()->findChild<ImportarVM*>();
    // More than 300 rows are needed so that index 200 exists to scroll to.
    return vm && vm->lidas() > 300 && j.visivel("linhasPrevia");
  }));
  ASSERT_EQ(vm->fase(), "lendo") << "a leitura acabou antes de a tela ser vista";
  // The person scrolls down the lines read so far, the focus on "Cancelar".
  auto* lista = qobject_cast<QQuickItem*>(j.achar("linhasPrevia"));
  ASSERT_NE(lista, nullptr);
  // Scrolls so that row 200 is at the top. The resulting contentY is recorded and must be above 0.
  QMetaObject::invokeMethod(lista, "positionViewAtIndex", Q_ARG(int, 200),
                            Q_ARG(int, 1 /* ListView.Beginning */));
  const qreal rolagem = lista->property("contentY").toReal();
  EXPECT_GT(rolagem, 0);
  j.achar("cancelarLeitura")->forceActiveFocus(Qt::TabFocusReason);
  int sumiu = 0;
  // Counts each time the list becomes hidden, which would show the list being torn down and
  // rebuilt.
  QObject::connect(lista, &QQuickItem::visibleChanged, [&] { sumiu += !lista->isVisible(); });
  const qreal topo = lista->mapToScene({0, 0}).y();
  // The whole 50,000-line reading may take up to 60 s. assentar() then lets the layout settle
  // before anything is measured.
  ASSERT_TRUE(j.esperar([&] { return vm->fase() == "previa"; }, 60000));
  ASSERT_TRUE(j.assentar());
  // The finished preview replaced the lines where they were: the list never
  // went away, its top stayed, and so did its scroll.
  EXPECT_EQ(sumiu, 0);
  EXPECT_EQ(lista->mapToScene({0, 0}).y(), topo);
  EXPECT_EQ(lista->property("contentY").toReal(), rolagem);
  // "Cancelar" went away: the focus goes to the first line on view, not back
  // to the top of the list.
  QQuickItem* foco = nullptr;
  // The focus must move to a line box that is enabled and lies inside the list's visible height,
  // and the scroll must not jump.
  ASSERT_TRUE(j.esperar([&] {
    foco = j.janela()->activeFocusItem();
    return foco && foco->objectName() == "marcarLinha";
  })) << (foco ? foco->objectName().toStdString() : "nada");
  ASSERT_TRUE(j.assentar());
  EXPECT_EQ(lista->property("contentY").toReal(), rolagem);
  EXPECT_TRUE(foco->isEnabled());
  const QRectF naLista = foco->mapRectToItem(lista, foco->boundingRect());
  EXPECT_GE(naLista.top(), 0);
  EXPECT_LE(naLista.bottom(), lista->height());
  // The keyboard goes on from there: Space unticks that line.
  const QString antes = vm->textoImportar();
  j.tecla(Qt::Key_Space);
  ASSERT_TRUE(j.esperar([&] { return vm->textoImportar() != antes; }));
  // Space unticks that line, so 49999 of the 50,000 are left to import.
  EXPECT_EQ(vm->textoImportar(), QString::fromUtf8("Importar 49999 lançamentos"));
  EXPECT_TRUE(j.avisos().isEmpty()) << j.avisos().join("\n").toStdString();
}

// The same button on the settings screen must open the file dialog once, and "voltar" must return
// to settings. The button is scrolled into view before the click, and the dialog answer is empty
// so nothing is read.
TEST_F(TelaImportar, BotaoNosAjustes) {
  dialogo_->resposta.reset();
  teste::JanelaTeste j;
  ASSERT_TRUE(j.carregar());
  ASSERT_TRUE(j.esperar([&] { return j.casca()->carregado(); }));
  j.casca()->irPara(QStringLiteral("ajustes"));
  ASSERT_TRUE(j.esperar([&] { return j.achar("importarExtrato") != nullptr; }));
  j.rolarAte(j.achar("importarExtrato"));
  j.clicar("importarExtrato");
  ASSERT_TRUE(j.esperar([&] { return dialogo_->pedidos == 1 && j.visivel("escolherArquivo"); }));
  j.clicar("voltar");
  ASSERT_TRUE(j.esperar([&] { return j.casca()->telaAtual() == "ajustes"; }));
  EXPECT_TRUE(j.avisos().isEmpty()) << j.avisos().join("\n").toStdString();
}

}  // namespace
}  // namespace lareo::ui
