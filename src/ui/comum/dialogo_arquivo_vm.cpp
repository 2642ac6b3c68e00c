/*
 * Backs an in-app file chooser: listar reads a folder on the worker pool into ModeloArquivos, only
 * the newest listing is applied, and pasta_ changes only when a read succeeds. Picking, activating
 * and typing all go through nome_, and confirmar turns that text into a path and checks it for
 * open, save or folder mode, emitting escolhido or an error text through mostrarErro. In save mode
 * an existing file is held in pendente_ until substituir or escolherOutroNome answers, and
 * confirmar does nothing meanwhile. Shortcuts are rebuilt at start, after each listing and when
 * the removable roots change.
 */
#include "dialogo_arquivo_vm.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "host/arquivos.h"
#include "textos_dialogo_arquivo.h"

namespace lareo::ui {

namespace {

QLocale localeBrasil() {
  return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

QString nomeDoUsuario() {
  // The account name from the password database, else USER; an empty result leaves no removable
  // roots.
  if (const passwd* p = ::getpwuid(::getuid()); p && p->pw_name) return QString::fromLocal8Bit(p->pw_name);
  return qEnvironmentVariable("USER");
}

bool temExtensao(const QString& nome, const QStringList& extensoes) {
  // Only the last suffix is compared, case-insensitively: "extrato.CSV" matches "csv", and
  // "a.tar.gz" has suffix "gz".
  const QString sufixo = QFileInfo(nome).suffix();
  for (const QString& e : extensoes)
    if (sufixo.compare(e, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Runs on the worker pool: the folder's folders and the files of the chosen
// type, hidden entries left out, folders first, names in the order people
// here expect ("Extrato 2" before "Extrato 10"). Throws when it cannot be read.
std::vector<EntradaPasta> lerPasta(const QString& pasta, const QStringList& extensoes) {
  const QByteArray local = QFile::encodeName(pasta);
  DIR* d = ::opendir(local.constData());
  // The system's error text; listar shows its own message instead.
  if (!d) throw std::runtime_error(std::strerror(errno));
  std::vector<EntradaPasta> entradas;
  while (const dirent* e = ::readdir(d)) {
    const QString nome = QFile::decodeName(e->d_name);
    // Hidden entries and "." and ".." all start with a dot.
    if (nome.startsWith(QLatin1Char('.'))) continue;
    const QFileInfo info(pasta + QLatin1Char('/') + nome);
    if (!info.exists()) continue;  // a dangling link
    EntradaPasta entrada;
    entrada.nome = nome;
    entrada.ehPasta = info.isDir();
    if (!entrada.ehPasta) {
      // Entries that are neither folder nor regular file are left out.
      if (!info.isFile()) continue;
      // An empty extension list shows every file.
      if (!extensoes.isEmpty() && !temExtensao(nome, extensoes)) continue;
      entrada.tamanho = info.size();
    }
    entrada.modificado = info.lastModified();
    entradas.push_back(std::move(entrada));
  }
  ::closedir(d);
  // Brazilian Portuguese collation, case-insensitive; the comparator puts folders before files.
  QCollator ordem(localeBrasil());
  ordem.setNumericMode(true);
  ordem.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(entradas.begin(), entradas.end(), [&](const EntradaPasta& a, const EntradaPasta& b) {
    if (a.ehPasta != b.ehPasta) return a.ehPasta;
    return ordem.compare(a.nome, b.nome) < 0;
  });
  return entradas;
}

// Checked with the process's effective identity, as opening the file will be.
bool permite(const QString& caminho, int modo) {
  return ::faccessat(AT_FDCWD, QFile::encodeName(caminho).constData(), modo, AT_EACCESS) == 0;
}

QString pastaInicialPadrao() {
  // Documents when it exists as a folder, else the home folder.
  const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documentos.isEmpty() && QFileInfo(documentos).isDir()) return documentos;
  return QDir::homePath();
}

}  // namespace

QString tamanhoParaPessoas(qint64 bytes) {
  // 1536 bytes give 1.5 and show as "1,5 KB" with the Brazilian comma; the loop stops at TB, so
  // larger sizes stay in TB.
  if (bytes < 1024) return TextosDialogoArquivo::bytes(bytes);
  static const char* const unidades[] = {"KB", "MB", "GB", "TB"};
  double valor = static_cast<double>(bytes) / 1024.0;
  int u = 0;
  while (valor >= 1024.0 && u < 3) {
    valor /= 1024.0;
    ++u;
  }
  return localeBrasil().toString(valor, 'f', 1) + QLatin1Char(' ') + QLatin1String(unidades[u]);
}

int ModeloArquivos::rowCount(const QModelIndex& pai) const {
  // A flat list: any valid parent has no children.
  return pai.isValid() ? 0 : static_cast<int>(entradas_.size());
}

QVariant ModeloArquivos::data(const QModelIndex& indice, int papel) const {
  const EntradaPasta* e = indice.isValid() ? entrada(indice.row()) : nullptr;
  // An out-of-range row gives an empty QVariant.
  if (!e) return {};
  switch (papel) {
    case Nome:
    case Qt::DisplayRole:
      return e->nome;
    case EhPasta:
      return e->ehPasta;
    case Detalhe:
      if (e->ehPasta) return TextosDialogoArquivo::tipoPasta();
      return TextosDialogoArquivo::detalhe(
          tamanhoParaPessoas(e->tamanho),
          localeBrasil().toString(e->modificado, QStringLiteral("dd/MM/yyyy HH:mm")));
    default:
      return {};
  }
}

QHash<int, QByteArray> ModeloArquivos::roleNames() const {
  return {{Nome, "nome"}, {EhPasta, "ehPasta"}, {Detalhe, "detalhe"}};
}

void ModeloArquivos::trocar(std::vector<EntradaPasta> entradas) {
  // A full reset, since each listing replaces the whole folder.
  beginResetModel();
  entradas_ = std::move(entradas);
  endResetModel();
}

const EntradaPasta* ModeloArquivos::entrada(int linha) const {
  if (linha < 0 || linha >= static_cast<int>(entradas_.size())) return nullptr;
  return &entradas_[static_cast<std::size_t>(linha)];
}

DialogoArquivoVM::DialogoArquivoVM(QObject* pai) : QObject(pai), modelo_(this) {
  const QString usuario = nomeDoUsuario();
  // Default removable roots for this user; none when the name cannot be found.
  if (!usuario.isEmpty())
    raizesRemoviveis_ = {QStringLiteral("/media/") + usuario, QStringLiteral("/run/media/") + usuario};
}

void DialogoArquivoVM::definirRaizesRemoviveis(QStringList raizes) {
  raizesRemoviveis_ = std::move(raizes);
  montarAtalhos();
}

void DialogoArquivoVM::definirSalvar(bool salvar) {
  if (salvar_ == salvar) return;
  salvar_ = salvar;
  emit configuracaoMudou();
}

void DialogoArquivoVM::definirParaPasta(bool sim) {
  if (paraPasta_ == sim) return;
  paraPasta_ = sim;
  emit configuracaoMudou();
}

void DialogoArquivoVM::definirFiltros(const QVariantList& filtros) {
  filtros_ = filtros;
  // New filters always start at the first one.
  indiceFiltro_ = 0;
  emit configuracaoMudou();
  emit filtroMudou();
}

QStringList DialogoArquivoVM::nomesFiltros() const {
  QStringList nomes;
  for (const QVariant& f : filtros_) {
    const QVariantMap m = f.toMap();
    QStringList padroes;
    for (const QString& e : m.value(QStringLiteral("extensoes")).toStringList()) {
      // Extensions "CSV", "csv" and "ofx" give ".csv, .ofx" after lowercasing and dropping
      // repeats.
      const QString padrao = QLatin1Char('.') + e.toLower();
      if (!padroes.contains(padrao)) padroes << padrao;
    }
    const QString nome = m.value(QStringLiteral("nome")).toString();
    nomes << (padroes.isEmpty() ? nome
                                : TextosDialogoArquivo::filtro(nome, padroes.join(QStringLiteral(", "))));
  }
  return nomes;
}

QStringList DialogoArquivoVM::extensoes() const {
  if (indiceFiltro_ < 0 || indiceFiltro_ >= filtros_.size()) return {};
  return filtros_[indiceFiltro_].toMap().value(QStringLiteral("extensoes")).toStringList();
}

void DialogoArquivoVM::definirIndiceFiltro(int indice) {
  // The same index or one out of range is ignored.
  if (indice == indiceFiltro_ || indice < 0 || indice >= filtros_.size()) return;
  const QStringList antigas = extensoes();
  indiceFiltro_ = indice;
  // A save name of the old type takes the new type's extension.
  const QStringList novas = extensoes();
  if (salvar_ && !novas.isEmpty() && temExtensao(nome_, antigas)) {
    const QString sufixo = QFileInfo(nome_).suffix();
    // With filters csv then ofx, "extrato.csv" keeps its dot and becomes "extrato.ofx"; a name
    // without the old extension is left alone.
    mudarNome(nome_.left(nome_.size() - sufixo.size()) + novas.first().toLower());
  }
  emit filtroMudou();
  // Relisted so the files of the new type show.
  if (!pasta_.isEmpty()) listar(pasta_, false);
}

QString DialogoArquivoVM::nomePasta() const {
  // The root's fileName is empty, so "/" is shown as it is.
  if (pasta_ == QLatin1String("/")) return pasta_;
  return QFileInfo(pasta_).fileName();
}

bool DialogoArquivoVM::podeSubir() const {
  return !pasta_.isEmpty() && pasta_ != QLatin1String("/");
}

void DialogoArquivoVM::definirNome(const QString& nome) {
  if (nome == nome_) return;
  mudarNome(nome);
  // Typing clears the error; mudarNome alone is for code that must keep it.
  mostrarErro({});
}

void DialogoArquivoVM::mudarNome(const QString& nome) {
  nome_ = nome;
  emit nomeMudou();
}

int DialogoArquivoVM::fimDaSelecao() const {
  if (!temExtensao(nome_, extensoes())) return static_cast<int>(nome_.size());
  // "extrato.csv" with a csv filter gives 7, selecting "extrato" without the dot; a name of
  // another type is selected whole.
  return static_cast<int>(nome_.size() - QFileInfo(nome_).suffix().size() - 1);
}

void DialogoArquivoVM::mostrarErro(const QString& texto) {
  if (erro_ == texto) return;
  erro_ = texto;
  emit erroMudou();
}

void DialogoArquivoVM::iniciar(const QString& pastaInicial, const QString& nomeSugerido) {
  // Remembered so the file name comes back after entering a typed folder.
  nomeDoArquivo_ = nomeSugerido;
  mudarNome(nomeSugerido);
  mostrarErro({});
  montarAtalhos();
  // A start folder that is not a folder falls back to Documents or home.
  const QString pasta = !pastaInicial.isEmpty() && QFileInfo(pastaInicial).isDir()
                            ? QDir::cleanPath(QFileInfo(pastaInicial).absoluteFilePath())
                            : pastaInicialPadrao();
  listar(pasta, true);
}

void DialogoArquivoVM::montarAtalhos() {
  QVariantList atalhos;
  auto juntar = [&](const QString& nome, const QString& caminho, bool removivel) {
    // Repeated paths are skipped, so a Documents folder equal to home shows once, as the personal
    // folder.
    for (const QVariant& a : atalhos)
      if (a.toMap().value(QStringLiteral("caminho")).toString() == caminho) return;
    atalhos << QVariantMap{{QStringLiteral("nome"), nome},
                           {QStringLiteral("caminho"), caminho},
                           {QStringLiteral("removivel"), removivel}};
  };
  juntar(TextosDialogoArquivo::pastaPessoal(), QDir::cleanPath(QDir::homePath()), false);
  const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documentos.isEmpty() && QFileInfo(documentos).isDir())
    juntar(TextosDialogoArquivo::documentos(), QDir::cleanPath(documentos), false);
  const QString areaDeTrabalho = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (!areaDeTrabalho.isEmpty() && QFileInfo(areaDeTrabalho).isDir())
    juntar(TextosDialogoArquivo::areaDeTrabalho(), QDir::cleanPath(areaDeTrabalho), false);
  // A USB stick appears as one folder per drive under these roots.
  for (const QString& raiz : raizesRemoviveis_) {
    const QFileInfoList unidades =
        QDir(raiz).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& u : unidades) juntar(u.fileName(), u.absoluteFilePath(), true);
  }
  // Emits only on a real change, since this runs after every listing.
  if (atalhos == atalhos_) return;
  atalhos_ = atalhos;
  emit atalhosMudaram();
}

void DialogoArquivoVM::irPara(const QString& caminho) {
  if (caminho.isEmpty()) return;
  listar(QDir::cleanPath(QFileInfo(caminho).absoluteFilePath()), false);
}

void DialogoArquivoVM::subir() {
  if (!podeSubir()) return;
  QDir acima(pasta_);
  if (acima.cdUp()) irPara(acima.absolutePath());
}

void DialogoArquivoVM::listar(const QString& caminho, bool comoInicio) {
  // Each listing gets a new ticket; only the latest one's result is applied.
  const int carga = cargas_.iniciar();
  if (!carregando_) {
    carregando_ = true;
    emit carregandoMudou();
  }
  const QStringList exts = extensoes();
  emSegundoPlano(
      this, [caminho, exts] { return lerPasta(caminho, exts); },
      [this, carga, caminho, comoInicio](Resultado<std::vector<EntradaPasta>> r) {
        // A listing overtaken by a newer one is dropped without touching carregando_, which the
        // newer one still owns.
        if (!cargas_.ehAtual(carga)) return;
        carregando_ = false;
        emit carregandoMudou();
        // On failure pasta_ and the old rows stay as they were.
        if (!r.ok()) {
          // The first folder unreadable: the home folder instead.
          if (comoInicio && caminho != QDir::cleanPath(QDir::homePath())) {
            listar(QDir::cleanPath(QDir::homePath()), false);
            return;
          }
          mostrarErro(TextosDialogoArquivo::erroAbrirPasta(caminho));
          return;
        }
        modelo_.trocar(std::move(*r.valor));
        if (pasta_ != caminho) {
          pasta_ = caminho;
          emit pastaMudou();
        }
        montarAtalhos();  // a USB stick plugged in meanwhile
      });
}

void DialogoArquivoVM::escolherLinha(int linha) {
  const EntradaPasta* e = modelo_.entrada(linha);
  // A single pick never enters a folder; only activation does.
  if (!e || e->ehPasta) return;
  nomeDoArquivo_ = e->nome;
  mudarNome(e->nome);
  mostrarErro({});
}

void DialogoArquivoVM::ativarLinha(int linha) {
  const EntradaPasta* e = modelo_.entrada(linha);
  if (!e) return;
  if (e->ehPasta) {
    mostrarErro({});
    irPara(pasta_ + QLatin1Char('/') + e->nome);
    return;
  }
  escolherLinha(linha);
  confirmar();
}

QString DialogoArquivoVM::caminhoDigitado(bool* relativoComBarra) const {
  // A pasted path may bring its line break, quotes or a file manager's address.
  QString t = nome_.trimmed();
  // One matching pair of quotes around the whole text is removed.
  if (t.size() >= 2 && (t.front() == QLatin1Char('"') || t.front() == QLatin1Char('\'')) &&
      t.back() == t.front())
    t = t.mid(1, t.size() - 2);
  if (t.startsWith(QLatin1String("file://"))) {
    const QUrl url(t);
    // Only a local-file URL becomes a path; anything else stays as typed.
    if (url.isLocalFile()) t = url.toLocalFile();
  }
  // Empty after trimming: empty path, and relativoComBarra is left as the caller set it.
  if (t.isEmpty()) return {};
  *relativoComBarra = false;
  if (t == QLatin1String("~")) return QDir::cleanPath(QDir::homePath());
  if (t.startsWith(QLatin1String("~/"))) return QDir::cleanPath(QDir::homePath() + t.mid(1));
  if (t.startsWith(QLatin1Char('/'))) return QDir::cleanPath(t);
  *relativoComBarra = t.contains(QLatin1Char('/'));
  // With pasta_ "/srv/dados" and text "notas/x.csv" this gives "/srv/dados/notas/x.csv" with
  // relativoComBarra true, so a missing "notas" is reported as a slash in the name.
  return QDir::cleanPath(pasta_ + QLatin1Char('/') + t);
}

void DialogoArquivoVM::confirmar() {
  // While the replace question is open, confirming again does nothing.
  if (!arquivoASubstituir_.isEmpty()) return;
  bool relativoComBarra = false;
  QString caminho = caminhoDigitado(&relativoComBarra);
  if (paraPasta_) {
    // Folder mode: empty text picks the folder being shown.
    const QString pasta = caminho.isEmpty() ? pasta_ : caminho;
    if (!QFileInfo(pasta).isDir()) {
      mostrarErro(TextosDialogoArquivo::erroPastaNaoExiste(pasta));
      return;
    }
    mostrarErro({});
    emit escolhido(QFileInfo(pasta).absoluteFilePath());
    return;
  }
  if (caminho.isEmpty()) {
    mostrarErro(salvar_ ? TextosDialogoArquivo::erroSemNome()
                        : TextosDialogoArquivo::erroEscolhaArquivo());
    return;
  }
  QFileInfo info(caminho);
  if (info.isDir()) {
    // A folder typed or pasted: go there, and the file name comes back.
    mudarNome(salvar_ ? nomeDoArquivo_ : QString());
    mostrarErro({});
    irPara(caminho);
    emit focarNome();
    return;
  }
  const QString pasta = info.absolutePath();
  if (!QFileInfo(pasta).isDir()) {
    mostrarErro(relativoComBarra ? TextosDialogoArquivo::erroBarra(nome_.trimmed())
                                 : TextosDialogoArquivo::erroPastaNaoExiste(pasta));
    return;
  }
  const QByteArray pastaLocal = QFile::encodeName(pasta);

  // Open mode: the file must exist, be a regular file and be readable by this process.
  if (!salvar_) {
    if (!info.exists()) {
      mostrarErro(TextosDialogoArquivo::erroNaoEncontrado(info.fileName()));
    } else if (!info.isFile()) {
      mostrarErro(TextosDialogoArquivo::erroNaoEArquivo(info.fileName()));
    } else if (!permite(caminho, R_OK)) {
      mostrarErro(TextosDialogoArquivo::erroSemPermissaoLer(info.fileName()));
    } else {
      mostrarErro({});
      emit escolhido(caminho);
    }
    return;
  }

  // A name typed without the type's extension gets it, so the file shows up
  // later under the same type.
  const QStringList exts = extensoes();
  if (!exts.isEmpty() && !temExtensao(info.fileName(), exts)) {
    // "extrato" becomes "extrato.csv", and "extrato." also becomes "extrato.csv", with no double
    // dot.
    if (!caminho.endsWith(QLatin1Char('.'))) caminho += QLatin1Char('.');
    caminho += exts.first().toLower();
    info = QFileInfo(caminho);
  }
  const QString arquivo = info.fileName();
  nomeDoArquivo_ = arquivo;
  // Creating a file needs write and search permission on the folder.
  if (!permite(pasta, W_OK | X_OK)) {
    mostrarErro(TextosDialogoArquivo::erroGravarPasta(pasta));
    return;
  }
  // The file is first written under a longer temporary name beside it.
  if (static_cast<std::size_t>(QFile::encodeName(arquivo).size()) >
      host::arquivos::maiorNomeDeArquivo(pastaLocal.toStdString())) {
    mostrarErro(TextosDialogoArquivo::erroNomeLongo());
    return;
  }
  mostrarErro({});
  // The name with its added extension may be an existing folder; it is then entered like a typed
  // one.
  if (info.exists()) {
    if (info.isDir()) {
      mudarNome(nomeDoArquivo_);
      irPara(caminho);
      emit focarNome();
      return;
    }
    if (!info.isFile()) {
      mostrarErro(TextosDialogoArquivo::erroNaoEArquivo(arquivo));
      return;
    }
    // The full path waits here until the person answers the replace question.
    pendente_ = caminho;
    arquivoASubstituir_ = arquivo;
    emit perguntaMudou();
    return;
  }
  emit escolhido(caminho);
}

// Emits the held path; escolherOutroNome drops it instead and sends focus back to the name.
void DialogoArquivoVM::substituir() {
  if (pendente_.isEmpty()) return;
  const QString caminho = pendente_;
  pendente_.clear();
  arquivoASubstituir_.clear();
  emit perguntaMudou();
  emit escolhido(caminho);
}

void DialogoArquivoVM::escolherOutroNome() {
  if (pendente_.isEmpty()) return;
  pendente_.clear();
  arquivoASubstituir_.clear();
  emit perguntaMudou();
  emit focarNome();
}

}  // namespace lareo::ui
