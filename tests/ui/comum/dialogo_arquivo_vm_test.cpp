// Lareo's own open and save dialog, its behaviour without the window: what a
// typed name or path becomes, what is refused and said, the overwrite
// question, the folder listed and the places offered.
#include "comum/dialogo_arquivo_vm.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "apoio_ui/janela_teste.h"

namespace lareo::teste {
namespace {

using ui::DialogoArquivoVM;

class DialogoArquivo : public AmbienteUi {
 protected:
  void SetUp() override {
    AmbienteUi::SetUp();
    casa_ = QString::fromStdString(temp_ / "casa");
    // The old HOME is kept so TearDown can put it back for the tests that follow.
    homeAntes_ = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(casa_));
    documentos_ = casa_ + QStringLiteral("/Documents");
    ASSERT_TRUE(QDir().mkpath(documentos_));
    ASSERT_TRUE(QDir().mkpath(casa_ + QStringLiteral("/pendrive")));
    criar(documentos_ + QStringLiteral("/Lareo - antiga.db"));
    criar(documentos_ + QStringLiteral("/notas.txt"));
    // Each filter map carries "nome" and "extensoes"; the extension is what gets added to names
    // typed without it.
    vm_.definirFiltros({QVariantMap{{"nome", "Cópia do Lareo"}, {"extensoes", QStringList{"db"}}}});
    // An empty list keeps the machine's own mounted drives out of the places offered.
    vm_.definirRaizesRemoviveis({});
  }
  void TearDown() override {
    qputenv("HOME", homeAntes_);
    AmbienteUi::TearDown();
  }

  static void criar(const QString& caminho, const QByteArray& conteudo = "x") {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
  }

  // Listing runs in the background; waiting for carregando to drop means pasta() and the model are
  // settled before the test reads them.
  void iniciar(bool salvar, const QString& pasta, const QString& nome = {}) {
    vm_.definirSalvar(salvar);
    vm_.iniciar(pasta, nome);
    ASSERT_TRUE(JanelaTeste::esperar([&] { return !vm_.carregando(); }));
  }

  // What the field's text became: the chosen path, or nothing (and the error).
  std::optional<QString> confirmar(const QString& texto) {
    // The spy exists before confirmar so an escolhido emitted during the call is caught.
    QSignalSpy escolhido(&vm_, &DialogoArquivoVM::escolhido);
    vm_.definirNome(texto);
    vm_.confirmar();
    // No escolhido means the text was refused or led elsewhere, such as into a folder or to the
    // overwrite question.
    if (escolhido.isEmpty()) return std::nullopt;
    return escolhido.first().first().toString();
  }

  // Reads the Nome role of each row in the model's order.
  QStringList nomesListados() {
    QStringList nomes;
    for (int i = 0; i < vm_.arquivos()->rowCount(); ++i)
      nomes << vm_.arquivos()->index(i, 0).data(ui::ModeloArquivos::Nome).toString();
    return nomes;
  }

