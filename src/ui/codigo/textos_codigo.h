#pragma once
// Texts group "codigo": the field that reads a bill's code (boleto or Pix) on
// the record form and the bill forms, what it shows and why it refuses.
#include "comum/textos.h"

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

 public:
  LAREO_TEXTO(rotulo, "Código do boleto ou Pix")
  LAREO_TEXTO(exemplo, "Cole aqui ou digite os números")
  LAREO_TEXTO(ajuda, "Lemos o valor e o vencimento do código. Nada é enviado para fora do computador.")
  LAREO_TEXTO(ler, "Ler código")
  LAREO_TEXTO(limpar, "Limpar código")
  LAREO_TEXTO(resumoTitulo, "O que o código diz")
  LAREO_TEXTO(marcarPaga, "Marcar como paga")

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
    return lareoPreencher(lareoPreencher(QString::fromUtf8("{rotulo}: {valor}"), "rotulo", rotulo),
                          "valor", valor);
  }
  Q_INVOKABLE static QString recusaBloco(int bloco) {
    return lareoPreencher(
        QString::fromUtf8("O {n}º bloco do código não confere. Confira os números."), "n",
        QString::number(bloco));
  }
  Q_INVOKABLE static QString recusaTamanho(int quantidade) {
    return lareoPreencher(
        QString::fromUtf8("O código tem {n} números. Um boleto tem 47 (44 no código de barras) e "
                          "uma conta de consumo, 48. Confira se faltou ou sobrou algum."),
        "n", QString::number(quantidade));
  }

  // Titles of what was read.
  Q_INVOKABLE static QString boletoDo(const QString& banco) {
    return lareoPreencher(QString::fromUtf8("Boleto · {banco}"), "banco", banco);
  }
  Q_INVOKABLE static QString bancoDeCodigo(const QString& codigo) {
    return lareoPreencher(QString::fromUtf8("Banco {codigo}"), "codigo", codigo);
  }
  Q_INVOKABLE static QString bancoComCodigo(const QString& nome, const QString& codigo) {
    return lareoPreencher(lareoPreencher(QString::fromUtf8("{nome} ({codigo})"), "nome", nome),
                          "codigo", codigo);
  }
  Q_INVOKABLE static QString pixPara(const QString& nome) {
    return lareoPreencher(QString::fromUtf8("Pix · {nome}"), "nome", nome);
  }
  Q_INVOKABLE static QString jaRegistrado(const QString& diaMes) {
    return lareoPreencher(QString::fromUtf8("Este boleto já foi registrado em {dia}."), "dia",
                          diaMes);
  }
  Q_INVOKABLE static QString pixJaRegistrado(const QString& diaMes) {
    return lareoPreencher(QString::fromUtf8("Este Pix já foi registrado em {dia}."), "dia",
                          diaMes);
  }
  // The record form's offer: "Parece a conta fixa Luz de março, R$ 150,00, vence dia 10."
  Q_INVOKABLE static QString contaQueCombina(const QString& nome, const QString& mes,
                                             const QString& valor, const QString& dia) {
    QString t = QString::fromUtf8(
        "Parece a conta fixa {nome} de {mes} ({valor}, vence dia {dia}). Marcar como paga com o "
        "valor acima?");
    t = lareoPreencher(t, "nome", nome);
    t = lareoPreencher(t, "mes", mes);
    t = lareoPreencher(t, "valor", valor);
    return lareoPreencher(t, "dia", dia);
  }
  Q_INVOKABLE static QString marcarPagaNome(const QString& nome) {
    return lareoPreencher(QString::fromUtf8("Marcar {nome} como paga"), "nome", nome);
  }
};
