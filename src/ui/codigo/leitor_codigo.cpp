/*
 * Turns a payment code that was typed, pasted or found in a file into what the screen shows.
 * definirTexto reads the text once it has the shape of a complete code. mostrar then fills the
 * title, details, missing items, value, due date and suggested name for a Boleto, Arrecadacao or
 * Pix reading, or an error for a Recusa. After most readings a background lookup checks whether
 * the same code was already registered, and the buscas_ counter lets only the latest lookup set
 * aviso_. abrirArquivo picks a file and runs the external reader in two chained background steps:
 * one code found is used directly, and several are offered as a list.
 */
#include "leitor_codigo.h"

#include <QCoreApplication>
#include <QDir>

#include "comum/relogio.h"
#include "comum/textos_dinheiro.h"
#include "core/datas.h"
#include "host/servicos.h"
#include "store/lancamentos.h"
#include "textos_codigo.h"

namespace lareo::ui {

namespace {

// Builds the string from the view's bytes and length as UTF-8, so the text needs no terminating
// null.
QString qs(std::string_view t) {
  return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// Takes an AAAA-MM-DD text and keeps characters 8–9 and 5–6, giving DD/MM.
QString dataCurta(const std::string& data) {
  return qs(data.substr(8, 2)) + QLatin1Char('/') + qs(data.substr(5, 2));
}

QString moeda(Centavos c) {
  return TextosDinheiro::moeda(c.valor());
}

// Segmento::outro, and any value not listed, fall through to the generic name.
QString nomeDoSegmento(codigo::Segmento s) {
  using codigo::Segmento;
  switch (s) {
    case Segmento::prefeituras: return TextosCodigo::segmentoPrefeituras();
    case Segmento::saneamento: return TextosCodigo::segmentoSaneamento();
    case Segmento::energia_gas: return TextosCodigo::segmentoEnergia();
    case Segmento::telecomunicacoes: return TextosCodigo::segmentoTelecom();
    case Segmento::orgaos_governamentais: return TextosCodigo::segmentoGoverno();
    case Segmento::carnes: return TextosCodigo::segmentoCarnes();
    case Segmento::multas_transito: return TextosCodigo::segmentoMultas();
    case Segmento::uso_do_banco: return TextosCodigo::segmentoBanco();
    case Segmento::outro: break;
  }
  return TextosCodigo::segmentoOutro();
}

// The quantity and the block number are passed on for the two refusals that name them. A motive
// not listed falls back to the empty-text message.
QString textoDaRecusa(const codigo::Recusa& r) {
  using codigo::Motivo;
  switch (r.motivo) {
    case Motivo::vazio: return TextosCodigo::recusaVazio();
    case Motivo::longo_demais: return TextosCodigo::recusaLongo();
    case Motivo::caracteres_invalidos: return TextosCodigo::recusaCaracteres();
    case Motivo::tamanho_invalido: return TextosCodigo::recusaTamanho(r.quantidade);
    case Motivo::bloco_nao_confere: return TextosCodigo::recusaBloco(r.bloco);
    case Motivo::geral_nao_confere: return TextosCodigo::recusaGeral();
    case Motivo::codigo_barras_nao_confere: return TextosCodigo::recusaCodigoBarras();
    case Motivo::arrecadacao_nao_confere: return TextosCodigo::recusaArrecadacao();
    case Motivo::moeda_desconhecida: return TextosCodigo::recusaMoeda();
    case Motivo::arrecadacao_sem_8: return TextosCodigo::recusaSem8();
    case Motivo::identificador_valor: return TextosCodigo::recusaIdentificador();
    case Motivo::pix_incompleto: return TextosCodigo::recusaPixIncompleto();
    case Motivo::pix_sem_crc: return TextosCodigo::recusaPixSemCrc();
    case Motivo::pix_crc_nao_confere: return TextosCodigo::recusaPixCrc();
    case Motivo::pix_nao_e_pix: return TextosCodigo::recusaPixNaoEPix();
    case Motivo::pix_sem_chave: return TextosCodigo::recusaPixSemChave();
    case Motivo::pix_valor_invalido: return TextosCodigo::recusaPixValor();
    case Motivo::pix_texto_invalido: return TextosCodigo::recusaPixTexto();
  }
  return TextosCodigo::recusaVazio();
}

// A code is worth reading while typing once it is as long as one: 44, 47 or
// 48 digits, or a Pix payload that reached its checksum.
bool pareceCompleto(const QString& texto) {
  // Text starting with 000201 is judged only by its end: the four characters before the last four
  // must be 6304. For a 100-character text, those are characters 92 to 95.
  const QString t = texto.trimmed();
  if (t.startsWith(QLatin1String("000201"))) {
    return t.size() >= 8 && t.mid(t.size() - 8, 4) == QLatin1String("6304");
  }
  // Anything else counts digits only, so spaces, dots and dashes in a pasted line do not matter.
  // For example, 47 digits split into groups by spaces still count as 47 and are read.
  int digitos = 0;
  for (QChar c : t) {
    if (c.isDigit()) ++digitos;
  }
  return digitos == 44 || digitos == 47 || digitos == 48;
}

// An empty value adds no line, so absent Pix fields leave no blank rows.
void detalhe(QStringList& lista, const QString& rotulo, const QString& valor) {
  if (!valor.isEmpty()) lista << TextosCodigo::linha(rotulo, valor);
}

// Without a bank name, the raw banco field goes through bancoDeCodigo.
QString nomeDoBancoDe(const codigo::Boleto& b) {
  return b.nomeBanco.empty() ? TextosCodigo::bancoDeCodigo(qs(b.banco)) : qs(b.nomeBanco);
}

// The heading of what a code is: "Boleto · Itaú", "Energia elétrica e gás",
// "Pix · Maria da Silva".
QString tituloDe(const codigo::Leitura& leitura) {
  if (const auto* b = std::get_if<codigo::Boleto>(&leitura))
    return TextosCodigo::boletoDo(nomeDoBancoDe(*b));
  if (const auto* a = std::get_if<codigo::Arrecadacao>(&leitura)) return nomeDoSegmento(a->segmento);
  // Anything that is neither a Boleto nor an Arrecadacao is taken as a Pix; std::get throws if a
  // Recusa is passed here.
  const QString nome = qs(std::get<codigo::Pix>(leitura).nome).trimmed();
  return nome.isEmpty() ? TextosCodigo::pix() : TextosCodigo::pixPara(nome);
}

QString textoDaFalha(const arquivo_conta::ResultadoArquivo& r) {
  using arquivo_conta::Falha;
  switch (r.falha) {
    case Falha::nao_abriu: return TextosCodigo::arquivoNaoAbriu();
    case Falha::grande_demais: return TextosCodigo::arquivoGrande();
    case Falha::formato: return TextosCodigo::arquivoFormato();
    case Falha::danificado: return TextosCodigo::arquivoDanificado();
    case Falha::protegido: return TextosCodigo::arquivoProtegido();
    case Falha::tempo: return TextosCodigo::arquivoDemorou();
    case Falha::leitor_ausente: return TextosCodigo::arquivoSemLeitor();
    case Falha::sem_codigo:
    case Falha::nenhuma: break;
  }
  // No code was found. If the reader stopped before the last page, the message tells how many
  // pages were read, for example 3 of 10; otherwise the plain not-found text is used.
  return r.paginasLidas < r.paginas ? TextosCodigo::arquivoSemCodigoNasPaginas(r.paginasLidas, r.paginas)
                                    : TextosCodigo::arquivoSemCodigo();
}

}  // namespace

// The lookup answers with the date a code was registered, or nothing.
LeitorCodigo::BuscarRegistro buscarRegistroReal() {
  return [](const std::string& c) { return store::dataDoCodigoRegistrado(c); };
}

LeitorCodigo::OperacoesArquivo operacoesArquivoReais() {
  LeitorCodigo::OperacoesArquivo o;
  // Throws when the host has no dialog service, which abrirArquivo shows as a failed open. An
  // empty path is treated like a closed dialog.
  o.escolher = []() -> std::optional<std::string> {
    auto dialogos = host::host().dialogos;
    if (!dialogos) throw std::runtime_error("diálogos indisponíveis");
    host::OpcoesDialogo opcoes;
    opcoes.titulo = TextosCodigo::dialogoTitulo().toStdString();
    // Each extension is listed in both cases, so the filter matches either spelling.
    opcoes.filtros = {{TextosCodigo::dialogoFiltro().toStdString(),
                       {"pdf", "png", "jpg", "jpeg", "PDF", "PNG", "JPG", "JPEG"}}};
    auto caminho = dialogos->abrir(opcoes);
    if (caminho && caminho->empty()) return std::nullopt;
    return caminho;
  };
  o.ler = [](const std::string& caminho) {
    // The reader program is found one level above the application's directory, under libexec.
    const QString programa = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                             QStringLiteral("/../libexec/lareo/lareo-leitor-conta"));
    // Closing the app stops the reader rather than waiting out its time limit.
    return arquivo_conta::abrirArquivoDeConta(caminho, programa.toStdString(), hoje(), {},
                                              sinalDeEncerramento());
  };
  return o;
}

// The file operations are always the real ones; only the registry lookup is passed in.
LeitorCodigo::LeitorCodigo(BuscarRegistro buscar, QObject* pai)
    : QObject(pai), buscar_(std::move(buscar)), arquivo_(operacoesArquivoReais()) {}

void LeitorCodigo::definirTexto(const QString& texto) {
  if (texto == texto_) return;
  texto_ = texto;
  emit textoMudou();
  // Once the text looks complete, it is read again on every change. A shorter text clears an
  // earlier reading or error, so stale details disappear while typing.
  if (pareceCompleto(texto_)) {
    ler();
  } else if (lido_ || !erro_.isEmpty()) {
    esquecer();
    emit leituraMudou();
  }
}

void LeitorCodigo::limpar() {
  definirTexto({});
}

// The text is converted to UTF-8 and passed as a view into that buffer, which lives until
// lerCodigo returns.
void LeitorCodigo::ler() {
  const QByteArray utf8 = texto_.toUtf8();
  mostrar(codigo::lerCodigo(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                            hoje()));
}

void LeitorCodigo::esquecer() {
  lido_ = false;
  erro_.clear();
  titulo_.clear();
  detalhes_.clear();
  faltando_.clear();
  valor_.reset();
  vencimento_.reset();
  nomeSugerido_.clear();
  codigo_.clear();
  buscas_.iniciar();  // a lookup still running no longer applies
  if (!aviso_.isEmpty()) {
    aviso_.clear();
    emit avisoMudou();
  }
}

void LeitorCodigo::mostrar(const codigo::Leitura& leitura) {
  // Every reading starts from cleared fields, which also makes any pending lookup stale.
  esquecer();
  if (const auto* r = std::get_if<codigo::Recusa>(&leitura)) {
    erro_ = textoDaRecusa(*r);
    emit leituraMudou();
    return;
  }
  lido_ = true;
  // procurar starts true, so Boleto and Arrecadacao readings are always checked against the
  // records; only Pix can turn it off.
  bool procurar = true;
  bool pix = false;
  if (const auto* b = std::get_if<codigo::Boleto>(&leitura)) {
    const QString banco = nomeDoBancoDe(*b);
    titulo_ = tituloDe(leitura);
    nomeSugerido_ = banco;
    valor_ = b->valor;
    vencimento_ = b->vencimento;
    codigo_ = b->codigoBarras;
    detalhe(detalhes_, TextosCodigo::banco(),
            b->nomeBanco.empty() ? qs(b->banco) : TextosCodigo::bancoComCodigo(banco, qs(b->banco)));
    detalhe(detalhes_, TextosCodigo::valor(), valor_ ? moeda(*valor_) : TextosCodigo::valorEmAberto());
    detalhe(detalhes_, TextosCodigo::vencimento(),
            vencimento_ ? qs(dataCompleta(*vencimento_)) : TextosCodigo::semVencimento());
    if (!valor_) faltando_ << TextosCodigo::faltaValor();
    if (!vencimento_) faltando_ << TextosCodigo::faltaVencimento();
  } else if (const auto* a = std::get_if<codigo::Arrecadacao>(&leitura)) {
    nomeSugerido_ = nomeDoSegmento(a->segmento);
    titulo_ = tituloDe(leitura);
    valor_ = a->valor;
    codigo_ = a->codigoBarras;
    detalhe(detalhes_, TextosCodigo::segmento(), nomeSugerido_);
    detalhe(detalhes_, TextosCodigo::valor(), valor_ ? moeda(*valor_) : TextosCodigo::valorEmAberto());
    // An Arrecadacao reading has no due date here, so it is always listed as missing.
    detalhe(detalhes_, TextosCodigo::vencimento(), TextosCodigo::semVencimento());
    if (!valor_)
      faltando_ << (a->referencia ? TextosCodigo::faltaValorReferencia() : TextosCodigo::faltaValor());
    faltando_ << TextosCodigo::faltaVencimento();
  } else {
    const auto& p = std::get<codigo::Pix>(leitura);
    pix = true;
    nomeSugerido_ = qs(p.nome).trimmed();
    titulo_ = tituloDe(leitura);
    // The suggested name falls back to the generic Pix text, as the title just built does.
    if (nomeSugerido_.isEmpty()) nomeSugerido_ = TextosCodigo::pix();
    valor_ = p.valor;
    codigo_ = p.payload;
    detalhe(detalhes_, TextosCodigo::recebedor(), qs(p.nome));
    detalhe(detalhes_, TextosCodigo::cidade(), qs(p.cidade));
    detalhe(detalhes_, TextosCodigo::valor(), valor_ ? moeda(*valor_) : TextosCodigo::valorEmAberto());
    detalhe(detalhes_, TextosCodigo::chave(), qs(p.chave));
    detalhe(detalhes_, TextosCodigo::localizacao(), qs(p.localizacao));
    detalhe(detalhes_, TextosCodigo::descricao(), qs(p.descricao));
    detalhe(detalhes_, TextosCodigo::identificador(), qs(p.txid));
    if (!valor_) faltando_ << TextosCodigo::faltaValor();
    // A static code is paid again and again (a shop's, a landlord's); a
    // dynamic one is one charge, like a boleto.
    procurar = p.dinamico();
  }
  emit leituraMudou();
  // codigoLido fires after leituraMudou, so listeners already see the filled properties.
  emit codigoLido();
  if (procurar) procurarRegistro(codigo_, pix);
}

void LeitorCodigo::procurarRegistro(const std::string& codigo, bool pix) {
  if (!buscar_) return;
  // Taking a new number makes earlier callbacks stale, and ehAtual drops their answers.
  const int n = buscas_.iniciar();
  emSegundoPlano(
      this, [buscar = buscar_, codigo] { return buscar(codigo); },
      [this, n, pix](Resultado<std::optional<std::string>> r) {
        // Nothing is shown for a failed lookup or a code that was never registered.
        if (!buscas_.ehAtual(n) || !r.ok() || !*r.valor) return;
        const QString dia = dataCurta(**r.valor);
        aviso_ = pix ? TextosCodigo::pixJaRegistrado(dia) : TextosCodigo::jaRegistrado(dia);
        emit avisoMudou();
      });
}

void LeitorCodigo::abrirArquivo() {
  // Presses while a file is being read are ignored; the old error and list are cleared before the
  // dialog opens.
  if (lendoArquivo_) return;
  erroArquivo_.clear();
  codigosArquivo_.clear();
  emit arquivoMudou();
  emSegundoPlano(this, [escolher = arquivo_.escolher] { return escolher(); },
                 [this](Resultado<std::optional<std::string>> r) {
                   if (!r.ok()) {
                     erroArquivo_ = TextosCodigo::arquivoNaoAbriu();
                     emit arquivoMudou();
                     return;
                   }
                   if (!*r.valor) return;  // the dialog was closed
                   lendoArquivo_ = true;
                   // Remembers the field's text at this moment, so mostrarArquivo can tell whether
                   // the person typed while the reader ran.
                   textoAoAbrir_ = texto_;
                   emit arquivoMudou();
                   emSegundoPlano(
                       this, [ler = arquivo_.ler, caminho = **r.valor] { return ler(caminho); },
                       [this](Resultado<arquivo_conta::ResultadoArquivo> lido) {
                         lendoArquivo_ = false;
                         if (lido.ok()) {
                           mostrarArquivo(*lido.valor);
                         } else {
                           erroArquivo_ = TextosCodigo::arquivoNaoAbriu();
                           emit arquivoMudou();
                         }
                       });
                 });
}

void LeitorCodigo::mostrarArquivo(const arquivo_conta::ResultadoArquivo& r) {
  if (r.codigos.empty()) {
    erroArquivo_ = textoDaFalha(r);
    emit arquivoMudou();
    return;
  }
  // What the person typed while the file was read stays: the code found is
  // then offered beside it instead of replacing it.
  if (r.codigos.size() == 1 && texto_ == textoAoAbrir_) {
    // arquivoMudou is emitted first, so the cleared error and list show before the code is used.
    emit arquivoMudou();
    usarTexto(QString::fromStdString(r.codigos.front().texto));
    emit codigoDoArquivoUsado();
    return;
  }
  // Two or more codes, or a single code when the field changed meanwhile, wait here for the person
  // to choose.
  codigosArquivo_ = r.codigos;
  emit arquivoMudou();
}

// Builds one row per code found: the title as for a single reading, and the value plus due date
// joined by " · ". Only boletos carry a due date.
QVariantList LeitorCodigo::codigosDoArquivo() const {
  QVariantList lista;
  for (const auto& c : codigosArquivo_) {
    QStringList partes;
    std::optional<Centavos> valor;
    std::optional<std::string> vencimento;
    if (const auto* b = std::get_if<codigo::Boleto>(&c.leitura)) {
      valor = b->valor;
      vencimento = b->vencimento;
    } else if (const auto* a = std::get_if<codigo::Arrecadacao>(&c.leitura)) {
      valor = a->valor;
    } else {
      valor = std::get<codigo::Pix>(c.leitura).valor;
    }
    partes << (valor ? moeda(*valor) : TextosCodigo::valorEmAberto());
    if (vencimento) partes << TextosCodigo::venceEm(qs(dataCompleta(*vencimento)));
    lista << QVariantMap{{QStringLiteral("titulo"), tituloDe(c.leitura)},
                         {QStringLiteral("detalhe"), partes.join(QStringLiteral(" · "))}};
  }
  return lista;
}

QString LeitorCodigo::perguntaDoArquivo() const {
  // A single code here means the field held other text, so the question offers a swap; with more
  // codes, a choice.
  return codigosArquivo_.size() == 1 ? TextosCodigo::trocarPeloDoArquivo()
                                     : TextosCodigo::escolherCodigo();
}

void LeitorCodigo::usarCodigoDoArquivo(int indice) {
  // Out-of-range indices are ignored. The list is cleared before use, so the offer closes.
  if (indice < 0 || indice >= static_cast<int>(codigosArquivo_.size())) return;
  const QString texto = QString::fromStdString(codigosArquivo_[static_cast<std::size_t>(indice)].texto);
  codigosArquivo_.clear();
  emit arquivoMudou();
  usarTexto(texto);
  emit codigoDoArquivoUsado();
}

// The code found goes to the field as if pasted, and is read at once.
void LeitorCodigo::usarTexto(const QString& texto) {
  // ler runs even when the text is unchanged, so choosing the code already in the field still
  // shows its reading and starts its lookup.
  if (texto != texto_) {
    texto_ = texto;
    emit textoMudou();
  }
  ler();
}

std::optional<std::string> LeitorCodigo::codigoGuardado() const {
  // Only a successful reading yields a code; after a refusal, or while the text is incomplete,
  // there is none.
  if (!lido_) return std::nullopt;
  return codigo_;
}

}  // namespace lareo::ui
