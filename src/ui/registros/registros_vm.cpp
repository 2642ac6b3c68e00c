#include "registros_vm.h"

#include <memory>

#include "bills/desfazer.h"
#include "comum/controle_desfazer.h"
#include "comum/datas_ui.h"
#include "comum/relogio.h"
#include "core/datas.h"
#include "store/lancamentos.h"
#include "textos_registros.h"

namespace lareo::ui {

namespace {

constexpr int kTempoMensagemMs = 1500;

QString qs(const std::string& texto) { return QString::fromStdString(texto); }
[[maybe_unused]] QString qs(std::string_view texto) { return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size())); }

// The badge letter: the name's first non-blank character, upper-cased; "?" when blank.
QString letraInicial(const std::string& nome) {
  const QString limpo = qs(nome).trimmed();
  if (limpo.isEmpty()) return QStringLiteral("?");
  const int tamanho = limpo.at(0).isHighSurrogate() && limpo.size() > 1 ? 2 : 1;
  return limpo.left(tamanho).toUpper();
}

QVariantMap itemDoRegistro(const RegistroDoMes& r) {
  const auto valor = formatarMoeda(r.valor);
  const auto nome = r.categoriaNome.empty() ? TextosRegistros::semTipo().toStdString() : r.categoriaNome;
  return {{QStringLiteral("id"), QVariant::fromValue<qint64>(r.id)},
          {QStringLiteral("entrou"), r.tipo == "entrou"},
          {QStringLiteral("categoria"), qs(nome)},
          {QStringLiteral("letra"), letraInicial(nome)},
          {QStringLiteral("nota"), qs(r.nota)},
          {QStringLiteral("descricao"),
           TextosRegistros::descricaoApagar(qs(valor), DatasUi::paraPessoas(qs(r.data)))},
          {QStringLiteral("valor"), r.tipo == "entrou" ? TextosRegistros::entrouValor(qs(valor))
                                                       : TextosRegistros::saiuValor(qs(valor))}};
}

}  // namespace

OperacoesRegistros operacoesRegistrosReais() {
  OperacoesRegistros o;
  o.listarLancamentosDoMes = [](const std::string& mes) {
    std::vector<RegistroDoMes> lista;
    for (auto& l : store::listarLancamentosDoMes(mes))
      lista.push_back({l.id, std::move(l.tipo), l.valor_centavos, std::move(l.data), std::move(l.nota),
                       std::move(l.categoria_nome)});
    return lista;
  };
  o.totaisDoMes = [](const std::string& mes) {
    const auto t = store::totaisDoMes(mes);
    return TotaisRegistros{t.entradas.valor(), t.saidas.valor()};
  };
  o.apagarLancamento = [](std::int64_t id) { return store::apagarLancamentoGuardando(id); };
  return o;
}

RegistrosVM::RegistrosVM(QObject* pai) : RegistrosVM(operacoesRegistrosReais(), pai) {}

RegistrosVM::RegistrosVM(OperacoesRegistros operacoes, QObject* pai)
    : QObject(pai), operacoes_(std::move(operacoes)), temporizadorMensagem_(new QTimer(this)) {
  temporizadorMensagem_->setObjectName(QStringLiteral("temporizadorMensagem"));
  temporizadorMensagem_->setSingleShot(true);
  temporizadorMensagem_->setInterval(kTempoMensagemMs);
  connect(temporizadorMensagem_, &QTimer::timeout, this, [this] {
    mensagem_.clear();
    emit mensagemMudou();
  });
}

void RegistrosVM::iniciar() {
  mes_ = mesDaData(hoje());
  emit mesMudou();
  carregar();
}

QString RegistrosVM::titulo() const {
  if (mes_.empty()) return {};
  return qs(tituloDoMes(mes_));
}

QString RegistrosVM::entradas() const { return qs(formatarMoeda(Centavos(somas_.entradas))); }
QString RegistrosVM::saidas() const { return qs(formatarMoeda(Centavos(somas_.saidas))); }

QString RegistrosVM::textoConfirmacao() const {
  return aConfirmar_ ? qs(textoConfirmarApagar(*aConfirmar_)) : QString();
}

void RegistrosVM::mesAnterior() {
  mes_ = somarMeses(mes_, -1);
  emit mesMudou();
  carregar();
}

void RegistrosVM::proximoMes() {
  mes_ = somarMeses(mes_, 1);
  emit mesMudou();
  carregar();
}

void RegistrosVM::irParaMes(const QString& mes) {
  const std::string alvo = mes.toStdString();
  try {
    store::validarMesDoFiltro(alvo);
  } catch (const std::exception&) {
    return;
  }
  if (alvo == mes_) return;
  mes_ = alvo;
  emit mesMudou();
  carregar();
}

