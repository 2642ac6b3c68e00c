/*
 * Hands the category rules' messages and the name length limit from the store to QML, and turns a
 * reason code back into its message.
 */
#pragma once
// Texts group "categorias": the category rules' own texts, shown as they are.
#include "store/categorias.h"
#include "comum/textos.h"

class TextosCategorias : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString limiteAtingido READ limiteAtingido CONSTANT)
  Q_PROPERTY(int limiteNome READ limiteNome CONSTANT)

 public:
  // The rules own these texts; the catalogue hands them to the screens.
  static QString limiteAtingido() {
    return QString::fromStdString(lareo::store::mensagemDoMotivo(lareo::store::MotivoCategoria::limite_atingido));
  }
  static int limiteNome() { return lareo::store::kLimiteNomeCategoria; }
  // Tries each of the nine listed reasons and returns the message of the one whose code equals
  // codigo. A code that matches none of them gives an empty string.
  Q_INVOKABLE static QString doMotivo(const QString& codigo) {
    using lareo::store::MotivoCategoria;
    // Each code is converted with its length passed explicitly, not read up to a null.
    for (auto m : {MotivoCategoria::nome_vazio, MotivoCategoria::nome_longo, MotivoCategoria::nome_repetido,
                   MotivoCategoria::limite_atingido, MotivoCategoria::categoria_padrao,
                   MotivoCategoria::nao_encontrada, MotivoCategoria::destino_obrigatorio,
                   MotivoCategoria::destino_invalido, MotivoCategoria::uso_restante})
      if (QString::fromUtf8(lareo::store::codigoDoMotivo(m).data(),
                            static_cast<qsizetype>(lareo::store::codigoDoMotivo(m).size())) == codigo)
        return QString::fromStdString(lareo::store::mensagemDoMotivo(m));
    return {};
  }
};
