#pragma once
// The field "Código do boleto ou Pix" that the record form, "Nova conta fixa"
// and "Paguei" share: it reads what is pasted or typed (the rules are in
// core/codigo_conta.h), lists what the code says and what it lacks, and warns
// when the same bill was registered before. The form that owns it takes the
// amount, the due date and a name from it, and keeps the code with the payment.
#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>
#include <string>

#include "comum/assincrono.h"
#include "core/codigo_conta.h"
#include "troca/arquivo_conta/arquivo_conta.h"

namespace lareo::ui {

class LeitorCodigo : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Each form's view-model owns its reader.")
  Q_PROPERTY(QString texto READ texto WRITE definirTexto NOTIFY textoMudou)
  Q_PROPERTY(bool lido READ lido NOTIFY leituraMudou)
  Q_PROPERTY(QString erro READ erro NOTIFY leituraMudou)
  Q_PROPERTY(QString titulo READ titulo NOTIFY leituraMudou)
  // "Valor: R$ 150,75", in the order shown.
  Q_PROPERTY(QStringList detalhes READ detalhes NOTIFY leituraMudou)
  Q_PROPERTY(QStringList faltando READ faltando NOTIFY leituraMudou)
  // "Este boleto já foi registrado em 05/11."
  Q_PROPERTY(QString aviso READ aviso NOTIFY avisoMudou)
  // "Abrir boleto (PDF ou imagem)": reading the chosen file, why it gave no
  // code, and the codes to choose from when it holds several
  // ([{titulo, detalhe}], a boleto before the Pix beside it).
  Q_PROPERTY(bool lendoArquivo READ lendoArquivo NOTIFY arquivoMudou)
  Q_PROPERTY(QString erroArquivo READ erroArquivo NOTIFY arquivoMudou)
  Q_PROPERTY(QVariantList codigosDoArquivo READ codigosDoArquivo NOTIFY arquivoMudou)
  // The question above them: which of several, or this one instead of what was typed.
  Q_PROPERTY(QString perguntaDoArquivo READ perguntaDoArquivo NOTIFY arquivoMudou)

 public:
  // The date ("AAAA-MM-DD") of an entry that kept this code, if any; runs on
  // the worker pool.
  using BuscarRegistro = std::function<std::optional<std::string>(const std::string& codigo)>;
  explicit LeitorCodigo(BuscarRegistro buscar, QObject* pai = nullptr);

  // Choosing a bill's file (none: the person gave up) and reading it; both
  // run on the worker pool.
  struct OperacoesArquivo {
    std::function<std::optional<std::string>()> escolher;
    std::function<arquivo_conta::ResultadoArquivo(const std::string& caminho)> ler;
  };
  void definirOperacoesArquivo(OperacoesArquivo operacoes) { arquivo_ = std::move(operacoes); }

  // "Abrir boleto (PDF ou imagem)": one code found goes to the field and is
  // read; several are offered (`codigosDoArquivo`) for `usarCodigoDoArquivo`.
  Q_INVOKABLE void abrirArquivo();
  Q_INVOKABLE void usarCodigoDoArquivo(int indice);

  // Typing reads the code once it has the length of one; "Ler código" (or
  // Enter) reads it whatever it holds, so a short code gets its refusal.
  void definirTexto(const QString& texto);
  Q_INVOKABLE void ler();
  Q_INVOKABLE void limpar();

  QString texto() const { return texto_; }
  bool lido() const { return lido_; }
  QString erro() const { return erro_; }
  QString titulo() const { return titulo_; }
  QStringList detalhes() const { return detalhes_; }
  QStringList faltando() const { return faltando_; }
  QString aviso() const { return aviso_; }
  bool lendoArquivo() const { return lendoArquivo_; }
  QString erroArquivo() const { return erroArquivo_; }
  QVariantList codigosDoArquivo() const;
  QString perguntaDoArquivo() const;

  // What the owning form takes, while a code is read.
  std::optional<Centavos> valor() const { return valor_; }
  std::optional<std::string> vencimento() const { return vencimento_; }
  // A name for the bill or the entry's note: the Pix receiver, the bank, or
  // the kind of utility.
  QString nomeSugerido() const { return nomeSugerido_; }
  // What the payment keeps: a boleto's 44 digits or the Pix payload.
  std::optional<std::string> codigoGuardado() const;

 signals:
  void textoMudou();
  void leituraMudou();
  void avisoMudou();
  // A code was read: the form fills its fields from it.
  void codigoLido();
  void arquivoMudou();
  // A code from the file went to the field (the choices, if any, are gone).
  void codigoDoArquivoUsado();

 private:
  void mostrar(const codigo::Leitura& leitura);
  void esquecer();
  void procurarRegistro(const std::string& codigo, bool pix);
  void mostrarArquivo(const arquivo_conta::ResultadoArquivo& r);
  void usarTexto(const QString& texto);

  BuscarRegistro buscar_;
  QString texto_;
  bool lido_ = false;
  QString erro_;
  QString titulo_;
  QStringList detalhes_;
  QStringList faltando_;
  QString aviso_;
  std::optional<Centavos> valor_;
  std::optional<std::string> vencimento_;
  QString nomeSugerido_;
  std::string codigo_;
  ContadorCargas buscas_;

  OperacoesArquivo arquivo_;
  bool lendoArquivo_ = false;
  QString textoAoAbrir_;  // the field when the file's reading began
  QString erroArquivo_;
  std::vector<arquivo_conta::CodigoAchado> codigosArquivo_;
};

// The one real lookup: the earliest entry that kept the code.
LeitorCodigo::BuscarRegistro buscarRegistroReal();

// The desktop's open dialog and the bill reader installed beside the program
// (<prefix>/libexec/lareo/lareo-leitor-conta).
LeitorCodigo::OperacoesArquivo operacoesArquivoReais();

}  // namespace lareo::ui
