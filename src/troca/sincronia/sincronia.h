#pragma once
// One household on several computers through a folder that a sync program
// keeps the same on all of them. Each computer writes each committed
// transaction of app.db as one numbered file of its own
// ("<pasta>/lareo/<computador>/<número>.changeset") and applies the files of
// the others in order. A data folder that never joined a household is left
// exactly as it was: nothing is captured and new rows take SQLite's ids.
//
// The household's data can start over from one computer's (after it restored
// a copy and chose to send it): a new generation, in a folder of its own
// ("<pasta>/lareo/geracao-<id>/"), holding its base, its computers' folders
// and, written last, "geracao.json", which declares it. The first generation
// is "<pasta>/lareo/" itself. Every file has one writer: casa.json its
// creator, a generation's files its sender, a computer's folder that
// computer. Files of an older generation stay where they are and are never
// applied onto a newer one: its id is in each file's header.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/banco.h"

namespace lareo::sincronia {

struct Ambiente {
  std::shared_ptr<host::ServicoBanco> banco;
  std::string endereco;    // the loaded app.db
  std::string pastaDados;  // where this computer's identity file lives
  std::function<std::int64_t()> agoraMs;   // the wall clock
  std::function<std::uint64_t()> sorteio;  // random numbers (ids of computers and marks)
  // How long what every computer has seen is still kept: a computer joining
  // from a copy of the folder that lags behind has not been counted yet.
  std::int64_t guardaMs = 30LL * 24 * 60 * 60 * 1000;
};

enum class Situacao {
  fora,                 // never joined a household
  ativa,                // capturing and applying
  pasta_inacessivel,    // changes wait in app.db until the folder is back
  pausada_restauracao,  // app.db was replaced (a restore): nothing goes out or comes in
  // Another computer sent its data as the household's (a new generation):
  // nothing goes out or comes in until this one takes that data or leaves.
  pausada_nova_geracao,
};

// Something a person should hear about: a conflict the rules settled.
struct Aviso {
  std::int64_t id = 0;
  std::string tipo;
  std::string mensagem;
  std::string criadoEm;  // UTC, "AAAA-MM-DD HH:MM:SS"
};

// What a person sees of a household before and after joining it.
struct DescricaoCasa {
  std::string nome;
  std::string codigo;  // short and the same on every computer: "K7QD-2MXA"
};

// The household as this computer sees it, for the status lines.
struct Panorama {
  Situacao situacao = Situacao::fora;
  std::string pasta;
  std::optional<DescricaoCasa> casa;
  int computadores = 0;  // in the household, this one included
  // The moment (ms since 1970) of the oldest change of this computer that
  // another one has not applied yet.
  std::optional<std::int64_t> esperandoDesdeMs;
  // The household's data this computer holds: 1 for the data it started
  // with, one more each time a computer sent its own.
  int geracao = 1;
  // The folder that holds this generation's computers' folders.
  std::string pastaGeracao;
  // pausada_nova_geracao: when the other computer sent its data, and whether
  // the person said to keep this computer's for now.
  std::optional<std::int64_t> novaGeracaoEmMs;
  bool novaGeracaoRecusada = false;
};

struct ResumoRodada {
  int enviados = 0;   // files written to the folder
  int aplicados = 0;  // files of other computers applied
  int esperando = 0;  // files seen but waited for (incomplete, out of order, depending on others)
  int esquecidas = 0;  // versions and deleted rows every computer had seen, let go
  std::vector<std::string> recusas;  // "<computador>/<arquivo>: motivo", also logged
};

class Sincronia {
 public:
  explicit Sincronia(Ambiente ambiente);
  ~Sincronia();
  Sincronia(const Sincronia&) = delete;
  Sincronia& operator=(const Sincronia&) = delete;

  // Reads this computer's identity and starts capturing when it belongs to a
  // household and app.db is the one it left (else: paused). Call once app.db is loaded.
  Situacao iniciar();

  // Makes a household in `pasta` from this computer's data. Throws
  // std::runtime_error with a Portuguese message when it cannot.
  void criarCasa(const std::string& pasta, const std::string& nome = {});

  // The household in `pasta`, or nothing when it holds none.
  static std::optional<DescricaoCasa> lerCasa(const std::string& pasta);

  // From a running app: this computer joins the household in `pasta` at its
  // next start, before app.db is loaded. `trazerMeus`: this computer's
  // entries go into the household too; else they stay only in the safety
  // copy. Throws std::runtime_error with a Portuguese message.
  static void pedirEntrada(const std::string& pastaDados, const std::string& pasta,
                           bool trazerMeus);
  // At the start, before app.db is loaded: carries out a join asked for.
  // Returns the reason, in Portuguese, when it could not.
  static std::optional<std::string> entrarSePedido(const std::string& pastaDados,
                                                   std::uint64_t sorteio);

  // This computer leaves the household: its data stays as it is, nothing
  // more goes out or comes in.
  void sair();

  // After a restore (pausada_restauracao): this computer gives up the data
  // it holds and takes the household's at its next start, as if joining
  // again; what it holds now stays beside it as "app-antes-de-entrar.db".
  // Also, in pausada_nova_geracao, how this computer takes the data another
  // one sent; refused while that data has not fully reached the folder.
  void pedirDadosDosOutros();

  // After a restore (pausada_restauracao): this computer's data becomes the
  // household's for everyone, a new generation. This computer goes on
  // sending in it at once; each other computer stops and asks its person.
  // Throws std::runtime_error with a Portuguese message when it cannot
  // (folder out of reach, or another computer sent its data first).
  void enviarEstesDados();

  // pausada_nova_geracao: the person keeps this computer's data for now. It
  // stays paused; the data sent can still be taken later, or the household left.
  void recusarNovaGeracao();

  // Before app.db is loaded: this computer joins the household in `pasta`,
  // taking its data (this computer's own app.db, if any, is kept beside it as
  // "app-antes-de-entrar.db"). The next iniciar() completes the join.
  static void prepararEntrada(const std::string& pastaDados, const std::string& pasta,
                              std::uint64_t sorteio);

  // Writes what waits to go out, then applies what the others wrote.
  ResumoRodada sincronizar();
  int publicar();
  ResumoRodada receber();

  Situacao situacao() const;
  Panorama panorama() const;
  std::optional<std::int64_t> computador() const;
  std::vector<Aviso> avisosPendentes() const;
  void marcarAvisoVisto(std::int64_t id);

  // Called after each local commit that has something to send (on the
  // writer's thread: hand the work to another one).
  void aoGravar(std::function<void()> aviso);

 private:
  struct Estado;
  std::shared_ptr<Estado> estado_;
};

}  // namespace lareo::sincronia
