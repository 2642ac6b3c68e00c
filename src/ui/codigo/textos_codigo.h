/*
 * Gathers the code field's fixed Portuguese texts and the static builders that put values into its
 * templates. Fixed texts come from LAREO_TEXTO, and only some of them are also QML properties.
 * Each builder decodes a UTF-8 template with QString::fromUtf8, then fills one named placeholder
 * per lareoPreencher call; templates with several placeholders nest or chain these calls. The
 * builders take values their callers have already formatted, such as amounts, dates and bank
 * names. They change nothing, and being static they need no instance of the class.
 */
#pragma once
// Texts group "codigo": the field that reads a bill's code (boleto or Pix) on
// the record form and the bill forms, what it shows and why it refuses.
#include "comum/textos.h"

// A QML singleton with no state of its own: the eleven Q_PROPERTY lines expose only some texts as
// CONSTANT, and the other LAREO_TEXTO entries below have no property here.
class TextosCodigo : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString rotulo READ rotulo CONSTANT)
  Q_PROPERTY(QString exemplo READ exemplo CONSTANT)
  Q_PROPERTY(QString ajuda READ ajuda CONSTANT)
  Q_PROPERTY(QString ler READ ler CONSTANT)
  Q_PROPERTY(QString limpar READ limpar CONSTANT)
  Q_PROPERTY(QString resumoTitulo READ resumoTitulo CONSTANT)
  Q_PROPERTY(QString marcarPaga READ marcarPaga CONSTANT)
  Q_PROPERTY(QString abrirArquivo READ abrirArquivo CONSTANT)
  Q_PROPERTY(QString lendoArquivo READ lendoArquivo CONSTANT)
  Q_PROPERTY(QString escolherCodigo READ escolherCodigo CONSTANT)
  Q_PROPERTY(QString trocarPeloDoArquivo READ trocarPeloDoArquivo CONSTANT)

 public:
  // Each LAREO_TEXTO pairs a name with its fixed text, and a property above that uses the same
  // name reads its getter, so renaming one means renaming the other.
  LAREO_TEXTO(rotulo, "Código do boleto ou Pix")
  LAREO_TEXTO(exemplo, "Cole aqui ou digite os números")
  LAREO_TEXTO(ajuda, "Lemos o valor e o vencimento do código. Nada é enviado para fora do computador.")
  LAREO_TEXTO(ler, "Ler código")
  LAREO_TEXTO(limpar, "Limpar código")
  LAREO_TEXTO(resumoTitulo, "O que o código diz")
  LAREO_TEXTO(marcarPaga, "Marcar como paga")

  // Opening the bill's file.
  LAREO_TEXTO(abrirArquivo, "Abrir boleto (PDF ou imagem)")
  LAREO_TEXTO(dialogoTitulo, "Abrir boleto")
  LAREO_TEXTO(dialogoFiltro, "Boleto em PDF ou imagem")
  LAREO_TEXTO(lendoArquivo, "Lendo o arquivo...")
  LAREO_TEXTO(escolherCodigo, "O arquivo tem mais de um código. Qual você vai usar?")
  LAREO_TEXTO(trocarPeloDoArquivo,
              "Este código estava no arquivo. Usar no lugar do que foi digitado?")
  LAREO_TEXTO(arquivoNaoAbriu,
              "Não foi possível abrir esse arquivo. Confira se ele ainda está na pasta e tente de novo.")
  LAREO_TEXTO(arquivoGrande,
              "Esse arquivo é grande demais para um boleto (mais de 40 MB). Abra o PDF do boleto ou uma "
              "foto menor.")
  LAREO_TEXTO(arquivoFormato,
              "Esse arquivo não é um PDF nem uma imagem PNG ou JPEG. Abra o boleto em um desses formatos.")
  LAREO_TEXTO(arquivoDanificado,
              "Esse arquivo está danificado ou incompleto e não pôde ser lido. Baixe o boleto de novo.")
  LAREO_TEXTO(arquivoProtegido,
              "Esse PDF está protegido por senha. Abra-o no seu leitor de PDF e copie o código do "
              "boleto para cá.")
  LAREO_TEXTO(arquivoDemorou,
              "A leitura desse arquivo demorou demais e foi interrompida. Copie o código do boleto e "
              "cole aqui.")
  LAREO_TEXTO(arquivoSemLeitor,
              "O leitor de boletos do Lareo não foi encontrado. Reinstale o Lareo ou digite o código.")
  LAREO_TEXTO(arquivoSemCodigo,
              "Não encontramos um código de boleto ou Pix nesse arquivo. Confira se é o boleto ou "
              "digite o código.")

  // What was read.
  LAREO_TEXTO(boleto, "Boleto")
  LAREO_TEXTO(pix, "Pix")
  LAREO_TEXTO(banco, "Banco")
  LAREO_TEXTO(valor, "Valor")
  LAREO_TEXTO(vencimento, "Vencimento")
  LAREO_TEXTO(recebedor, "Quem recebe")
  LAREO_TEXTO(cidade, "Cidade")
  LAREO_TEXTO(chave, "Chave Pix")
  LAREO_TEXTO(localizacao, "Endereço da cobrança (não é aberto)")
  LAREO_TEXTO(identificador, "Identificador")
  LAREO_TEXTO(descricao, "Descrição")
  LAREO_TEXTO(segmento, "Tipo de conta")
  LAREO_TEXTO(valorEmAberto, "em aberto")
  LAREO_TEXTO(semVencimento, "não vem no código")
  LAREO_TEXTO(faltaValor, "O código não traz o valor: digite quanto vai pagar.")
  LAREO_TEXTO(faltaValorReferencia,
              "O código traz uma referência, não o valor: digite o valor da conta.")
  LAREO_TEXTO(faltaVencimento, "O código não traz o vencimento: confira a data na conta.")
  LAREO_TEXTO(segmentoPrefeituras, "Prefeitura")
  LAREO_TEXTO(segmentoSaneamento, "Água e esgoto")
  LAREO_TEXTO(segmentoEnergia, "Energia elétrica e gás")
  LAREO_TEXTO(segmentoTelecom, "Telefone e internet")
  LAREO_TEXTO(segmentoGoverno, "Órgão do governo")
  LAREO_TEXTO(segmentoCarnes, "Carnê")
  LAREO_TEXTO(segmentoMultas, "Multa de trânsito")
  LAREO_TEXTO(segmentoBanco, "Conta do banco")
  LAREO_TEXTO(segmentoOutro, "Conta de consumo")

  // Refusals: each says what to check.
  LAREO_TEXTO(recusaVazio, "Cole ou digite o código do boleto ou do Pix.")
  LAREO_TEXTO(recusaLongo, "Esse texto é longo demais para um código. Cole só o código.")
  LAREO_TEXTO(recusaCaracteres,
              "O código do boleto só tem números. Confira se colou mais alguma coisa junto.")
  LAREO_TEXTO(recusaGeral, "O 4º ou o 5º bloco do código não confere. Confira os números.")
  LAREO_TEXTO(recusaCodigoBarras, "O código de barras não confere. Confira os números.")
  LAREO_TEXTO(recusaArrecadacao, "O código não confere. Confira os números.")
  LAREO_TEXTO(recusaMoeda, "Esse boleto não é em reais. Confira o código.")
  LAREO_TEXTO(recusaSem8,
              "Um código de 48 números começa com 8. Confira se é o código certo.")
  LAREO_TEXTO(recusaIdentificador,
              "O terceiro número do código deve ser 6, 7, 8 ou 9. Confira os números.")
  LAREO_TEXTO(recusaPixIncompleto, "O código Pix está incompleto. Copie o código inteiro de novo.")
  LAREO_TEXTO(recusaPixSemCrc,
              "O código Pix está sem o final de conferência. Copie o código inteiro de novo.")
  LAREO_TEXTO(recusaPixCrc, "O código Pix não confere. Copie o código de novo, sem mudar nada.")
  LAREO_TEXTO(recusaPixNaoEPix, "Esse código não é um Pix. Confira o que foi colado.")
  LAREO_TEXTO(recusaPixSemChave,
              "O código Pix não diz para quem vai o dinheiro. Peça outro código a quem cobra.")
  LAREO_TEXTO(recusaPixValor, "O valor dentro do código Pix não pôde ser lido. Confira o código.")
  LAREO_TEXTO(recusaPixTexto,
              "O código Pix tem caracteres que não podem estar nele. Copie o código de novo.")
  // One line of what was read: "Valor: R$ 150,75".
  Q_INVOKABLE static QString linha(const QString& rotulo, const QString& valor) {
    // The label is filled first and the value goes into that result, so the label "Vencimento"
    // with the value "não vem no código" gives "Vencimento: não vem no código".
    return lareoPreencher(lareoPreencher(QString::fromUtf8("{rotulo}: {valor}"), "rotulo", rotulo),
                          "valor", valor);
  }
  // The block's number is written with QString::number, so recusaBloco(2) gives "O 2º bloco do
  // código não confere. Confira os números."; fromUtf8 keeps the "º" and the accents of the
  // literal intact.
  Q_INVOKABLE static QString recusaBloco(int bloco) {
    return lareoPreencher(
        QString::fromUtf8("O {n}º bloco do código não confere. Confira os números."), "n",
        QString::number(bloco));
  }
  // The count is written as given, with no check against 44, 47 or 48, so recusaTamanho(46) starts
  // "O código tem 46 números."
  Q_INVOKABLE static QString recusaTamanho(int quantidade) {
    return lareoPreencher(
        QString::fromUtf8("O código tem {n} números. Um boleto tem 47 (44 no código de barras) e "
                          "uma conta de consumo, 48. Confira se faltou ou sobrou algum."),
        "n", QString::number(quantidade));
  }

  // Titles of what was read.
  Q_INVOKABLE static QString boletoDo(const QString& banco) {
    // Composes with the builders below: boletoDo(bancoDeCodigo("123")) gives "Boleto · Banco 123",
    // and the middle dot is one reason the template is decoded as UTF-8.
    return lareoPreencher(QString::fromUtf8("Boleto · {banco}"), "banco", banco);
  }
  Q_INVOKABLE static QString bancoDeCodigo(const QString& codigo) {
    return lareoPreencher(QString::fromUtf8("Banco {codigo}"), "codigo", codigo);
  }
  // Name first, then the code in parentheses, so a name "Banco X" with code "123" gives "Banco X
  // (123)".
  Q_INVOKABLE static QString bancoComCodigo(const QString& nome, const QString& codigo) {
    return lareoPreencher(lareoPreencher(QString::fromUtf8("{nome} ({codigo})"), "nome", nome),
                          "codigo", codigo);
  }
  Q_INVOKABLE static QString pixPara(const QString& nome) {
    return lareoPreencher(QString::fromUtf8("Pix · {nome}"), "nome", nome);
  }
  // The day and month arrive already written by the caller and go in unchanged; this template does
  // no date formatting.
  Q_INVOKABLE static QString jaRegistrado(const QString& diaMes) {
    return lareoPreencher(QString::fromUtf8("Este boleto já foi registrado em {dia}."), "dia",
                          diaMes);
  }
  // Same shape as jaRegistrado, with the noun "Pix" in place of "boleto", so the caller picks the
  // builder by the kind of code.
  Q_INVOKABLE static QString pixJaRegistrado(const QString& diaMes) {
    return lareoPreencher(QString::fromUtf8("Este Pix já foi registrado em {dia}."), "dia",
                          diaMes);
  }
  // The record form's offer: "Parece a conta fixa Luz de março, R$ 150,00, vence dia 10."
  Q_INVOKABLE static QString contaQueCombina(const QString& nome, const QString& mes,
                                             const QString& valor, const QString& dia) {
    // Four fills in a row, each on the result of the one before; contaQueCombina("Luz", "março",
    // "R$ 150,00", "10") gives "Parece a conta fixa Luz de março (R$ 150,00, vence dia 10). Marcar
    // como paga com o valor acima?".
    QString t = QString::fromUtf8(
        "Parece a conta fixa {nome} de {mes} ({valor}, vence dia {dia}). Marcar como paga com o "
        "valor acima?");
    t = lareoPreencher(t, "nome", nome);
    t = lareoPreencher(t, "mes", mes);
    t = lareoPreencher(t, "valor", valor);
    return lareoPreencher(t, "dia", dia);
  }
  // Both counts are written as given, with no check that lidas is at most total;
  // arquivoSemCodigoNasPaginas(5, 12) starts "Lemos as primeiras 5 das 12 páginas desse PDF".
  Q_INVOKABLE static QString arquivoSemCodigoNasPaginas(int lidas, int total) {
    return lareoPreencher(
        lareoPreencher(QString::fromUtf8("Lemos as primeiras {lidas} das {total} páginas desse PDF e "
                                         "não encontramos um código de boleto ou Pix. Abra só o "
                                         "boleto ou digite o código."),
                       "lidas", QString::number(lidas)),
        "total", QString::number(total));
  }
  // The date goes in as the caller wrote it, so venceEm("10/11/2026") gives "vence em 10/11/2026".
  Q_INVOKABLE static QString venceEm(const QString& data) {
    return lareoPreencher(QString::fromUtf8("vence em {data}"), "data", data);
  }
  // The button that takes one of a file's codes: "Usar Boleto · Itaú, R$ 150,75 · vence em 10/11/2026".
  Q_INVOKABLE static QString usarCodigo(const QString& titulo, const QString& detalhe) {
    return lareoPreencher(lareoPreencher(QString::fromUtf8("Usar {titulo}, {detalhe}"), "titulo", titulo),
                          "detalhe", detalhe);
  }
  // marcarPagaNome("Luz") gives "Marcar Luz como paga"; with no name, the fixed marcarPaga text
  // reads "Marcar como paga".
  Q_INVOKABLE static QString marcarPagaNome(const QString& nome) {
    return lareoPreencher(QString::fromUtf8("Marcar {nome} como paga"), "nome", nome);
  }
};
