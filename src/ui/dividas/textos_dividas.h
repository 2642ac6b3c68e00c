/*
 * Holds every visible string of the debts screen as constant properties of a QML singleton, so QML
 * reads them as TextosDividas properties. The C++ view-models call the same accessors as static
 * functions, such as TextosDividas::erroDia(). The invokable static functions build texts that
 * carry a debt's name, a value or a day by handing a template with a {name} slot to
 * lareoPreencher.
 */
#pragma once
// Texts group "dividas": the debts screen, its two forms and its delete confirmation.
#include "comum/textos.h"

// All properties are CONSTANT, so QML binds them once and never waits for a change signal.
class TextosDividas : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString titulo READ titulo CONSTANT)
  Q_PROPERTY(QString carregando READ carregando CONSTANT)
  Q_PROPERTY(QString erroCarregar READ erroCarregar CONSTANT)
  Q_PROPERTY(QString tentarDeNovo READ tentarDeNovo CONSTANT)
  Q_PROPERTY(QString erroDesconhecido READ erroDesconhecido CONSTANT)
  Q_PROPERTY(QString vazio READ vazio CONSTANT)
  Q_PROPERTY(QString adicionar READ adicionar CONSTANT)
  Q_PROPERTY(QString comecePorTexto READ comecePorTexto CONSTANT)
  Q_PROPERTY(QString seloComecePor READ seloComecePor CONSTANT)
  Q_PROPERTY(QString seloQuitada READ seloQuitada CONSTANT)
  Q_PROPERTY(QString atualizar READ atualizar CONSTANT)
  Q_PROPERTY(QString apagar READ apagar CONSTANT)
  Q_PROPERTY(QString fechar READ fechar CONSTANT)
  Q_PROPERTY(QString novaTitulo READ novaTitulo CONSTANT)
  Q_PROPERTY(QString nomeLabel READ nomeLabel CONSTANT)
  Q_PROPERTY(QString nomePlaceholder READ nomePlaceholder CONSTANT)
  Q_PROPERTY(QString quantoFaltaLabel READ quantoFaltaLabel CONSTANT)
  Q_PROPERTY(QString quantoFaltaPlaceholder READ quantoFaltaPlaceholder CONSTANT)
  Q_PROPERTY(QString temParcela READ temParcela CONSTANT)
  Q_PROPERTY(QString sim READ sim CONSTANT)
  Q_PROPERTY(QString nao READ nao CONSTANT)
  Q_PROPERTY(QString parcelaLabel READ parcelaLabel CONSTANT)
  Q_PROPERTY(QString parcelaPlaceholder READ parcelaPlaceholder CONSTANT)
  Q_PROPERTY(QString diaLabel READ diaLabel CONSTANT)
  Q_PROPERTY(QString diaPlaceholder READ diaPlaceholder CONSTANT)
  Q_PROPERTY(QString mesLabel READ mesLabel CONSTANT)
  Q_PROPERTY(QString erroNome READ erroNome CONSTANT)
  Q_PROPERTY(QString erroQuantoFalta READ erroQuantoFalta CONSTANT)
  Q_PROPERTY(QString erroQuantoFaltaInvalido READ erroQuantoFaltaInvalido CONSTANT)
  Q_PROPERTY(QString erroParcela READ erroParcela CONSTANT)
  Q_PROPERTY(QString erroParcelaInvalida READ erroParcelaInvalida CONSTANT)
  Q_PROPERTY(QString erroDia READ erroDia CONSTANT)
  Q_PROPERTY(QString erroMes READ erroMes CONSTANT)
  Q_PROPERTY(QString atualizarTitulo READ atualizarTitulo CONSTANT)
  Q_PROPERTY(QString atualizarTexto READ atualizarTexto CONSTANT)
  Q_PROPERTY(QString atualizarLabel READ atualizarLabel CONSTANT)
  Q_PROPERTY(QString atualizarPlaceholder READ atualizarPlaceholder CONSTANT)
  Q_PROPERTY(QString erroAtualizarInvalido READ erroAtualizarInvalido CONSTANT)
  Q_PROPERTY(QString cancelar READ cancelar CONSTANT)
  Q_PROPERTY(QString salvar READ salvar CONSTANT)
  Q_PROPERTY(QString salvando READ salvando CONSTANT)
  Q_PROPERTY(QString salvo READ salvo CONSTANT)
  Q_PROPERTY(QString detalhe READ detalhe CONSTANT)
  Q_PROPERTY(QString apagarTitulo READ apagarTitulo CONSTANT)
  Q_PROPERTY(QString apagarTexto READ apagarTexto CONSTANT)
  Q_PROPERTY(QString apagada READ apagada CONSTANT)
  Q_PROPERTY(QString erroApagar READ erroApagar CONSTANT)

  Q_PROPERTY(QString editar READ editar CONSTANT)
  Q_PROPERTY(QString editarTitulo READ editarTitulo CONSTANT)
  Q_PROPERTY(QString editarTexto READ editarTexto CONSTANT)
  Q_PROPERTY(QString naoEncontrada READ naoEncontrada CONSTANT)
 public:
  // Each LAREO_TEXTO line pairs one property name above with its Portuguese text.
  LAREO_TEXTO(titulo, "Minhas dívidas")
  LAREO_TEXTO(carregando, "Carregando…")
  LAREO_TEXTO(erroCarregar, "Não consegui carregar as dívidas.")
  LAREO_TEXTO(tentarDeNovo, "Tentar de novo")
  LAREO_TEXTO(erroDesconhecido, "Erro desconhecido")
  LAREO_TEXTO(vazio, "Você ainda não cadastrou nenhuma dívida.")
  LAREO_TEXTO(adicionar, "Adicionar dívida")
  LAREO_TEXTO(comecePorTexto, "É a que falta menos para acabar. Nas outras, continue pagando a parcela de sempre.")
  LAREO_TEXTO(seloComecePor, "Comece por esta")
  LAREO_TEXTO(seloQuitada, "Quitada")
  LAREO_TEXTO(atualizar, "Atualizar quanto falta")
  LAREO_TEXTO(apagar, "Apagar")
  LAREO_TEXTO(fechar, "Fechar")
  LAREO_TEXTO(novaTitulo, "Nova dívida")
  LAREO_TEXTO(nomeLabel, "Nome da dívida")
  LAREO_TEXTO(nomePlaceholder, "Ex.: Cartão de crédito")
  LAREO_TEXTO(quantoFaltaLabel, "Quanto falta pagar")
  LAREO_TEXTO(quantoFaltaPlaceholder, "Ex.: 1.250,00")
  LAREO_TEXTO(temParcela, "Tem parcela todo mês?")
  LAREO_TEXTO(sim, "Sim")
  LAREO_TEXTO(nao, "Não")
  LAREO_TEXTO(parcelaLabel, "Valor da parcela")
  LAREO_TEXTO(parcelaPlaceholder, "Ex.: 300,00")
  LAREO_TEXTO(diaLabel, "Dia do vencimento")
  LAREO_TEXTO(diaPlaceholder, "1 a 31")
  LAREO_TEXTO(mesLabel, "Primeiro mês da parcela")
  LAREO_TEXTO(erroNome, "Escreva o nome da dívida.")
  LAREO_TEXTO(erroQuantoFalta, "Escreva quanto falta pagar.")
  LAREO_TEXTO(erroQuantoFaltaInvalido, "Valor inválido. Exemplo: 1.250,00")
  LAREO_TEXTO(erroParcela, "Escreva o valor da parcela.")
  LAREO_TEXTO(erroParcelaInvalida, "Valor inválido. Exemplo: 300,00")
  LAREO_TEXTO(erroDia, "O dia do vencimento vai de 1 a 31.")
  LAREO_TEXTO(erroMes, "Escolha o primeiro mês da parcela.")
  LAREO_TEXTO(atualizarTitulo, "Quanto falta pagar agora?")
  LAREO_TEXTO(atualizarTexto, "Use o valor que aparece no extrato ou no boleto.")
  LAREO_TEXTO(atualizarLabel, "Quanto falta?")
  LAREO_TEXTO(atualizarPlaceholder, "Ex.: 800,00")
  LAREO_TEXTO(erroAtualizarInvalido, "Valor inválido. Exemplo: 800,00")
  LAREO_TEXTO(cancelar, "Cancelar")
  LAREO_TEXTO(salvar, "Salvar")
  LAREO_TEXTO(salvando, "Salvando…")
  LAREO_TEXTO(salvo, "Salvo!")
  LAREO_TEXTO(detalhe, "Detalhe: ")
  LAREO_TEXTO(editar, "Editar")
  LAREO_TEXTO(naoEncontrada, "Não encontrei essa dívida. Ela pode ter sido apagada.")
  LAREO_TEXTO(editarTitulo, "Editar dívida")
  LAREO_TEXTO(editarTexto,
              "O quanto falta pagar não muda aqui: use “Atualizar quanto falta”. Os pagamentos "
              "já feitos continuam como estão.")
  Q_INVOKABLE static QString editarNome(const QString& nome) {
    // Passes the template and the key "nome" that matches its {nome} slot.
    return lareoPreencher(QString::fromUtf8("Editar {nome}"), "nome", nome);
  }
  LAREO_TEXTO(apagarTitulo, "Apagar esta dívida?")
  LAREO_TEXTO(apagarTexto, "Os pagamentos já feitos continuam em Registros.")
  LAREO_TEXTO(apagada, "Dívida apagada.")
  LAREO_TEXTO(erroApagar, "Não deu para apagar. Tente de novo.")

  Q_INVOKABLE static QString comecePor(const QString& nome) {
    return lareoPreencher(QString::fromUtf8("Comece por: {nome}"), "nome", nome);
  }
  Q_INVOKABLE static QString faltaPagar(const QString& valor) {
    return lareoPreencher(QString::fromUtf8("Falta pagar {valor}"), "valor", valor);
  }
  Q_INVOKABLE static QString linhaParcela(const QString& valor, const QString& dia) {
    // Fills {valor} first and then fills {dia} in the result, so both slots of the one template
    // are filled.
    return lareoPreencher(lareoPreencher(QString::fromUtf8("Parcela de {valor} · vence dia {dia}"), "valor", valor),
                          "dia", dia);
  }
  // Accessible names of a debt's two buttons.
  Q_INVOKABLE static QString atualizarNome(const QString& nome) {
    // Unlike the other name texts, this one appends the name directly after a space and does not
    // go through lareoPreencher.
    return QString::fromUtf8("Atualizar quanto falta ") + nome;
  }
  Q_INVOKABLE static QString apagarNome(const QString& nome) {
    return lareoPreencher(QString::fromUtf8("Apagar {nome}"), "nome", nome);
  }
};