  QString casa_;
  QString documentos_;
  QByteArray homeAntes_;
  DialogoArquivoVM vm_;
};

// In save mode a bare name lands in the folder shown, and absolute, "~" and ".." paths resolve to
// full paths; ".db" is added unless the name already ends in it in any case, so "copia de 13.12"
// gets it and "ponto." loses its dot before getting it.
TEST_F(DialogoArquivo, NomesECaminhosDigitadosViramOCaminhoInteiroComAExtensaoDoTipo) {
  iniciar(true, documentos_, "Lareo - 2026-12-13 14h05.db");
  EXPECT_EQ(vm_.pasta(), documentos_);
  // The name without its extension is what the field selects on opening.
  EXPECT_EQ(vm_.fimDaSelecao(), QString("Lareo - 2026-12-13 14h05").size());
  const QString pendrive = casa_ + "/pendrive";
  struct Caso {
    QString texto;
    QString esperado;
  };
  const Caso casos[] = {
      {"Lareo - 2026-12-13 14h05.db", documentos_ + "/Lareo - 2026-12-13 14h05.db"},
      {"minha copia", documentos_ + "/minha copia.db"},
      {"copia.DB", documentos_ + "/copia.DB"},
      {"copia de 13.12", documentos_ + "/copia de 13.12.db"},
      {"ponto.", documentos_ + "/ponto.db"},
      {pendrive + "/inteira", pendrive + "/inteira.db"},
      {"~/pendrive/do-til", pendrive + "/do-til.db"},
      {"../pendrive/relativa", pendrive + "/relativa.db"},
      // Pasted: a line break, quotes, a file manager's address.
      {"  " + pendrive + "/colada.db\n", pendrive + "/colada.db"},
      {"'" + pendrive + "/aspas.db'", pendrive + "/aspas.db"},
      {"file://" + pendrive + "/endereco.db", pendrive + "/endereco.db"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    EXPECT_EQ(confirmar(c.texto), c.esperado);
    // Every accepted text leaves erro empty.
    EXPECT_EQ(vm_.erro(), QString());
  }
}

// Refused texts emit nothing and set erro before any file is written.
TEST_F(DialogoArquivo, OQueNaoDaParaGravarEDitoAntesENadaVolta) {
  iniciar(true, documentos_, "Lareo.db");
  // With ".db" added, one byte past what the folder's file system takes.
  const QString longoDemais = QString(253, QLatin1Char('a'));
  struct Caso {
    QString texto;
    QString erro;
  };
  const Caso casos[] = {
      {"", "Digite um nome para o arquivo."},
      {"   ", "Digite um nome para o arquivo."},
      {"dezembro/2026", "O nome “dezembro/2026” tem “/”, que separa pastas, e essa pasta não existe. "
                        "Troque a barra por outro sinal, como “-”."},
      {casa_ + "/nao-existe/copia", "A pasta “" + casa_ + "/nao-existe” não existe."},
      {longoDemais, "Esse nome é longo demais para esta pasta. Use um nome mais curto."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    EXPECT_EQ(confirmar(c.texto), std::nullopt);
    EXPECT_EQ(vm_.erro(), c.erro);
    // Typing again clears what was said.
    vm_.definirNome("outro");
    EXPECT_EQ(vm_.erro(), QString());
  }
  // A name of exactly the longest length is taken: the temporary written
  // beside it shortens its own copy of the name.
  EXPECT_EQ(confirmar(QString(252, QLatin1Char('b'))), documentos_ + "/" + QString(252, 'b') + ".db");
}

// The superuser passes every permission check: while alive, the process acts as "nobody".
class ComoNinguem {
 public:
  // Only a process running as root switches its effective uid; any other user already meets the
  // permission checks and the guard does nothing.
  ComoNinguem() : ativo_(::geteuid() == 0) {
    if (ativo_) {
      EXPECT_EQ(::seteuid(65534), 0);
    }
  }
  // Goes back to root so later steps and cleanup run with root rights again.
  ~ComoNinguem() {
    if (ativo_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }

 private:
  bool ativo_;
};

TEST_F(DialogoArquivo, PastaSemPermissaoDeGravarOuDeAbrirEDita) {
  const QString soLeitura = casa_ + "/so-leitura";
  const QString fechada = casa_ + "/fechada";
  ASSERT_TRUE(QDir().mkpath(soLeitura));
  ASSERT_TRUE(QDir().mkpath(fechada));
  // Temp, home and Documents get 0755 so the lowered user can reach them; so-leitura gets 0555,
  // readable but not writable; fechada gets 0 and cannot be opened.
  for (const auto& [pasta, modo] : {std::pair{QString::fromStdString(temp_.texto()), 0755},
                                    {casa_, 0755}, {documentos_, 0755}, {soLeitura, 0555},
                                    {fechada, 0}})
    ASSERT_EQ(::chmod(QFile::encodeName(pasta).constData(), static_cast<mode_t>(modo)), 0);
  {
    ComoNinguem ninguem;
    iniciar(true, documentos_, "Lareo.db");
    // A target in a read-only folder is refused with a permission message.
    EXPECT_EQ(confirmar(soLeitura + "/copia.db"), std::nullopt);
    EXPECT_EQ(vm_.erro(), "Não há permissão para gravar na pasta “" + soLeitura +
                              "”. Escolha outra, como Documentos ou um pendrive.");
    vm_.irPara(fechada);
    EXPECT_TRUE(JanelaTeste::esperar([&] { return !vm_.carregando(); }));
  }
  // The listing of the closed folder failed while the guard was active; its error stays after the
  // guard ends.
  EXPECT_EQ(vm_.erro(), "Não consegui abrir a pasta “" + fechada +
                            "”. Talvez você não tenha permissão para ver o que tem nela.");
  EXPECT_EQ(vm_.pasta(), documentos_);  // the folder shown stays the one listed
  ::chmod(QFile::encodeName(fechada).constData(), 0700);
  ::chmod(QFile::encodeName(soLeitura).constData(), 0700);
}

// Confirming an existing regular file sets arquivoASubstituir and chooses nothing;
// escolherOutroNome clears it and emits focarNome; substituir then emits the full path.
TEST_F(DialogoArquivo, ArquivoQueExistePerguntaAntesDeSubstituir) {
  iniciar(true, documentos_, "Lareo.db");
  QSignalSpy escolhido(&vm_, &DialogoArquivoVM::escolhido);
  QSignalSpy focar(&vm_, &DialogoArquivoVM::focarNome);
  vm_.definirNome("Lareo - antiga");
  vm_.confirmar();
  EXPECT_EQ(vm_.arquivoASubstituir(), "Lareo - antiga.db");
  EXPECT_TRUE(escolhido.isEmpty());
  // "Escolher outro nome": nothing chosen, the field takes the focus again.
  vm_.escolherOutroNome();
  EXPECT_EQ(vm_.arquivoASubstituir(), QString());
  EXPECT_TRUE(escolhido.isEmpty());
  EXPECT_EQ(focar.count(), 1);
  // "Substituir": the file asked about.
  vm_.confirmar();
  vm_.substituir();
  ASSERT_EQ(escolhido.count(), 1);
  EXPECT_EQ(escolhido.first().first().toString(), documentos_ + "/Lareo - antiga.db");

  // Only a regular file is replaced; a folder of that name is entered.
  ASSERT_TRUE(QDir().mkpath(documentos_ + "/pasta.db"));
  // A folder whose name ends in the extension is entered, not chosen, and the earlier file name
  // returns to the field.
  EXPECT_EQ(confirmar("pasta.db"), std::nullopt);
  EXPECT_TRUE(JanelaTeste::esperar([&] { return vm_.pasta() == documentos_ + "/pasta.db"; }));
  EXPECT_EQ(vm_.nome(), "Lareo - antiga.db");  // the file name comes back
}

// Open mode with no folder given starts in Documents; only folders and files of the filter's type
// are listed, so notas.txt stays hidden.
TEST_F(DialogoArquivo, AbrirEscolheSoArquivoQueExisteEPodeSerLido) {
  iniciar(false, {});
  EXPECT_EQ(vm_.pasta(), documentos_);  // no folder given: the documents
  EXPECT_EQ(nomesListados(), QStringList{"Lareo - antiga.db"});
  EXPECT_EQ(confirmar("Lareo - antiga.db"), documentos_ + "/Lareo - antiga.db");
  EXPECT_EQ(confirmar("sumiu.db"), std::nullopt);
  EXPECT_EQ(vm_.erro(), "Não encontrei o arquivo “sumiu.db”.");
  EXPECT_EQ(confirmar(""), std::nullopt);
  EXPECT_EQ(vm_.erro(), "Escolha um arquivo da lista ou digite o caminho dele.");

  // A folder typed goes there; Enter on a row opens a folder or chooses a file.
  EXPECT_EQ(confirmar("~"), std::nullopt);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm_.pasta() == casa_; }));
  EXPECT_EQ(nomesListados(), (QStringList{"Documents", "pendrive"}));
  // On a folder row ativarLinha enters it; on a file row it emits escolhido at once.
  vm_.ativarLinha(0);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm_.pasta() == documentos_; }));
  QSignalSpy escolhido(&vm_, &DialogoArquivoVM::escolhido);
  vm_.ativarLinha(0);
  ASSERT_EQ(escolhido.count(), 1);
  EXPECT_EQ(escolhido.first().first().toString(), documentos_ + "/Lareo - antiga.db");
}

