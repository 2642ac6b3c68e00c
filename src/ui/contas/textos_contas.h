/*
 * Exposes the bills screen's texts and those of its forms to QML as one singleton. Each fixed text
 * is a CONSTANT read-only property, so QML reads it once and needs no change signal. The texts
 * that take values are Q_INVOKABLE static functions that fill a template through lareoPreencher.
 * Every READ name in the property list needs a getter of the same name made by a LAREO_TEXTO line
 * further down. The same wording also appears as separate literals in contas_textos.h for C++
 * callers, so changing one copy does not change the other.
 */
#pragma once
// Texts group "contas": the bills screen and the three bill forms.
#include "comum/textos.h"

// QML_ELEMENT with QML_SINGLETON registers the class as a single shared instance, so QML reaches
// every property and invokable below through the type name.
class TextosContas : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString titulo READ titulo CONSTANT)
  Q_PROPERTY(QString novaContaFixa READ novaContaFixa CONSTANT)
  Q_PROPERTY(QString novaCompraParcelada READ novaCompraParcelada CONSTANT)
  Q_PROPERTY(QString paguei READ paguei CONSTANT)
  Q_PROPERTY(QString erroCarregar READ erroCarregar CONSTANT)
  Q_PROPERTY(QString tentarDeNovo READ tentarDeNovo CONSTANT)
  Q_PROPERTY(QString jaPago READ jaPago CONSTANT)
  Q_PROPERTY(QString faltaPagar READ faltaPagar CONSTANT)
  Q_PROPERTY(QString resumoRotulo READ resumoRotulo CONSTANT)
  Q_PROPERTY(QString nenhumaNoMes READ nenhumaNoMes CONSTANT)
  Q_PROPERTY(QString pago READ pago CONSTANT)
  Q_PROPERTY(QString apagar READ apagar CONSTANT)
  Q_PROPERTY(QString proximosMeses READ proximosMeses CONSTANT)
  Q_PROPERTY(QString nenhumaConta READ nenhumaConta CONSTANT)
  Q_PROPERTY(QString pararTitulo READ pararTitulo CONSTANT)
  Q_PROPERTY(QString pararTexto READ pararTexto CONSTANT)
  Q_PROPERTY(QString apagarCompraTitulo READ apagarCompraTitulo CONSTANT)
  Q_PROPERTY(QString apagarCompraTexto READ apagarCompraTexto CONSTANT)
  Q_PROPERTY(QString apagado READ apagado CONSTANT)
  Q_PROPERTY(QString erroApagar READ erroApagar CONSTANT)
  Q_PROPERTY(QString nomeDaConta READ nomeDaConta CONSTANT)
  Q_PROPERTY(QString nomeDaContaExemplo READ nomeDaContaExemplo CONSTANT)
  Q_PROPERTY(QString quantoCostuma READ quantoCostuma CONSTANT)
  Q_PROPERTY(QString exemploValor150 READ exemploValor150 CONSTANT)
  Q_PROPERTY(QString venceTodoDia READ venceTodoDia CONSTANT)
  Q_PROPERTY(QString umA31 READ umA31 CONSTANT)
  Q_PROPERTY(QString ajudaDia READ ajudaDia CONSTANT)
  Q_PROPERTY(QString oQueFoiComprado READ oQueFoiComprado CONSTANT)
  Q_PROPERTY(QString oQueFoiCompradoExemplo READ oQueFoiCompradoExemplo CONSTANT)
  Q_PROPERTY(QString valorDaParcela READ valorDaParcela CONSTANT)
  Q_PROPERTY(QString exemploValor300 READ exemploValor300 CONSTANT)
  Q_PROPERTY(QString quantasParcelas READ quantasParcelas CONSTANT)
  Q_PROPERTY(QString umA120 READ umA120 CONSTANT)
  Q_PROPERTY(QString quandoVence READ quandoVence CONSTANT)
  Q_PROPERTY(QString quantoPagou READ quantoPagou CONSTANT)
  Q_PROPERTY(QString quandoPagou READ quandoPagou CONSTANT)
  Q_PROPERTY(QString erroNomeConta READ erroNomeConta CONSTANT)
  Q_PROPERTY(QString erroValor READ erroValor CONSTANT)
  Q_PROPERTY(QString erroDia READ erroDia CONSTANT)
  Q_PROPERTY(QString erroTipo READ erroTipo CONSTANT)
  Q_PROPERTY(QString erroCategorias READ erroCategorias CONSTANT)
  Q_PROPERTY(QString erroDescricao READ erroDescricao CONSTANT)
  Q_PROPERTY(QString erroQuantidade READ erroQuantidade CONSTANT)
  Q_PROPERTY(QString erroData READ erroData CONSTANT)
  Q_PROPERTY(QString erroSalvar READ erroSalvar CONSTANT)
  Q_PROPERTY(QString jaFoiPaga READ jaFoiPaga CONSTANT)
  Q_PROPERTY(QString prefixoMoeda READ prefixoMoeda CONSTANT)

  Q_PROPERTY(QString tituloEditarContaFixa READ tituloEditarContaFixa CONSTANT)
  Q_PROPERTY(QString tituloEditarCompra READ tituloEditarCompra CONSTANT)
  Q_PROPERTY(QString editar READ editar CONSTANT)
  Q_PROPERTY(QString avisoEdicaoCompra READ avisoEdicaoCompra CONSTANT)
  Q_PROPERTY(QString quantasParcelasAoTodo READ quantasParcelasAoTodo CONSTANT)
 public:
  // Each LAREO_TEXTO line supplies the getter that the matching Q_PROPERTY names as READ. Since
  // erroSalvarComDetalhe calls erroSalvar() from a static function, these getters can be called
  // without an instance.
  LAREO_TEXTO(titulo, "Contas do mês")
  LAREO_TEXTO(novaContaFixa, "Nova conta fixa")
  LAREO_TEXTO(novaCompraParcelada, "Nova compra parcelada")
  LAREO_TEXTO(paguei, "Paguei")
  LAREO_TEXTO(erroCarregar, "Não deu para abrir as contas. Tente de novo.")
  LAREO_TEXTO(tentarDeNovo, "Tentar de novo")
  LAREO_TEXTO(jaPago, "Já pago")
  LAREO_TEXTO(faltaPagar, "Falta pagar")
  LAREO_TEXTO(resumoRotulo, "Já pago / Falta pagar")
  LAREO_TEXTO(nenhumaNoMes, "Nenhuma conta neste mês. Toque num botão abaixo para cadastrar.")
  LAREO_TEXTO(pago, "✓ Pago")
  LAREO_TEXTO(apagar, "Apagar")
  LAREO_TEXTO(proximosMeses, "Nos próximos meses")
  LAREO_TEXTO(nenhumaConta, "Nenhuma conta")
  LAREO_TEXTO(pararTitulo, "Parar de contar esta conta?")
  LAREO_TEXTO(pararTexto, "Os pagamentos já registrados continuam em Registros.")
  LAREO_TEXTO(apagarCompraTitulo, "Apagar esta compra parcelada?")
  LAREO_TEXTO(apagarCompraTexto, "As parcelas que faltam saem da lista.")
  LAREO_TEXTO(apagado, "Apagado.")
  LAREO_TEXTO(erroApagar, "Não deu para apagar. Tente de novo.")
  LAREO_TEXTO(nomeDaConta, "Nome da conta")
  LAREO_TEXTO(nomeDaContaExemplo, "Ex.: Luz, aluguel")
  LAREO_TEXTO(quantoCostuma, "Quanto costuma ser?")
  LAREO_TEXTO(exemploValor150, "Ex.: 150,00")
  LAREO_TEXTO(venceTodoDia, "Vence todo dia")
  LAREO_TEXTO(umA31, "1 a 31")
  LAREO_TEXTO(ajudaDia, "Se o mês não tiver esse dia, vale o último dia do mês.")
  LAREO_TEXTO(oQueFoiComprado, "O que foi comprado?")
  LAREO_TEXTO(oQueFoiCompradoExemplo, "Ex.: Celular, geladeira")
  LAREO_TEXTO(valorDaParcela, "Valor de cada parcela")
  LAREO_TEXTO(exemploValor300, "Ex.: 300,00")
  LAREO_TEXTO(quantasParcelas, "Quantas parcelas ainda faltam?")
  LAREO_TEXTO(umA120, "1 a 120")
  LAREO_TEXTO(quandoVence, "Quando vence a próxima?")
  LAREO_TEXTO(quantoPagou, "Quanto você pagou?")
  LAREO_TEXTO(quandoPagou, "Quando pagou?")
  LAREO_TEXTO(erroNomeConta, "Escreva o nome da conta.")
  LAREO_TEXTO(erroValor, "Digite um valor maior que zero.")
  LAREO_TEXTO(erroDia, "Escolha um dia de 1 a 31.")
  LAREO_TEXTO(erroTipo, "Escolha um tipo.")
  LAREO_TEXTO(erroCategorias, "Escolha com o quê foi o gasto.")
  LAREO_TEXTO(erroDescricao, "Escreva o que foi comprado.")
  LAREO_TEXTO(erroQuantidade, "Escolha um número de 1 a 120.")
  LAREO_TEXTO(erroData, "Escolha uma data válida.")
  LAREO_TEXTO(erroSalvar, "Não deu para salvar. Tente de novo.")
  LAREO_TEXTO(jaFoiPaga, "Essa conta já foi paga.")
  LAREO_TEXTO(prefixoMoeda, "R$")
  LAREO_TEXTO(tituloEditarContaFixa, "Editar conta fixa")
  LAREO_TEXTO(tituloEditarCompra, "Editar compra parcelada")
  LAREO_TEXTO(editar, "Editar")
  // The edit form of a fixed bill: "Vale a partir de março de 2026. ..."
  Q_INVOKABLE static QString avisoEdicaoFixa(const QString& mesDeAno) {
    // The caller passes the month already written out. This function only puts that text in place
    // of the "mes" key and does no date formatting itself.
    return lareoPreencher(
        QString::fromUtf8("Vale a partir de {mes}. Os pagamentos já registrados não mudam."), "mes",
        mesDeAno);
  }
  // Declared after an invokable, but order inside the class does not matter to the Q_PROPERTY that
  // reads it.
  LAREO_TEXTO(avisoEdicaoCompra,
              "Vale para as parcelas que faltam pagar. As parcelas já pagas não mudam.")
  LAREO_TEXTO(quantasParcelasAoTodo, "Quantas parcelas ao todo?")
  Q_INVOKABLE static QString editarItem(const QString& nome) {
    // The name is inserted as given, with no trimming or escaping.
    return lareoPreencher(QString::fromUtf8("Editar {nome}"), "nome", nome);
  }
  // Due lines of the list ("vence dia 5") and of the payment form ("vence dia 05").
  Q_INVOKABLE static QString venceDia(const QString& dia) {
    // Zero-padding is the caller's choice: the day string is inserted as passed, so "5" and "05"
    // give different lines.
    return lareoPreencher(QString::fromUtf8("vence dia {dia}"), "dia", dia);
  }
  Q_INVOKABLE static QString dividaVenceDia(const QString& dia) {
    // Same day handling as venceDia, used for lines whose origin is a debt.
    return lareoPreencher(QString::fromUtf8("Dívida · vence dia {dia}"), "dia", dia);
  }
  Q_INVOKABLE static QString parcelaVenceDia(int numero, int total, const QString& dia) {
    // Fills the keys one call at a time, starting with "numero". Numbers are written with
    // QString::number and no padding, so numero 3, total 10 and dia "05" give "parcela 3 de 10 ·
    // vence dia 05".
    auto t = lareoPreencher(QString::fromUtf8("parcela {numero} de {total} · vence dia {dia}"),
                            "numero", QString::number(numero));
    // "total" is filled next and "dia" last, each call working on the text the previous one
    // returned.
    return lareoPreencher(lareoPreencher(t, "total", QString::number(total)), "dia", dia);
  }
  // The payment form's line under its title for an instalment.
  Q_INVOKABLE static QString nomeEParcela(const QString& nome, const QString& linha) {
    // Plain concatenation with no template, so any separator already in nome or linha stays as it
    // is.
    return nome + QString::fromUtf8(" · ") + linha;
  }
  // The general error of "Paguei" with the failure's detail.
  Q_INVOKABLE static QString erroSalvarComDetalhe(const QString& detalhe) {
    // Builds on the erroSalvar getter, so the general error keeps one wording. An empty detalhe
    // still leaves a trailing "Detalhe: ".
    return erroSalvar() + QLatin1Char(' ') + QString::fromUtf8("Detalhe: ") + detalhe;
  }
};
