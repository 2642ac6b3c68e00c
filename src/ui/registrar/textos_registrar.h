/*
 * Holds the record form's texts as a QML singleton. Each LAREO_TEXTO line supplies the reader that
 * the CONSTANT property of the same name points to, so adding a text means adding both lines. Two
 * invokable helpers build texts by filling named placeholders through lareoPreencher.
 */
#pragma once
// Texts group "registrar": The record form and its choosers.
#include "comum/textos.h"

class TextosRegistrar : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString tituloSaiu READ tituloSaiu CONSTANT)
  Q_PROPERTY(QString avisoDataInvalida READ avisoDataInvalida CONSTANT)
  Q_PROPERTY(QString avisoDataFutura READ avisoDataFutura CONSTANT)
  Q_PROPERTY(QString tituloEntrou READ tituloEntrou CONSTANT)
  Q_PROPERTY(QString quanto READ quanto CONSTANT)
  Q_PROPERTY(QString prefixoMoeda READ prefixoMoeda CONSTANT)
  Q_PROPERTY(QString exemploValor READ exemploValor CONSTANT)
  Q_PROPERTY(QString erroValor READ erroValor CONSTANT)
  Q_PROPERTY(QString erroCategoriaSaiu READ erroCategoriaSaiu CONSTANT)
  Q_PROPERTY(QString erroCategoriaEntrou READ erroCategoriaEntrou CONSTANT)
  Q_PROPERTY(QString anotacao READ anotacao CONSTANT)
  Q_PROPERTY(QString anotacaoExemplo READ anotacaoExemplo CONSTANT)
  Q_PROPERTY(QString legendaSaiu READ legendaSaiu CONSTANT)
  Q_PROPERTY(QString legendaEntrou READ legendaEntrou CONSTANT)
  Q_PROPERTY(QString grupoSaiu READ grupoSaiu CONSTANT)
  Q_PROPERTY(QString grupoEntrou READ grupoEntrou CONSTANT)
  Q_PROPERTY(QString quando READ quando CONSTANT)
  Q_PROPERTY(QString hoje READ hoje CONSTANT)
  Q_PROPERTY(QString ontem READ ontem CONSTANT)
  Q_PROPERTY(QString outroDia READ outroDia CONSTANT)
  Q_PROPERTY(QString setaAnterior READ setaAnterior CONSTANT)
  Q_PROPERTY(QString setaSeguinte READ setaSeguinte CONSTANT)
  Q_PROPERTY(QString formatoData READ formatoData CONSTANT)
  Q_PROPERTY(QString diaAnteriorBotao READ diaAnteriorBotao CONSTANT)
  Q_PROPERTY(QString diaSeguinteBotao READ diaSeguinteBotao CONSTANT)
  Q_PROPERTY(QString tituloEditar READ tituloEditar CONSTANT)
  Q_PROPERTY(QString salvarAlteracoes READ salvarAlteracoes CONSTANT)
  Q_PROPERTY(QString apagarRegistro READ apagarRegistro CONSTANT)
  Q_PROPERTY(QString avisoPagamento READ avisoPagamento CONSTANT)
  Q_PROPERTY(QString erroApagar READ erroApagar CONSTANT)
  Q_PROPERTY(QString registroApagado READ registroApagado CONSTANT)
  Q_PROPERTY(QString erroAbrirRegistro READ erroAbrirRegistro CONSTANT)

 public:
  // Every name used by a Q_PROPERTY above needs its line here, or the property has no reader.
  LAREO_TEXTO(tituloSaiu, "Saiu dinheiro")
  LAREO_TEXTO(tituloEntrou, "Entrou dinheiro")
  LAREO_TEXTO(avisoDataInvalida, "Essa data não existe. Escreva como DD/MM/AAAA.")
  LAREO_TEXTO(avisoDataFutura, "Esse dia ainda não chegou: ficou o dia de hoje.")
  LAREO_TEXTO(quanto, "Quanto?")
  LAREO_TEXTO(prefixoMoeda, "R$")
  LAREO_TEXTO(exemploValor, "Ex.: 12,50")
  LAREO_TEXTO(erroValor, "Digite um valor, por exemplo 12,50.")
  LAREO_TEXTO(erroCategoriaSaiu, "Escolha com o quê foi o gasto.")
  LAREO_TEXTO(erroCategoriaEntrou, "Escolha de onde veio o dinheiro.")
  LAREO_TEXTO(anotacao, "Anotação (se quiser)")
  LAREO_TEXTO(anotacaoExemplo, "O que foi?")
  LAREO_TEXTO(legendaSaiu, "Com o quê?")
  LAREO_TEXTO(legendaEntrou, "De onde veio?")
  LAREO_TEXTO(grupoSaiu, "Tipo de gasto")
  LAREO_TEXTO(grupoEntrou, "Tipo de entrada")
  LAREO_TEXTO(quando, "Quando?")
  LAREO_TEXTO(hoje, "Hoje")
  LAREO_TEXTO(ontem, "Ontem")
  LAREO_TEXTO(outroDia, "Outro dia")
  LAREO_TEXTO(setaAnterior, "‹")
  LAREO_TEXTO(setaSeguinte, "›")
  LAREO_TEXTO(formatoData, "DD/MM/AAAA")
  LAREO_TEXTO(diaAnteriorBotao, "Dia anterior")
  LAREO_TEXTO(diaSeguinteBotao, "Dia seguinte")
  LAREO_TEXTO(tituloEditar, "Editar registro")
  LAREO_TEXTO(salvarAlteracoes, "Salvar alterações")
  LAREO_TEXTO(apagarRegistro, "Apagar este registro")
  LAREO_TEXTO(avisoPagamento,
              "Este registro paga uma conta. Dá para mudar o valor, o tipo, a data e a "
              "anotação; ele continua pagando a mesma conta, no mesmo mês, como dinheiro que saiu.")
  LAREO_TEXTO(erroApagar, "Não deu para apagar. Tente de novo.")
  LAREO_TEXTO(registroApagado, "Registro apagado.")
  LAREO_TEXTO(erroAbrirRegistro, "Não encontrei esse registro. Ele pode já ter sido apagado.")
  // The name of an entry card that opens it for editing.
  Q_INVOKABLE static QString editarItem(const QString& nome, const QString& valor) {
    // The inner call fills {nome} and the outer call fills {valor}. With "Mercado" and "R$ 12,50"
    // the result is "Editar Mercado, R$ 12,50".
    return lareoPreencher(lareoPreencher(QString::fromUtf8("Editar {nome}, {valor}"), "nome", nome),
                          "valor", valor);
  }
  Q_INVOKABLE static QString contador(const QString& n) {
    // RegistrarVM::contador calls this once a note reaches 60 units, so "63" becomes "63/80". The
    // 80 is written into the text, so it has to be kept equal to kLimiteNota by hand.
    return lareoPreencher(QString::fromUtf8("{n}/80"), "n", n);
  }
};
