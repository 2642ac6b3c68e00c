/*
 * Holds the texts of the categories screen, its name dialog, its move-and-delete dialog and the
 * settings card that opens the screen, as constant properties of a QML singleton. TiposVM reads
 * titles, success messages and errors from here directly in C++. The static helpers put a count or
 * a category name into a sentence; the names and counts arrive ready to show.
 */
#pragma once
// Texts group "tipos": the types screen, its two dialogs, and the categories
// card of the settings screen (the "ajustes..." entries).
#include "comum/textos.h"

class TextosTipos : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString titulo READ titulo CONSTANT)
  Q_PROPERTY(QString carregando READ carregando CONSTANT)
  Q_PROPERTY(QString erroCarregar READ erroCarregar CONSTANT)
  Q_PROPERTY(QString tentarDeNovo READ tentarDeNovo CONSTANT)
  Q_PROPERTY(QString secaoSaiu READ secaoSaiu CONSTANT)
  Q_PROPERTY(QString secaoEntrou READ secaoEntrou CONSTANT)
  Q_PROPERTY(QString vemComOApp READ vemComOApp CONSTANT)
  Q_PROPERTY(QString renomear READ renomear CONSTANT)
  Q_PROPERTY(QString apagar READ apagar CONSTANT)
  Q_PROPERTY(QString novoSaiu READ novoSaiu CONSTANT)
  Q_PROPERTY(QString novoEntrou READ novoEntrou CONSTANT)
  Q_PROPERTY(QString renomearTitulo READ renomearTitulo CONSTANT)
  Q_PROPERTY(QString nomeLabel READ nomeLabel CONSTANT)
  Q_PROPERTY(QString nomePlaceholder READ nomePlaceholder CONSTANT)
  Q_PROPERTY(QString cancelar READ cancelar CONSTANT)
  Q_PROPERTY(QString salvar READ salvar CONSTANT)
  Q_PROPERTY(QString salvando READ salvando CONSTANT)
  Q_PROPERTY(QString erroSalvar READ erroSalvar CONSTANT)
  Q_PROPERTY(QString erroApagar READ erroApagar CONSTANT)
  Q_PROPERTY(QString criado READ criado CONSTANT)
  Q_PROPERTY(QString mudado READ mudado CONSTANT)
  Q_PROPERTY(QString apagado READ apagado CONSTANT)
  Q_PROPERTY(QString confirmarTitulo READ confirmarTitulo CONSTANT)
  Q_PROPERTY(QString confirmarTexto READ confirmarTexto CONSTANT)
  Q_PROPERTY(QString confirmarNao READ confirmarNao CONSTANT)
  Q_PROPERTY(QString confirmarSim READ confirmarSim CONSTANT)
  Q_PROPERTY(QString levarPara READ levarPara CONSTANT)
  Q_PROPERTY(QString criarNovo READ criarNovo CONSTANT)
  Q_PROPERTY(QString nomeNovoLabel READ nomeNovoLabel CONSTANT)
  Q_PROPERTY(QString levarEApagar READ levarEApagar CONSTANT)
  Q_PROPERTY(QString levarEscolhaAntes READ levarEscolhaAntes CONSTANT)
  Q_PROPERTY(QString apagando READ apagando CONSTANT)
  Q_PROPERTY(QString erroCriadoFicou READ erroCriadoFicou CONSTANT)
  Q_PROPERTY(QString ajustesTitulo READ ajustesTitulo CONSTANT)
  Q_PROPERTY(QString ajustesAjuda READ ajustesAjuda CONSTANT)
  Q_PROPERTY(QString ajustesBotao READ ajustesBotao CONSTANT)

 public:
  // TiposVM::tituloNome picks renomearTitulo for a rename and otherwise novoEntrou or novoSaiu
  // from the dialog's tipo. erroCriadoFicou is used when a category made in the move dialog was
  // created but the old one could not be deleted. The new one then stays the destination for
  // another try.
  LAREO_TEXTO(titulo, "Tipos")
  LAREO_TEXTO(carregando, "Carregando…")
  LAREO_TEXTO(erroCarregar, "Não consegui abrir os tipos. Tente de novo.")
  LAREO_TEXTO(tentarDeNovo, "Tentar de novo")
  LAREO_TEXTO(secaoSaiu, "Tipos de gasto")
  LAREO_TEXTO(secaoEntrou, "Tipos de entrada")
  LAREO_TEXTO(vemComOApp, "Vem com o app")
  LAREO_TEXTO(renomear, "Renomear")
  LAREO_TEXTO(apagar, "Apagar")
  LAREO_TEXTO(novoSaiu, "Novo tipo de gasto")
  LAREO_TEXTO(novoEntrou, "Novo tipo de entrada")
  LAREO_TEXTO(renomearTitulo, "Renomear tipo")
  LAREO_TEXTO(nomeLabel, "Nome do tipo")
  LAREO_TEXTO(nomePlaceholder, "Ex.: Farmácia")
  LAREO_TEXTO(cancelar, "Cancelar")
  LAREO_TEXTO(salvar, "Salvar")
  LAREO_TEXTO(salvando, "Salvando...")
  LAREO_TEXTO(erroSalvar, "Não deu para salvar. Tente de novo.")
  LAREO_TEXTO(erroApagar, "Não deu para apagar. Tente de novo.")
  LAREO_TEXTO(criado, "Tipo criado.")
  LAREO_TEXTO(mudado, "Tipo mudado.")
  LAREO_TEXTO(apagado, "Tipo apagado.")
  LAREO_TEXTO(confirmarTitulo, "Apagar este tipo?")
  LAREO_TEXTO(confirmarTexto, "Ele vai sair da lista.")
  LAREO_TEXTO(confirmarNao, "Não, manter")
  LAREO_TEXTO(confirmarSim, "Sim, apagar")
  LAREO_TEXTO(levarPara, "Levar para")
  LAREO_TEXTO(criarNovo, "Criar um tipo novo")
  LAREO_TEXTO(nomeNovoLabel, "Nome do tipo novo")
  LAREO_TEXTO(levarEApagar, "Levar e apagar")
  // Said to screen readers while "Levar e apagar" waits for a choice.
  LAREO_TEXTO(levarEscolhaAntes, "Escolha antes para onde levar.")
  LAREO_TEXTO(apagando, "Apagando...")
  LAREO_TEXTO(erroCriadoFicou, "O tipo novo foi criado, mas não deu para apagar o antigo. Tente apagar de novo.")
  LAREO_TEXTO(ajustesTitulo, "Tipos de gasto e de entrada")
  LAREO_TEXTO(ajustesAjuda, "Veja e crie os tipos que aparecem em “Com o quê?” e “De onde veio?”.")
  LAREO_TEXTO(ajustesBotao, "Ajustar tipos")

  // The heading of the move-and-delete dialog for a category used `n` times.
  Q_INVOKABLE static QString levarTitulo(int n) {
    // Only exactly 1 takes the singular noun and pronoun. Any other n, 0 included, takes the
    // plural, so 3 gives "Este tipo está em 3 itens. Para onde levá-los?".
    if (n == 1) return QString::fromUtf8("Este tipo está em 1 item. Para onde levá-lo?");
    return lareoPreencher(QString::fromUtf8("Este tipo está em {n} itens. Para onde levá-los?"), "n",
                          QString::number(n));
  }
  // Puts the category's name after the verb: "Farmácia" gives "Renomear Farmácia". apagarNome
  // below does the same with "Apagar".
  Q_INVOKABLE static QString renomearNome(const QString& nome) {
    return lareoPreencher(QString::fromUtf8("Renomear {nome}"), "nome", nome);
  }
  Q_INVOKABLE static QString apagarNome(const QString& nome) {
    return lareoPreencher(QString::fromUtf8("Apagar {nome}"), "nome", nome);
  }
};
