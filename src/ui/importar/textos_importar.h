/*
 * Supplies the statement-import screen's Portuguese wording to QML as one singleton. Labels, help
 * and plain error messages are constant properties. Messages that carry a count, a line number or
 * a piece of the file are static invokable functions. Where the wording changes with the count,
 * those functions choose the singular or plural text first. They then fill each {…} placeholder
 * through lareoPreencher, nesting one call inside another when a text has two placeholders.
 */
#pragma once
// Texts group "importar": importing a bank or card statement.
#include "comum/textos.h"

// Registered with QML_SINGLETON, so every screen shares one object. Every property is CONSTANT, so
// QML reads each text once and never waits for a change signal. The Q_INVOKABLE functions are
// static and read no member state, so their result depends only on their arguments.
class TextosImportar : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString botao READ botao CONSTANT)
  Q_PROPERTY(QString titulo READ titulo CONSTANT)
  Q_PROPERTY(QString ajuda READ ajuda CONSTANT)
  Q_PROPERTY(QString escolherArquivo READ escolherArquivo CONSTANT)
  Q_PROPERTY(QString dialogoTitulo READ dialogoTitulo CONSTANT)
  Q_PROPERTY(QString dialogoFiltro READ dialogoFiltro CONSTANT)
  Q_PROPERTY(QString lendo READ lendo CONSTANT)
  Q_PROPERTY(QString importarAoFimDaLeitura READ importarAoFimDaLeitura CONSTANT)
  Q_PROPERTY(QString mapearTitulo READ mapearTitulo CONSTANT)
  Q_PROPERTY(QString mapearAjuda READ mapearAjuda CONSTANT)
  Q_PROPERTY(QString colunaData READ colunaData CONSTANT)
  Q_PROPERTY(QString colunaDescricao READ colunaDescricao CONSTANT)
  Q_PROPERTY(QString colunaValor READ colunaValor CONSTANT)
  Q_PROPERTY(QString colunaDebito READ colunaDebito CONSTANT)
  Q_PROPERTY(QString colunaCredito READ colunaCredito CONSTANT)
  Q_PROPERTY(QString debitoECredito READ debitoECredito CONSTANT)
  Q_PROPERTY(QString exemplos READ exemplos CONSTANT)
  Q_PROPERTY(QString continuar READ continuar CONSTANT)
  Q_PROPERTY(QString inverter READ inverter CONSTANT)
  Q_PROPERTY(QString cancelar READ cancelar CONSTANT)
  Q_PROPERTY(QString marcaFatura READ marcaFatura CONSTANT)
  Q_PROPERTY(QString marcaTransferencia READ marcaTransferencia CONSTANT)
  Q_PROPERTY(QString listaTitulo READ listaTitulo CONSTANT)
  Q_PROPERTY(QString semTipo READ semTipo CONSTANT)
  Q_PROPERTY(QString tipoDaLinha READ tipoDaLinha CONSTANT)
  Q_PROPERTY(QString marcaMesmoId READ marcaMesmoId CONSTANT)
  Q_PROPERTY(QString marcaParecida READ marcaParecida CONSTANT)
  Q_PROPERTY(QString marcaRepetida READ marcaRepetida CONSTANT)
  Q_PROPERTY(QString importando READ importando CONSTANT)
  Q_PROPERTY(QString desfazer READ desfazer CONSTANT)
  Q_PROPERTY(QString desfeito READ desfeito CONSTANT)
  Q_PROPERTY(QString outroArquivo READ outroArquivo CONSTANT)
  Q_PROPERTY(QString verRegistros READ verRegistros CONSTANT)
  Q_PROPERTY(QString erroArquivoVazio READ erroArquivoVazio CONSTANT)
  Q_PROPERTY(QString erroArquivoGrande READ erroArquivoGrande CONSTANT)
  Q_PROPERTY(QString erroNaoAbriu READ erroNaoAbriu CONSTANT)
  Q_PROPERTY(QString erroFormato READ erroFormato CONSTANT)
  Q_PROPERTY(QString erroSemLancamentos READ erroSemLancamentos CONSTANT)
  Q_PROPERTY(QString erroMapeamento READ erroMapeamento CONSTANT)
  Q_PROPERTY(QString erroInvestimentos READ erroInvestimentos CONSTANT)
  Q_PROPERTY(QString erroTipoDesconhecido READ erroTipoDesconhecido CONSTANT)
  Q_PROPERTY(QString erroDemorado READ erroDemorado CONSTANT)
  Q_PROPERTY(QString erroGeral READ erroGeral CONSTANT)
  Q_PROPERTY(QString erroImportar READ erroImportar CONSTANT)
  Q_PROPERTY(QString erroDesfazer READ erroDesfazer CONSTANT)

 public:
  // Each LAREO_TEXTO line gives the getter that a Q_PROPERTY above names as its READ function,
  // paired by name, with its fixed text; a new property needs both a declaration above and a line
  // here.
  LAREO_TEXTO(botao, "Importar extrato")
  LAREO_TEXTO(titulo, "Importar extrato")
  LAREO_TEXTO(ajuda,
              "Escolha o extrato do banco ou a fatura do cartão que você baixou, em OFX ou CSV. "
              "Nada é gravado antes de você conferir.")
  LAREO_TEXTO(escolherArquivo, "Escolher arquivo")
  LAREO_TEXTO(dialogoTitulo, "Escolher extrato")
  LAREO_TEXTO(dialogoFiltro, "Extrato OFX ou CSV")
  LAREO_TEXTO(lendo, "Lendo o arquivo...")
  // The import button while the lines read so far are shown.
  LAREO_TEXTO(importarAoFimDaLeitura, "Importar quando a leitura terminar")
  LAREO_TEXTO(mapearTitulo, "Quais colunas são quais?")
  LAREO_TEXTO(mapearAjuda,
              "Não reconheci as colunas deste arquivo. Escolha onde estão a data, a descrição e o "
              "valor. Vou lembrar da escolha para arquivos iguais.")
  LAREO_TEXTO(colunaData, "Data")
  LAREO_TEXTO(colunaDescricao, "Descrição")
  LAREO_TEXTO(colunaValor, "Valor")
  LAREO_TEXTO(colunaDebito, "Débito (saída)")
  LAREO_TEXTO(colunaCredito, "Crédito (entrada)")
  LAREO_TEXTO(debitoECredito, "Saídas e entradas ficam em colunas separadas")
  LAREO_TEXTO(exemplos, "Primeiras linhas do arquivo")
  LAREO_TEXTO(continuar, "Continuar")
  LAREO_TEXTO(inverter, "Neste arquivo, compras aparecem como positivas?")
  LAREO_TEXTO(cancelar, "Cancelar")
  LAREO_TEXTO(marcaFatura, "Pagamento da fatura")
  LAREO_TEXTO(marcaTransferencia, "Transferência")
  LAREO_TEXTO(listaTitulo, "Lançamentos do extrato")
  LAREO_TEXTO(semTipo, "Sem tipo")
  LAREO_TEXTO(tipoDaLinha, "Tipo")
  LAREO_TEXTO(marcaMesmoId, "Já importado antes")
  LAREO_TEXTO(marcaParecida, "Parece já registrado")
  LAREO_TEXTO(marcaRepetida, "Repetido no arquivo")
  LAREO_TEXTO(importando, "Importando...")
  LAREO_TEXTO(desfazer, "Desfazer importação")
  LAREO_TEXTO(desfeito, "Importação desfeita.")
  LAREO_TEXTO(outroArquivo, "Importar outro arquivo")
  LAREO_TEXTO(verRegistros, "Ver registros")
  LAREO_TEXTO(erroArquivoVazio, "Este arquivo está vazio.")
  LAREO_TEXTO(erroArquivoGrande,
              "Este arquivo tem mais de 10 MB. Baixe o extrato de um período menor.")
  LAREO_TEXTO(erroNaoAbriu, "Não consegui abrir o arquivo. Veja se ele ainda está lá e tente de novo.")
  LAREO_TEXTO(erroFormato, "Este arquivo não é um extrato OFX nem CSV.")
  LAREO_TEXTO(erroSemLancamentos, "Não achei nenhum lançamento neste arquivo.")
  LAREO_TEXTO(erroMapeamento, "Escolha uma coluna diferente para cada item.")
  LAREO_TEXTO(erroInvestimentos,
              "Este arquivo é de investimentos; o Lareo importa extratos de conta e de cartão.")
  LAREO_TEXTO(erroTipoDesconhecido,
              "Este arquivo OFX não traz extrato de conta nem de cartão; o Lareo importa "
              "extratos de conta e de cartão.")
  LAREO_TEXTO(erroDemorado,
              "A leitura deste arquivo passou do limite e foi interrompida. Veja se ele é mesmo "
              "o extrato baixado do banco.")
  LAREO_TEXTO(erroGeral, "Não consegui ler o arquivo. Tente de novo.")
  LAREO_TEXTO(erroImportar, "Não consegui importar. Nada foi gravado. Tente de novo.")
  LAREO_TEXTO(erroDesfazer, "Não consegui desfazer a importação. Tente de novo.")

  // The errors that name a line of the file.
  Q_INVOKABLE static QString erroIncompleto(int linha) {
    // The only placeholder is {linha}, filled with the line number in decimal, for example 42
    // gives "ele acaba na linha 42".
    return lareoPreencher(
        QString::fromUtf8("O extrato está incompleto: ele acaba na linha {linha}. Baixe o arquivo "
                          "de novo."),
        "linha", QString::number(linha));
  }
  // Same single {linha} fill as erroIncompleto, for a line of an OFX file that could not be read.
  Q_INVOKABLE static QString erroOfx(int linha) {
    return lareoPreencher(QString::fromUtf8("Não consegui ler o extrato na linha {linha}."),
                          "linha", QString::number(linha));
  }
  // Reported for a CSV line whose column count differs from the others; linha is written as
  // passed, with no offset added.
  Q_INVOKABLE static QString erroColunas(int linha) {
    return lareoPreencher(
        QString::fromUtf8("A linha {linha} tem um número de colunas diferente das outras."),
        "linha", QString::number(linha));
  }
  Q_INVOKABLE static QString erroData(int linha, const QString& trecho) {
    return lareoPreencher(
        lareoPreencher(QString::fromUtf8("Linha {linha}: não entendi a data “{trecho}”."), "linha",
                       QString::number(linha)),
        "trecho", trecho);
  }
  // Same two-step fill as erroData, for a value that could not be understood; trecho is the text
  // of the file as the caller passes it.
  Q_INVOKABLE static QString erroValor(int linha, const QString& trecho) {
    return lareoPreencher(
        lareoPreencher(QString::fromUtf8("Linha {linha}: não entendi o valor “{trecho}”."),
                       "linha", QString::number(linha)),
        "trecho", trecho);
  }
  // While the rest of the file is read: "Lendo… 1.200 lançamentos até agora";
  // `numero` is `n` as it is written.
  Q_INVOKABLE static QString lendoN(int n, const QString& numero) {
    // n only chooses the wording, and numero is what gets written. Only n == 1 takes the singular,
    // so 0 reads "0 lançamentos". A caller that passes n as 1200 and numero as "1.200" gets
    // "Lendo… 1.200 lançamentos até agora".
    return lareoPreencher(QString::fromUtf8(n == 1 ? "Lendo… {n} lançamento até agora"
                                                   : "Lendo… {n} lançamentos até agora"),
                          "n", numero);
  }
  // "Importar 12 lançamentos" (one: "Importar 1 lançamento").
  Q_INVOKABLE static QString importarN(int n) {
    // Here n is both the chooser and the number written, via QString::number, so no thousands
    // separator is added. Only exactly 1 is singular; 0 gives "Importar 0 lançamentos".
    return lareoPreencher(QString::fromUtf8(n == 1 ? "Importar {n} lançamento"
                                                   : "Importar {n} lançamentos"),
                          "n", QString::number(n));
  }
  // Text shown after an import, for example 3 gives "3 lançamentos importados."; the noun and the
  // participle both follow the count.
  Q_INVOKABLE static QString importados(int n) {
    return lareoPreencher(QString::fromUtf8(n == 1 ? "{n} lançamento importado."
                                                   : "{n} lançamentos importados."),
                          "n", QString::number(n));
  }
  // The totals of what will be imported.
  Q_INVOKABLE static QString totais(const QString& entrou, const QString& saiu) {
    // Both amounts come in already formatted as text. {entrou} is filled first and {saiu} second,
    // for example "R$ 100,00" and "R$ 40,00" give "Entram R$ 100,00 · Saem R$ 40,00".
    return lareoPreencher(
        lareoPreencher(QString::fromUtf8("Entram {entrou} · Saem {saiu}"), "entrou", entrou),
        "saiu", saiu);
  }
  // Counts the file lines left out of the preview. The verb agrees with the count as well as the
  // noun, "ficou" for 1 and "ficaram" for any other number.
  Q_INVOKABLE static QString ignoradas(int n) {
    return lareoPreencher(
        QString::fromUtf8(n == 1 ? "{n} linha de saldo, total ou sem valor ficou de fora."
                                 : "{n} linhas de saldo, total ou sem valor ficaram de fora."),
        "n", QString::number(n));
  }
  // A line's tick box for assistive technology: "Importar Padaria, R$ 12,50".
  Q_INVOKABLE static QString marcarLinha(const QString& descricao, const QString& valor) {
    // {descricao} is filled before {valor}, and both come in as display text; the valor argument
    // carries its own currency formatting.
    return lareoPreencher(lareoPreencher(QString::fromUtf8("Importar {descricao}, {valor}"),
                                         "descricao", descricao),
                          "valor", valor);
  }
  // Accessible name of a line's category chooser, for example "Tipo de Padaria".
  Q_INVOKABLE static QString tipoDe(const QString& descricao) {
    return lareoPreencher(QString::fromUtf8("Tipo de {descricao}"), "descricao", descricao);
  }
  // Accessible reading of an amount that came in; the caller passes the amount already formatted,
  // without needing a sign to show direction.
  Q_INVOKABLE static QString entrouValor(const QString& valor) {
    return lareoPreencher(QString::fromUtf8("Entrou {valor}"), "valor", valor);
  }
  // The outgoing counterpart of entrouValor, so the direction is said in words rather than by a
  // minus sign.
  Q_INVOKABLE static QString saiuValor(const QString& valor) {
    return lareoPreencher(QString::fromUtf8("Saiu {valor}"), "valor", valor);
  }
  // "Parcela 3 de 6", for an instalment the description names.
  Q_INVOKABLE static QString parcela(int numero, int total) {
    // numero and total are written as passed and are not checked against each other; numero 3 and
    // total 6 give "Parcela 3 de 6".
    return lareoPreencher(lareoPreencher(QString::fromUtf8("Parcela {numero} de {total}"),
                                         "numero", QString::number(numero)),
                          "total", QString::number(total));
  }
  // The offer of a line that looks like a bill's payment: "Pagar Luz com esta linha".
  Q_INVOKABLE static QString pagarConta(const QString& nome) {
    // nome is the bill's name as the caller gives it, put into the single {nome} placeholder.
    return lareoPreencher(QString::fromUtf8("Pagar {nome} com esta linha"), "nome", nome);
  }
  // Heading of a column in the mapping step. n is written as passed with no offset, so 1 gives
  // "Coluna 1".
  Q_INVOKABLE static QString coluna(int n) {
    return lareoPreencher(QString::fromUtf8("Coluna {n}"), "n", QString::number(n));
  }
};
