/*
 * Texts for the app's own open and save dialog: button labels, field names and help, the places
 * list, the replace-file confirmation, and the errors for names and folders it cannot use. Plain
 * labels are constant QML properties. The invokable builders fill a path or name into a template.
 * The size, filter and error builders are plain static functions, callable only from C++.
 */
#pragma once
// Texts group "dialogoArquivo": Lareo's own open and save dialog, shown when
// the desktop offers none of its own.
#include "textos.h"

// Registered as the QML singleton TextosDialogoArquivo. tipoPasta and rotuloPasta hold the same
// text but are separate entries, so each can change on its own.
class TextosDialogoArquivo : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString salvar READ salvar CONSTANT)
  Q_PROPERTY(QString abrir READ abrir CONSTANT)
  Q_PROPERTY(QString escolherEstaPasta READ escolherEstaPasta CONSTANT)
  Q_PROPERTY(QString rotuloPasta READ rotuloPasta CONSTANT)
  Q_PROPERTY(QString ajudaPasta READ ajudaPasta CONSTANT)
  Q_PROPERTY(QString rotuloNome READ rotuloNome CONSTANT)
  Q_PROPERTY(QString rotuloArquivo READ rotuloArquivo CONSTANT)
  Q_PROPERTY(QString ajudaCampo READ ajudaCampo CONSTANT)
  Q_PROPERTY(QString subir READ subir CONSTANT)
  Q_PROPERTY(QString subirNome READ subirNome CONSTANT)
  Q_PROPERTY(QString lugares READ lugares CONSTANT)
  Q_PROPERTY(QString pastaPessoal READ pastaPessoal CONSTANT)
  Q_PROPERTY(QString documentos READ documentos CONSTANT)
  Q_PROPERTY(QString areaDeTrabalho READ areaDeTrabalho CONSTANT)
  Q_PROPERTY(QString removivel READ removivel CONSTANT)
  Q_PROPERTY(QString tipoPasta READ tipoPasta CONSTANT)
  Q_PROPERTY(QString vazia READ vazia CONSTANT)
  Q_PROPERTY(QString carregando READ carregando CONSTANT)
  Q_PROPERTY(QString rotuloTipo READ rotuloTipo CONSTANT)
  Q_PROPERTY(QString substituir READ substituir CONSTANT)
  Q_PROPERTY(QString escolherOutroNome READ escolherOutroNome CONSTANT)
  Q_PROPERTY(QString substituirTexto READ substituirTexto CONSTANT)

 public:
  LAREO_TEXTO(salvar, "Salvar")
  LAREO_TEXTO(abrir, "Abrir")
  LAREO_TEXTO(escolherEstaPasta, "Escolher esta pasta")
  LAREO_TEXTO(rotuloPasta, "Pasta")
  LAREO_TEXTO(ajudaPasta, "Vazio: a pasta aberta acima. Ou digite o caminho de uma pasta.")
  LAREO_TEXTO(rotuloNome, "Nome do arquivo")
  LAREO_TEXTO(rotuloArquivo, "Arquivo")
  LAREO_TEXTO(ajudaCampo, "Você também pode digitar ou colar o caminho inteiro, como ~/Documentos/arquivo.")
  LAREO_TEXTO(subir, "↑ Subir")
  LAREO_TEXTO(subirNome, "Pasta de cima")
  LAREO_TEXTO(lugares, "Lugares")
  LAREO_TEXTO(pastaPessoal, "Pasta pessoal")
  LAREO_TEXTO(documentos, "Documentos")
  LAREO_TEXTO(areaDeTrabalho, "Área de Trabalho")
  LAREO_TEXTO(removivel, "Pendrive ou disco removível")
  LAREO_TEXTO(tipoPasta, "Pasta")
  LAREO_TEXTO(vazia, "Nenhum arquivo deste tipo nesta pasta.")
  LAREO_TEXTO(carregando, "Abrindo a pasta...")
  LAREO_TEXTO(rotuloTipo, "Tipo:")
  LAREO_TEXTO(substituir, "Substituir")
  LAREO_TEXTO(escolherOutroNome, "Escolher outro nome")
  LAREO_TEXTO(substituirTexto,
              "Já existe um arquivo com esse nome nesta pasta. Se substituir, o que ele guarda "
              "hoje será trocado pelo novo.")

  Q_INVOKABLE static QString pasta(const QString& caminho) {
    // The path goes in exactly as given, with no shortening or escaping: "/home/x" gives "Pasta:
    // /home/x".
    return lareoPreencher(QString::fromUtf8("Pasta: {caminho}"), "caminho", caminho);
  }
  Q_INVOKABLE static QString lista(const QString& pasta) {
    // Names the file list after its folder, such as "Arquivos em Documentos".
    return lareoPreencher(QString::fromUtf8("Arquivos em {pasta}"), "pasta", pasta);
  }
  // Size and modification time of a file in the list.
  static QString detalhe(const QString& tamanho, const QString& quando) {
    // Fills {tamanho} first and {quando} second. For example, "12 bytes" and "ontem" give "12
    // bytes · ontem".
    return lareoPreencher(lareoPreencher(QString::fromUtf8("{tamanho} · {quando}"), "tamanho", tamanho),
                          "quando", quando);
  }
  static QString filtro(const QString& nome, const QString& extensoes) {
    // Builds a filter label from a display name and an extension list passed as one string: "Texto
    // CSV" and "*.csv" give "Texto CSV (*.csv)".
    return lareoPreencher(lareoPreencher(QString::fromUtf8("{nome} ({extensoes})"), "nome", nome),
                          "extensoes", extensoes);
  }
  // Only exactly 1 takes the singular. Zero, negative counts and anything above 1 use the plural,
  // with QString::number and no grouping: 0 gives "0 bytes" and 2048 gives "2048 bytes".
  static QString bytes(qint64 n) {
    return n == 1 ? QString::fromUtf8("1 byte")
                  : lareoPreencher(QString::fromUtf8("{n} bytes"), "n", QString::number(n));
  }
  // The name is wrapped in typographic quotes, so "a.csv" reads "Substituir o arquivo “a.csv”?".
  Q_INVOKABLE static QString substituirTitulo(const QString& nome) {
    return lareoPreencher(QString::fromUtf8("Substituir o arquivo “{nome}”?"), "nome", nome);
  }

  // What the dialog says about a name or path it cannot take.
  LAREO_TEXTO(erroSemNome, "Digite um nome para o arquivo.")
  LAREO_TEXTO(erroEscolhaArquivo, "Escolha um arquivo da lista ou digite o caminho dele.")
  LAREO_TEXTO(erroNomeLongo, "Esse nome é longo demais para esta pasta. Use um nome mais curto.")
  static QString erroPastaNaoExiste(const QString& pasta) {
    // These error builders have no Q_PROPERTY or Q_INVOKABLE, so only C++ code can produce them.
    return lareoPreencher(QString::fromUtf8("A pasta “{pasta}” não existe."), "pasta", pasta);
  }
  static QString erroBarra(const QString& nome) {
    // For a name containing "/" whose folder part does not exist. The text tells the person to
    // replace the slash with another sign.
    return lareoPreencher(
        QString::fromUtf8("O nome “{nome}” tem “/”, que separa pastas, e essa pasta não existe. "
                          "Troque a barra por outro sinal, como “-”."),
        "nome", nome);
  }
  static QString erroAbrirPasta(const QString& pasta) {
    // The folder could not be listed; the text suggests missing permission as a likely cause.
    return lareoPreencher(QString::fromUtf8("Não consegui abrir a pasta “{pasta}”. Talvez você "
                                            "não tenha permissão para ver o que tem nela."),
                          "pasta", pasta);
  }
  static QString erroGravarPasta(const QString& pasta) {
    // The write counterpart, suggesting Documentos or a removable drive as other places to try.
    return lareoPreencher(QString::fromUtf8("Não há permissão para gravar na pasta “{pasta}”. "
                                            "Escolha outra, como Documentos ou um pendrive."),
                          "pasta", pasta);
  }
  static QString erroNaoEncontrado(const QString& nome) {
    // The typed or chosen file was not found.
    return lareoPreencher(QString::fromUtf8("Não encontrei o arquivo “{nome}”."), "nome", nome);
  }
  static QString erroSemPermissaoLer(const QString& nome) {
    // The file exists but cannot be read for lack of permission.
    return lareoPreencher(QString::fromUtf8("Não há permissão para ler o arquivo “{nome}”."),
                          "nome", nome);
  }
  static QString erroNaoEArquivo(const QString& nome) {
    // The name points at something that is not a regular file, such as a folder.
    return lareoPreencher(
        QString::fromUtf8("“{nome}” não é um arquivo comum. Escolha outro nome."), "nome", nome);
  }
};
