// Two computers of a household whose shared folder is kept by two real
// Syncthing daemons (the Debian package), each with its own home and folder,
// talking only over loopback: both record, edit and delete, and once the
// daemons settle both app.db hold the same data; the same with one daemon
// stopped while the other computer records, then started again.
//
// Nothing leaves the machine: when the system lets a process have a network
// of its own, the test runs in one that has only loopback; in every case the
// daemons are set to listen on 127.0.0.1 with discovery, relays, NAT, usage
// and crash reports and upgrades off, and each daemon's sockets are checked
// to be loopback ones.
#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "casa_teste.h"

namespace lareo::sincronia::teste {
namespace {

using nlohmann::json;
using Relogio = std::chrono::steady_clock;
constexpr auto kPrazo = std::chrono::seconds(30);
constexpr const char* kPastaSyncthing = "lareo-casa";

std::string ler(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string programa(const std::string& nome) {
  const char* caminhos = std::getenv("PATH");
  std::stringstream lista(caminhos ? caminhos : "/usr/bin:/bin");
  for (std::string pasta; std::getline(lista, pasta, ':');) {
    const auto candidato = pasta + "/" + nome;
    if (!pasta.empty() && ::access(candidato.c_str(), X_OK) == 0) return candidato;
  }
  return {};
}

// Moves this process into a network of its own with only loopback, up.
bool entrarEmRedePropria() {
  const auto uid = ::getuid();
  const auto gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
  const auto escrever = [](const char* arquivo, const std::string& texto) {
    std::ofstream f(arquivo);
    f << texto;
    return static_cast<bool>(f.flush());
  };
  if (!escrever("/proc/self/setgroups", "deny") ||
      !escrever("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
      !escrever("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
    return false;
  // A new network starts with its loopback down.
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq pedido{};
  std::snprintf(pedido.ifr_name, IFNAMSIZ, "lo");
  const bool ok = s >= 0 && ::ioctl(s, SIOCGIFFLAGS, &pedido) == 0 &&
                  (pedido.ifr_flags |= IFF_UP, ::ioctl(s, SIOCSIFFLAGS, &pedido) == 0);
  if (s >= 0) ::close(s);
  return ok;
}

// The network of its own, before any thread exists (a process with threads
// cannot change its user namespace). Once per process; false where the
// system does not allow it. Tried first in a child: a step refused halfway
// would leave this process where it could neither reach loopback nor make files.
bool isolarRede() {
  static const bool isolada = [] {
    const pid_t filho = ::fork();
    if (filho == 0) ::_exit(entrarEmRedePropria() ? 0 : 1);
    int status = 0;
    if (filho < 0 || ::waitpid(filho, &status, 0) != filho || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
      return false;
    return entrarEmRedePropria();
  }();
  return isolada;
}

std::vector<std::string> interfacesDeRede() {
  std::vector<std::string> nomes;
  if (auto* lista = ::if_nameindex()) {
    for (auto* i = lista; i->if_index != 0; ++i) nomes.emplace_back(i->if_name);
    ::if_freenameindex(lista);
  }
  return nomes;
}

int portaLivre() {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t tamanho = sizeof endereco;
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0) {
    if (s >= 0) ::close(s);
    throw std::runtime_error("sem porta livre");
  }
  ::close(s);
  return ntohs(endereco.sin_port);
}

struct RespostaHttp {
  int status = 0;  // 0: no answer (not listening yet)
  std::string corpo;
};

// HTTP/1.0 over loopback: the answer ends when the daemon closes the
// connection, so no chunked bodies.
RespostaHttp http(int porta, const std::string& chave, const std::string& metodo,
                  const std::string& caminho, const std::string& corpo = "") {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return {};
  timeval espera{10, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &espera, sizeof espera);
  ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &espera, sizeof espera);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_port = htons(static_cast<std::uint16_t>(porta));
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0) {
    ::close(s);
    return {};
  }
  const std::string pedido =
      metodo + " " + caminho + " HTTP/1.0\r\nHost: 127.0.0.1\r\nX-API-Key: " + chave +
      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(corpo.size()) +
      "\r\n\r\n" + corpo;
  std::string resposta;
  if (::send(s, pedido.data(), pedido.size(), MSG_NOSIGNAL) ==
      static_cast<ssize_t>(pedido.size())) {
    char bloco[8192];
    for (ssize_t n; (n = ::recv(s, bloco, sizeof bloco, 0)) > 0;) resposta.append(bloco, n);
  }
  ::close(s);
  RespostaHttp r;
  const auto fimCabecalho = resposta.find("\r\n\r\n");
  if (resposta.rfind("HTTP/", 0) != 0 || fimCabecalho == std::string::npos) return r;
  r.status = std::atoi(resposta.c_str() + resposta.find(' ') + 1);
  r.corpo = resposta.substr(fimCabecalho + 4);
  return r;
}

// Wakes a wait whenever something may have changed: a file in a watched
// folder (a daemon's home, whose log and index it writes; a shared folder) or
// an event of a running daemon, read from its REST event stream. Waits block
// on these, never on a clock, and end at their deadline.
class Vigia {
 public:
  Vigia() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("inotify");
  }
  ~Vigia() {
    for (auto& f : fluxos_) fechar(f);
    ::close(fd_);
  }
  Vigia(const Vigia&) = delete;
  Vigia& operator=(const Vigia&) = delete;

  // The folder and every folder inside it, now and later.
  void pasta(const fs::path& p) {
    const int wd = ::inotify_add_watch(fd_, p.c_str(), kEventos);
    if (wd < 0) return;  // gone already
    pastas_[wd] = p;
    std::error_code ec;
    for (fs::directory_iterator it(p, ec), fim; !ec && it != fim; it.increment(ec))
      if (it->is_directory(ec)) pasta(it->path());
  }

  // The daemon's events, long-polled; followed again whenever it answers
  // anew (also after it was stopped and started).
  void daemon(int porta, std::string chave) {
    Fluxo f;
    f.porta = porta;
    f.chave = std::move(chave);
    fluxos_.push_back(std::move(f));
  }

  // Blocks until something happened (true) or `fim` (false).
  bool esperar(Relogio::time_point fim) {
    for (;;) {
      for (auto& f : fluxos_)
        if (f.s < 0) abrir(f);
      std::vector<pollfd> fds = {{fd_, POLLIN, 0}};
      for (auto& f : fluxos_)
        if (f.s >= 0) fds.push_back({f.s, POLLIN, 0});
      const auto resta =
          std::chrono::duration_cast<std::chrono::milliseconds>(fim - Relogio::now()).count();
      if (resta <= 0 || ::poll(fds.data(), fds.size(), static_cast<int>(resta)) <= 0) return false;
      bool algo = false;
      if (fds[0].revents) algo = lerArquivos();
      std::size_t i = 1;
      for (auto& f : fluxos_) {
        if (f.s < 0) continue;
        if (fds[i++].revents) algo = lerFluxo(f) || algo;
      }
      if (algo) return true;
    }
  }

 private:
  static constexpr std::uint32_t kEventos = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO |
                                            IN_MOVED_FROM | IN_DELETE | IN_ATTRIB;
  struct Fluxo {
    int porta = 0;
    std::string chave;
    int s = -1;
    std::string recebido;
    std::int64_t desde = 0;  // the last event seen
  };

  bool lerArquivos() {
    alignas(inotify_event) char bloco[16384];
    bool algo = false;
    for (ssize_t n; (n = ::read(fd_, bloco, sizeof bloco)) > 0;) {
      for (char* p = bloco; p < bloco + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        algo = true;
        if ((e->mask & IN_ISDIR) && (e->mask & (IN_CREATE | IN_MOVED_TO)) && e->len > 0) {
          const auto it = pastas_.find(e->wd);
          if (it != pastas_.end()) pasta(it->second / e->name);
        }
        p += sizeof(inotify_event) + e->len;
      }
    }
    return algo;
  }

  // The next request of the stream; a daemon not listening leaves it closed
  // until the next wait tries again.
  void abrir(Fluxo& f) {
    f.s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_port = htons(static_cast<std::uint16_t>(f.porta));
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string pedido = "GET /rest/events?since=" + std::to_string(f.desde) +
                               "&timeout=60 HTTP/1.0\r\nHost: 127.0.0.1\r\nX-API-Key: " +
                               f.chave + "\r\n\r\n";
    if (f.s < 0 || ::connect(f.s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
        ::send(f.s, pedido.data(), pedido.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(pedido.size())) {
      fechar(f);
      // A daemon started again counts its events from the start.
      f.desde = 0;
    }
  }

  void fechar(Fluxo& f) {
    if (f.s >= 0) ::close(f.s);
    f.s = -1;
    f.recebido.clear();
  }

  // True once the daemon's answer is complete: it had events (or the long
  // poll ran out), and the stream goes on from the last one.
  bool lerFluxo(Fluxo& f) {
    char bloco[8192];
    const ssize_t n = ::recv(f.s, bloco, sizeof bloco, MSG_DONTWAIT);
    if (n > 0) {
      f.recebido.append(bloco, static_cast<std::size_t>(n));
      return false;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    const auto corpo = f.recebido.find("\r\n\r\n");
    if (corpo != std::string::npos) {
      const auto eventos = json::parse(f.recebido.substr(corpo + 4), nullptr, false);
      if (eventos.is_array() && !eventos.empty()) f.desde = eventos.back().value("id", f.desde);
    } else {
      f.desde = 0;  // no answer: the daemon went away
    }
    fechar(f);
    return true;
  }

  int fd_;
  std::map<int, fs::path> pastas_;
  std::vector<Fluxo> fluxos_;
};

// Checks the condition each time the watcher wakes, until it holds or `prazo`.
bool esperarAte(const std::function<bool()>& condicao, Vigia& vigia,
                std::chrono::milliseconds prazo = kPrazo) {
  const auto fim = Relogio::now() + prazo;
  while (!condicao())
    if (!vigia.esperar(fim)) return condicao();
  return true;
}

// Runs a program to its end and returns what it wrote.
std::string rodar(const std::vector<std::string>& argumentos) {
  std::vector<char*> argv;
  for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int canos[2];
  if (::pipe2(canos, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(canos[1], 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(canos[1]);
  std::string saida;
  char bloco[4096];
  for (ssize_t n; (n = ::read(canos[0], bloco, sizeof bloco)) > 0;) saida.append(bloco, n);
  ::close(canos[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("falhou: " + argumentos.at(0) + " " + argumentos.at(1));
  return saida;
}

// One Syncthing daemon with a home of its own. Ended (and waited for) by its
// destructor whatever way the test leaves, and by the kernel if the test
// process dies first.
class Syncthing {
 public:
  Syncthing(Vigia& vigia, std::string binario, std::string home, std::string nome,
            std::string pasta)
      : vigia_(vigia),
        binario_(std::move(binario)),
        home_(std::move(home)),
        nome_(std::move(nome)),
        pasta_(std::move(pasta)) {
    std::random_device r;
    chave_ = "lareo-teste-" + std::to_string(r()) + std::to_string(r());
  }
  ~Syncthing() { parar(); }
  Syncthing(const Syncthing&) = delete;
  Syncthing& operator=(const Syncthing&) = delete;

  const std::string& id() const { return id_; }
  const std::string& pasta() const { return pasta_; }
  int portaEscuta() const { return portaEscuta_; }
  pid_t pid() const { return pid_; }

  // Keys, then a configuration of our own: the interface and the sync port on
  // loopback, everything that would reach outside off.
  void gerar() {
    rodar({binario_, "generate", "--home=" + home_, "--no-default-folder"});
    id_ = rodar({binario_, "serve", "--home=" + home_, "--device-id"});
    while (!id_.empty() && std::isspace(static_cast<unsigned char>(id_.back()))) id_.pop_back();
    portaGui_ = portaLivre();
    portaEscuta_ = portaLivre();
    vigia_.pasta(home_);
    vigia_.pasta(pasta_);
    vigia_.daemon(portaGui_, chave_);
    std::ofstream(home_ + "/config.xml")
        << "<configuration version=\"36\">\n"
           "  <device id=\""
        << id_ << "\" name=\"" << nome_
        << "\"><address>dynamic</address></device>\n"
           "  <gui enabled=\"true\" tls=\"false\"><address>127.0.0.1:"
        << portaGui_ << "</address><apikey>" << chave_
        << "</apikey></gui>\n"
           "  <options>\n"
           "    <listenAddress>tcp://127.0.0.1:"
        << portaEscuta_
        << "</listenAddress>\n"
           "    <globalAnnounceEnabled>false</globalAnnounceEnabled>\n"
           "    <localAnnounceEnabled>false</localAnnounceEnabled>\n"
           "    <relaysEnabled>false</relaysEnabled>\n"
           "    <natEnabled>false</natEnabled>\n"
           "    <urAccepted>-1</urAccepted>\n"
           "    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>\n"
           "    <crashReportingEnabled>false</crashReportingEnabled>\n"
           "    <stunKeepaliveStartS>0</stunKeepaliveStartS>\n"
           "    <announceLANAddresses>false</announceLANAddresses>\n"
           "    <startBrowser>false</startBrowser>\n"
           "    <reconnectionIntervalS>1</reconnectionIntervalS>\n"
           "  </options>\n"
           "</configuration>\n";
  }

  void iniciar() {
    const std::vector<std::string> argumentos = {
        binario_,       "serve",        "--home=" + home_,     "--no-browser",
        "--no-restart", "--no-upgrade", "--no-default-folder", "--skip-port-probing"};
    std::vector<char*> argv;
    for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto registro = home_ + "/registro.txt";
    const pid_t pai = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != pai) ::_exit(1);
      const int fd = ::open(registro.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::setenv("STNOUPGRADE", "1", 1);
      ::setenv("STNORESTART", "1", 1);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    if (!esperarAte(
            [&] { return http(portaGui_, chave_, "GET", "/rest/system/ping").status == 200; },
            vigia_))
      throw std::runtime_error("o Syncthing " + nome_ + " não respondeu:\n" + registro_());
  }

  void parar() {
    if (pid_ <= 0) return;
    // Its end is awaited on a descriptor that becomes readable when it exits.
    const int fim = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    ::kill(pid_, SIGTERM);
    pollfd saida{fim, POLLIN, 0};
    if (fim < 0 || ::poll(&saida, 1, 10'000) != 1) ::kill(pid_, SIGKILL);
    if (fim >= 0) ::close(fim);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  json rest(const std::string& metodo, const std::string& caminho, const json& corpo = nullptr) {
    const auto r = http(portaGui_, chave_, metodo, caminho, corpo.is_null() ? "" : corpo.dump());
    if (r.status != 200)
      throw std::runtime_error(nome_ + " " + metodo + " " + caminho + ": " +
                               std::to_string(r.status) + " " + r.corpo);
    return r.corpo.empty() ? json() : json::parse(r.corpo);
  }

  // Only one of the two dials (`discar`): the other, with discovery off, has
  // no address to try. When both dial at once each may drop the other's
  // connection and wait many seconds before trying again.
  void conhecer(const Syncthing& outro, bool discar) {
    rest("POST", "/rest/config/devices",
         {{"deviceID", outro.id()},
          {"name", outro.nome_},
          {"addresses",
           {discar ? "tcp://127.0.0.1:" + std::to_string(outro.portaEscuta())
                   : std::string("dynamic")}}});
  }

  void compartilhar(const Syncthing& outro) {
    rest("POST", "/rest/config/folders",
         {{"id", kPastaSyncthing},
          {"label", "Lareo"},
          {"path", pasta_},
          {"devices", {{{"deviceID", id_}}, {{"deviceID", outro.id()}}}},
          {"rescanIntervalS", 2},
          {"fsWatcherEnabled", true},
          {"fsWatcherDelayS", 1}});
  }

  // The folder scanned, nothing left to pull, and the other daemon holding
  // everything this one has.
  bool emDia(const Syncthing& outro) {
    const auto estado = rest("GET", std::string("/rest/db/status?folder=") + kPastaSyncthing);
    const auto outroTem = rest("GET", std::string("/rest/db/completion?folder=") + kPastaSyncthing +
                                          "&device=" + outro.id());
    return estado.value("state", "") == "idle" && estado.value("needTotalItems", -1) == 0 &&
           outroTem.value("completion", 0.0) == 100.0 && outroTem.value("needItems", -1) == 0;
  }

  std::string registro_() const { return ler(home_ + "/registro.txt"); }

 private:
  Vigia& vigia_;
  std::string binario_, home_, nome_, pasta_, chave_, id_;
  int portaGui_ = 0, portaEscuta_ = 0;
  pid_t pid_ = -1;
};

// Whether a socket address of /proc/net/{tcp,udp}[6] is loopback or none.
bool enderecoLocal(const std::string& hex) {
  const auto porta = hex.find(':');
  const auto ip = hex.substr(0, porta);
  if (ip.find_first_not_of('0') == std::string::npos) return true;  // not connected
  if (ip.size() == 8) return ip.substr(6, 2) == "7F";               // 127.x.x.x
  if (ip == "00000000000000000000000001000000") return true;        // ::1
  return ip.substr(0, 24) == "0000000000000000FFFF0000" && ip.substr(30, 2) == "7F";
}

// Every internet socket the process holds, with a remote end outside loopback.
std::vector<std::string> socketsParaFora(pid_t pid) {
  std::set<std::string> meus;
  const auto fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& e : fs::directory_iterator(fds)) {
    std::error_code ec;
    const auto alvo = fs::read_symlink(e.path(), ec).string();
    if (!ec && alvo.rfind("socket:[", 0) == 0) meus.insert(alvo.substr(8, alvo.size() - 9));
  }
  std::vector<std::string> fora;
  for (const char* tipo : {"tcp", "tcp6", "udp", "udp6"}) {
    std::ifstream tabela("/proc/" + std::to_string(pid) + "/net/" + tipo);
    std::string linha;
    std::getline(tabela, linha);
    while (std::getline(tabela, linha)) {
      std::istringstream campos(linha);
      std::string sl, local, remoto, estado, filas, timer, retrans, uid, timeout, inode;
      campos >> sl >> local >> remoto >> estado >> filas >> timer >> retrans >> uid >> timeout >>
          inode;
      if (meus.count(inode) && (!enderecoLocal(local) || !enderecoLocal(remoto)))
        fora.push_back(std::string(tipo) + " " + local + " -> " + remoto);
    }
  }
  return fora;
}

std::int64_t ultimoNumero(Computador& c) {
  return c.contar("SELECT proximo_numero - 1 AS n FROM sincronia_local");
}
std::int64_t aplicadoDe(Computador& c, Computador& outro) {
  return c.contar(
      "SELECT COALESCE(MAX(numero), 0) AS n FROM sincronia_aplicados "
      "WHERE computador = $1",
      {*outro.sinc->computador()});
}

class SyncthingTeste : public CasaTeste {
 protected:
  void SetUp() override {
    binario_ = programa("syncthing");
    if (binario_.empty())
      GTEST_SKIP() << "o programa syncthing não está instalado (scripts/install-deps o instala)";
    isolada_ = isolarRede();
    if (isolada_) {
      ASSERT_EQ(interfacesDeRede(), std::vector<std::string>{"lo"});
    }
    pastaPropria_ = true;
    for (std::size_t i = 0; i < 2; ++i) {
      auto& c = computador(i);
      fs::create_directories(c.pasta);
      const auto home = temp_ / ("syncthing" + std::to_string(i));
      fs::create_directories(home);
      daemons_.push_back(
          std::make_unique<Syncthing>(vigia_, binario_, home, i == 0 ? "a" : "b", c.pasta));
    }
    for (auto& d : daemons_) d->gerar();
    for (auto& d : daemons_) d->iniciar();
    conferirQueNadaSaiDaMaquina();
    // Each daemon learns the other by its id (B dials A, which knows B
    // already, also when B starts again), then both share one folder.
    daemons_[0]->conhecer(*daemons_[1], false);
    daemons_[1]->conhecer(*daemons_[0], true);
    daemons_[0]->compartilhar(*daemons_[1]);
    daemons_[1]->compartilhar(*daemons_[0]);

    // Computer A makes the household; B joins it once the daemons have
    // carried the household's description and base over.
    auto& a = computador(0);
    a.abrir();
    a.sinc->criarCasa(a.pasta);
    ASSERT_EQ(a.sinc->situacao(), Situacao::ativa);
    auto& b = computador(1);
    const auto lareoB = fs::path(b.pasta) / "lareo";
    ASSERT_TRUE(esperarAte(
        [&] { return fs::exists(lareoB / "casa.json") && fs::exists(lareoB / "base.db"); },
        vigia_))
        << registros();
    Sincronia::prepararEntrada(b.dados, b.pasta, b.semente);
    b.abrir();
    ASSERT_EQ(b.sinc->situacao(), Situacao::ativa);
    ASSERT_TRUE(assentar()) << registros();
  }

  void TearDown() override {
    CasaTeste::TearDown();
    daemons_.clear();
  }

  void conferirQueNadaSaiDaMaquina() {
    for (auto& d : daemons_) {
      const auto o = d->rest("GET", "/rest/config/options");
      EXPECT_EQ(o.at("listenAddresses"),
                json::array({"tcp://127.0.0.1:" + std::to_string(d->portaEscuta())}));
      for (const char* desligada :
           {"globalAnnounceEnabled", "localAnnounceEnabled", "relaysEnabled", "natEnabled",
            "crashReportingEnabled", "announceLANAddresses"})
        EXPECT_FALSE(o.at(desligada).get<bool>()) << desligada;
      EXPECT_EQ(o.at("urAccepted").get<int>(), -1);
      EXPECT_EQ(o.at("autoUpgradeIntervalH").get<int>(), 0);
      EXPECT_EQ(o.at("stunKeepaliveStartS").get<int>(), 0);
      EXPECT_EQ(socketsParaFora(d->pid()), std::vector<std::string>{});
      for (const auto& [id, conexao] :
           d->rest("GET", "/rest/system/connections").at("connections").items())
        if (conexao.value("connected", false)) {
          EXPECT_EQ(conexao.value("address", "").rfind("127.0.0.1:", 0), 0u) << conexao.dump();
        }
    }
  }

  // Both computers send and apply until each has applied everything the
  // other wrote and the daemons have nothing left to carry.
  bool assentar() {
    auto& a = computador(0);
    auto& b = computador(1);
    return esperarAte(
        [&] {
          a.sinc->sincronizar();
          b.sinc->sincronizar();
          return a.contar("SELECT count(*) AS n FROM sincronia_saida") == 0 &&
                 b.contar("SELECT count(*) AS n FROM sincronia_saida") == 0 &&
                 aplicadoDe(a, b) == ultimoNumero(b) && aplicadoDe(b, a) == ultimoNumero(a) &&
                 daemons_[0]->emDia(*daemons_[1]) && daemons_[1]->emDia(*daemons_[0]);
        },
        vigia_);
  }

  std::string registros() {
    std::string saida;
    for (auto& d : daemons_) saida += "--- syncthing " + d->id() + "\n" + d->registro_();
    return saida;
  }

  void conferirIguais() {
    const auto despejoA = computador(0).despejo();
    EXPECT_EQ(despejoA, computador(1).despejo());
    EXPECT_EQ(computador(0).contar("SELECT count(*) AS n FROM pragma_foreign_key_check"), 0);
    EXPECT_EQ(computador(1).contar("SELECT count(*) AS n FROM pragma_foreign_key_check"), 0);
  }

  std::int64_t categoria(Computador& c, const std::string& nome) {
    return c
        .exe("INSERT INTO categorias (id, nome, tipo) VALUES (novo_id('categorias'), $1, 'saiu')",
             {nome})
        .lastInsertId;
  }
  std::int64_t contaFixa(Computador& c, const std::string& nome, std::int64_t centavos) {
    return c
        .exe(
            "INSERT INTO recorrentes (id, nome, valor_centavos, dia_vencimento, mes_inicio) "
            "VALUES (novo_id('recorrentes'), $1, $2, 10, '2026-01')",
            {nome, centavos})
        .lastInsertId;
  }
  std::int64_t pagar(Computador& c, std::int64_t conta, std::int64_t centavos) {
    return c
        .exe(
            "INSERT INTO lancamentos (id, tipo, valor_centavos, data, recorrente_id, "
            "mes_referencia) VALUES (novo_id('lancamentos'), 'saiu', $1, '2026-03-10', $2, "
            "'2026-03')",
            {centavos, conta})
        .lastInsertId;
  }
  std::int64_t valor(Computador& c, std::int64_t lancamento) {
    return c.contar("SELECT valor_centavos AS n FROM lancamentos WHERE id = $1", {lancamento});
  }
  std::int64_t existe(Computador& c, const char* tabela, std::int64_t id) {
    return c.contar(std::string("SELECT count(*) AS n FROM ") + tabela + " WHERE id = $1", {id});
  }
  void avancar(Computador& c) { *c.relogio += 1000; }

  std::string binario_;
  bool isolada_ = false;
  // Declared before the daemons, so it outlives them.
  Vigia vigia_;
  std::vector<std::unique_ptr<Syncthing>> daemons_;
};

TEST_F(SyncthingTeste, OsDoisComputadoresGravamEditamEApagamETerminamComOsMesmosDados) {
  auto& a = computador(0);
  auto& b = computador(1);
  // Both record at once, before either hears from the other.
  const auto mercado = a.lancar(12'345, "mercado");
  const auto padaria = a.lancar(890, "padaria");
  const auto pets = categoria(a, "Pets");
  const auto luz = contaFixa(a, "Luz", 15'000);
  avancar(a);
  const auto farmacia = b.lancar(4'500, "farmácia");
  const auto feira = b.lancar(3'200, "feira");
  const auto presentes = categoria(b, "Presentes");
  ASSERT_TRUE(assentar()) << registros();
  conferirIguais();
  for (auto id : {mercado, padaria, farmacia, feira}) EXPECT_EQ(existe(b, "lancamentos", id), 1);
  EXPECT_EQ(existe(b, "recorrentes", luz), 1);

  // Each edits and deletes what the other made: B pays A's bill and deletes
  // A's entry; A edits B's entry and deletes B's category; both edit the same
  // entry, and the later edit stays on both.
  avancar(b);
  const auto pagamento = pagar(b, luz, 15'000);
  b.exe("DELETE FROM lancamentos WHERE id = $1", {padaria});
  b.exe("UPDATE categorias SET nome = 'Bichos' WHERE id = $1", {pets});
  b.exe("UPDATE lancamentos SET valor_centavos = 111 WHERE id = $1", {mercado});
  avancar(a);
  avancar(a);
  a.exe("UPDATE lancamentos SET valor_centavos = 4700 WHERE id = $1", {farmacia});
  a.exe("DELETE FROM categorias WHERE id = $1", {presentes});
  a.exe("UPDATE lancamentos SET valor_centavos = 222 WHERE id = $1", {mercado});
  ASSERT_TRUE(assentar()) << registros();
  conferirIguais();
  for (auto* c : {&a, &b}) {
    EXPECT_EQ(existe(*c, "lancamentos", pagamento), 1);
    EXPECT_EQ(existe(*c, "lancamentos", padaria), 0);
    EXPECT_EQ(existe(*c, "categorias", presentes), 0);
    EXPECT_EQ(valor(*c, farmacia), 4'700);
    EXPECT_EQ(valor(*c, mercado), 222);
    EXPECT_EQ(c->contar("SELECT count(*) AS n FROM categorias WHERE nome = 'Bichos'"), 1);
  }
  conferirQueNadaSaiDaMaquina();
}

TEST_F(SyncthingTeste, UmDaemonParadoEnquantoOOutroGravaRecebeTudoAoVoltar) {
  auto& a = computador(0);
  auto& b = computador(1);
  daemons_[1]->parar();
  const auto aluguel = a.lancar(150'000, "aluguel");
  const auto luz = contaFixa(a, "Luz", 9'000);
  const auto pagamento = pagar(a, luz, 9'000);
  avancar(b);
  const auto cinema = b.lancar(6'000, "cinema");
  // With B's daemon stopped nothing reaches B, however often it looks.
  for (int i = 0; i < 3; ++i) {
    a.sinc->sincronizar();
    b.sinc->sincronizar();
  }
  ASSERT_EQ(a.contar("SELECT count(*) AS n FROM sincronia_saida"), 0);
  EXPECT_EQ(existe(b, "lancamentos", aluguel), 0);
  EXPECT_EQ(existe(a, "lancamentos", cinema), 0);

  a.exe("UPDATE lancamentos SET nota = 'aluguel de março' WHERE id = $1", {aluguel});
  daemons_[1]->iniciar();
  ASSERT_TRUE(assentar()) << registros();
  conferirIguais();
  for (auto* c : {&a, &b}) {
    EXPECT_EQ(existe(*c, "lancamentos", pagamento), 1);
    EXPECT_EQ(existe(*c, "lancamentos", cinema), 1);
    EXPECT_EQ(c->contar("SELECT count(*) AS n FROM lancamentos WHERE nota = 'aluguel de março'"),
              1);
  }
  conferirQueNadaSaiDaMaquina();
}

}  // namespace
}  // namespace lareo::sincronia::teste