// Folder mode with no filters: empty text chooses the folder shown, a name or path chooses that
// folder if it exists, and a file or missing path is refused with an error.
TEST_F(DialogoArquivo, EscolherPastaLevaADigitadaOuAAberta) {
  vm_.definirFiltros({});
  vm_.definirParaPasta(true);
  iniciar(false, casa_);
  struct Caso {
    QString digitado;
    std::optional<QString> escolhida;
  };
  for (const auto& caso : {Caso{"", casa_}, Caso{"pendrive", casa_ + "/pendrive"},
                           Caso{casa_ + "/Documents", documentos_},
                           Caso{"Documents/notas.txt", std::nullopt}, Caso{"sumiu", std::nullopt}}) {
    SCOPED_TRACE(caso.digitado.toStdString());
    EXPECT_EQ(confirmar(caso.digitado), caso.escolhida);
    EXPECT_EQ(vm_.erro().isEmpty(), caso.escolhida.has_value()) << vm_.erro().toStdString();
  }
}

TEST_F(DialogoArquivo, ListaPastasPrimeiroNaOrdemDasPessoasSoOTipoEscolhido) {
  // The tester checks the model's consistency on every change and stops the test at the first
  // violation.
  QAbstractItemModelTester tester(vm_.arquivos(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  // The hidden dot file and the .csv must not appear under the .db filter.
  for (const char* nome : {"Extrato 10.db", "extrato 2.DB", ".escondido.db", "planilha.csv"})
    criar(documentos_ + "/" + nome);
  ASSERT_TRUE(QDir().mkpath(documentos_ + "/Zeta"));
  ASSERT_TRUE(QDir().mkpath(documentos_ + "/antes"));
  vm_.definirFiltros({QVariantMap{{"nome", "Cópia do Lareo"}, {"extensoes", QStringList{"db"}}},
                      QVariantMap{{"nome", "Planilha"}, {"extensoes", QStringList{"csv", "CSV"}}}});
  // Each filter's label shows its first extension only.
  EXPECT_EQ(vm_.nomesFiltros(), (QStringList{"Cópia do Lareo (.db)", "Planilha (.csv)"}));
  iniciar(true, documentos_, "Lareo.db");
  // Folders come first, then files; order ignores case and compares numbers by value, so "2" comes
  // before "10", and ".DB" matches the "db" filter.
  EXPECT_EQ(nomesListados(),
            (QStringList{"antes", "Zeta", "extrato 2.DB", "Extrato 10.db", "Lareo - antiga.db"}));
  EXPECT_EQ(vm_.arquivos()->index(0, 0).data(ui::ModeloArquivos::Detalhe).toString(), "Pasta");
  // Another type lists its files and renames the suggestion.
  vm_.definirIndiceFiltro(1);
  EXPECT_EQ(vm_.nome(), "Lareo.csv");
  ASSERT_TRUE(JanelaTeste::esperar([&] { return nomesListados().contains("planilha.csv"); }));
  EXPECT_EQ(nomesListados(), (QStringList{"antes", "Zeta", "planilha.csv"}));
  EXPECT_EQ(confirmar("nova"), documentos_ + "/nova.csv");
}

TEST_F(DialogoArquivo, TamanhosEDatasComoSeLeAqui) {
  struct Caso {
    qint64 bytes;
    const char* texto;
  };
  // Below 1024 the size is given in bytes, with "byte" for 1; above, in KB, MB or GB with one
  // decimal and a comma, as 1536000 / 1048576 ≈ 1.46 shows as "1,5 MB".
  for (const auto& c : {Caso{0, "0 bytes"}, Caso{1, "1 byte"}, Caso{1023, "1023 bytes"},
                        Caso{4096, "4,0 KB"}, Caso{1536000, "1,5 MB"},
                        Caso{3LL * 1024 * 1024 * 1024, "3,0 GB"}})
    EXPECT_EQ(ui::tamanhoParaPessoas(c.bytes), QString::fromUtf8(c.texto));
  criar(documentos_ + "/quatro.db", QByteArray(4096, 'x'));
  QFile arquivo(documentos_ + "/quatro.db");
  ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
  // A fixed modification time makes the detail text predictable: size, " · ", then DD/MM/YYYY
  // HH:MM.
  ASSERT_TRUE(arquivo.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(14, 5)),
                                  QFileDevice::FileModificationTime));
  arquivo.close();
  iniciar(false, documentos_);
  const int linha = static_cast<int>(nomesListados().indexOf("quatro.db"));
  ASSERT_GE(linha, 0);
  EXPECT_EQ(vm_.arquivos()->index(linha, 0).data(ui::ModeloArquivos::Detalhe).toString(),
            "4,0 KB · 13/12/2026 14:05");
}