void RegistrosVM::recarregar(bool mostrarCarregando) {
  if (mostrarCarregando && !carregandoInicial_) {
    carregandoInicial_ = true;
    emit estadoMudou();
  }
  carregar();
}

void RegistrosVM::carregar(std::function<void()> depois) {
  if (!erro_.isEmpty()) {
    erro_.clear();
    emit estadoMudou();
  }
  const int numero = cargas_.iniciar();
  const std::string mes = mes_;

  // The two reads run together; the load ends when both have answered.
  struct Junta {
    std::optional<Resultado<std::vector<RegistroDoMes>>> lista;
    std::optional<Resultado<TotaisRegistros>> somas;
  };
  auto junta = std::make_shared<Junta>();
  auto concluir = [this, numero, junta, depois = std::move(depois)] {
    if (!junta->lista || !junta->somas) return;
    if (!cargas_.ehAtual(numero)) {
      // A newer load owns the screen; a delete still reports that it happened.
      if (depois) depois();
      return;
    }
    if (junta->lista->ok() && junta->somas->ok()) {
      aplicar(std::move(*junta->lista->valor), *junta->somas->valor);
    } else {
      erro_ = TextosRegistros::erroCarregar();
    }
    carregandoInicial_ = false;
    emit estadoMudou();
    emit carregado();
    if (depois) depois();
  };
  auto listar = operacoes_.listarLancamentosDoMes;
  auto totais = operacoes_.totaisDoMes;
  emSegundoPlano(
      this, [listar, mes] { return listar(mes); },
      [junta, concluir](Resultado<std::vector<RegistroDoMes>> r) mutable {
        junta->lista = std::move(r);
        concluir();
      });
  emSegundoPlano(
      this, [totais, mes] { return totais(mes); },
      [junta, concluir](Resultado<TotaisRegistros> r) mutable {
        junta->somas = std::move(r);
        concluir();
      });
}

void RegistrosVM::aplicar(std::vector<RegistroDoMes> registros, TotaisRegistros somas) {
  registros_ = std::move(registros);
  somas_ = somas;

  grafico_.clear();
  const auto g = agruparPorCategoria(registros_);
  for (const auto& item : g.itens) {
    grafico_.push_back(QVariantMap{
        {QStringLiteral("nome"), qs(item.nome)},
        {QStringLiteral("valor"), qs(formatarMoeda(Centavos(item.centavos))) + QLatin1Char(' ') + qs(rotuloPercentual(item.percentual))},
        {QStringLiteral("largura"), larguraBarra(item.centavos, g.itens.front().centavos)}});
  }
  grupos_.clear();
  for (const auto& grupo : agruparPorDia(registros_)) {
    QVariantList itens;
    for (const auto& r : grupo.itens) itens.push_back(itemDoRegistro(r));
    grupos_.push_back(QVariantMap{{QStringLiteral("dataISO"), qs(grupo.dataISO)},
                                  {QStringLiteral("rotulo"), qs(grupo.rotulo)},
                                  {QStringLiteral("itens"), itens}});
  }
  emit dadosMudaram();
}

void RegistrosVM::pedirApagar(qint64 id) {
  for (const auto& r : registros_) {
    if (r.id == id) {
      aConfirmar_ = r;
      emit confirmacaoMudou();
      return;
    }
  }
}

void RegistrosVM::cancelarApagar() {
  if (!aConfirmar_) return;
  aConfirmar_.reset();
  emit confirmacaoMudou();
}

void RegistrosVM::confirmarApagar() {
  if (!aConfirmar_) return;
  const auto id = aConfirmar_->id;
  aConfirmar_.reset();
  emit confirmacaoMudou();
  auto apagar = operacoes_.apagarLancamento;
  emSegundoPlano(
      this, [apagar, id] { return apagar(id); },
      [this](Resultado<std::optional<store::LancamentoCompleto>> r) {
        if (!r.ok()) {
          mostrarMensagem(TextosRegistros::erroApagar());
          return;
        }
        // The message waits for the reload, so totals and list are already right when it shows.
        carregar([this, apagado = *r.valor] {
          mostrarMensagem(TextosRegistros::registroApagado());
          if (apagado) {
            ControleDesfazer::instancia()->oferecer(TextosRegistros::registroApagado(),
                                                    bills::DesfazerApagarLancamento{*apagado});
          }
        });
      });
}

void RegistrosVM::mostrarMensagem(const QString& texto) {
  mensagem_ = texto;
  emit mensagemMudou();
  temporizadorMensagem_->start();
}

}  // namespace lareo::ui