// Places are home, Documents, then the subfolders of each existing removable root sorted by name
// and marked removivel; a root that does not exist adds nothing.
TEST_F(DialogoArquivo, LugaresTemPastaPessoalDocumentosEOsPendrives) {
  const QString midia = QString::fromStdString(temp_ / "media");
  ASSERT_TRUE(QDir().mkpath(midia + "/KINGSTON"));
  ASSERT_TRUE(QDir().mkpath(midia + "/FOTOS 2026"));
  vm_.definirRaizesRemoviveis({midia, QString::fromStdString(temp_ / "nao-existe")});
  iniciar(true, {}, "Lareo.db");
  QStringList nomes, caminhos;
  QList<bool> removiveis;
  for (const QVariant& a : vm_.atalhos()) {
    const QVariantMap m = a.toMap();
    nomes << m["nome"].toString();
    caminhos << m["caminho"].toString();
    removiveis << m["removivel"].toBool();
  }
  EXPECT_EQ(nomes, (QStringList{"Pasta pessoal", "Documentos", "FOTOS 2026", "KINGSTON"}));
  EXPECT_EQ(caminhos, (QStringList{casa_, documentos_, midia + "/FOTOS 2026", midia + "/KINGSTON"}));
  EXPECT_EQ(removiveis, (QList<bool>{false, false, true, true}));
  // Up from home, and from the root nothing further.
  vm_.irPara(casa_);
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm_.pasta() == casa_; }));
  // subir goes to the parent folder; at "/" podeSubir is false.
  vm_.subir();
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm_.pasta() == QFileInfo(casa_).absolutePath(); }));
  vm_.irPara("/");
  ASSERT_TRUE(JanelaTeste::esperar([&] { return vm_.pasta() == "/"; }));
  EXPECT_FALSE(vm_.podeSubir());
}

}  // namespace
}  // namespace lareo::teste
