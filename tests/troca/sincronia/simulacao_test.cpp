// A household of two to four computers in one process, each writing at random
// (entries, bills and their payments, instalment purchases, debts, imports and
// their undo, categories, settings) while their files travel late, out of
// order, twice, cut short or lost for a while, and computers go offline. Once
// every file has arrived, every computer holds the same data, and every entry
// any of them saved is there unless a person deleted it.
//
// A failing seed says so; LAREO_SEMENTE=<n> runs that seed alone, and
// LAREO_SEMENTES=<n> runs that many.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>

#include "casa_teste.h"
#include "store/categorias.h"
#include "troca/sincronia/regras.h"

namespace lareo::sincronia::teste {
namespace {

// Thousands of commits, each flushed to the device: on a memory file system
// when the machine has one, so the disk does not set the pace.
[[maybe_unused]] const bool kEmMemoria = [] {
  std::error_code ec;
  if (!fs::is_directory("/dev/shm", ec)) return false;
  ::setenv("TMPDIR", "/dev/shm", 1);
  return true;
}();

std::string ler(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void escrever(const std::string& caminho, const std::string& conteudo) {
  fs::create_directories(fs::path(caminho).parent_path());
  std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
  f << conteudo;
}

struct Entrega {
  std::size_t origem;
  std::string nome;
  std::string conteudo;
  bool perdida = false;  // comes only at the end
};

class Simulacao {
 public:
  explicit Simulacao(std::uint64_t semente) : sorteio_(semente) {
    casa_.pastaPropria_ = true;
    // What every computer has seen is let go as soon as it may be, so the
    // runs show that doing so never changes an outcome.
    casa_.guardaMs_ = 0;
    n_ = 2 + static_cast<std::size_t>(sorteio_() % 3);
    casa_.formarCasa(n_);
    fora_.assign(n_, false);
    coletados_.resize(n_);
    pendentes_.resize(n_);
    for (std::size_t i = 0; i < n_; ++i) {
      // Clocks that disagree by up to a minute.
      *casa_.computador(i).relogio += static_cast<std::int64_t>(sorteio_() % 60'000);
      carregarBase(i);
    }
  }

  void rodar(int passos) {
    for (int p = 0; p < passos; ++p) {
      const auto i = static_cast<std::size_t>(sorteio_() % n_);
      *casa_.computador(i).relogio += static_cast<std::int64_t>(1 + sorteio_() % 5000);
      const auto dado = sorteio_() % 100;
      if (dado < 60) {
        operar(casa_.computador(i));
      } else if (dado < 72) {
        publicar(i);
      } else if (dado < 84) {
        entregarAlgo(i);
      } else if (dado < 94) {
        receber(i);
      } else {
        alternarFora(i);
      }
    }
  }

  // Everyone back online, every file delivered (lost ones too), until
  // nothing is left to send or apply.
  void terminar() {
    for (std::size_t i = 0; i < n_; ++i)
      if (fora_[i]) alternarFora(i);
    for (int rodada = 0; rodada < 50; ++rodada) {
      int algo = 0;
      for (std::size_t i = 0; i < n_; ++i) algo += publicar(i);
      for (std::size_t j = 0; j < n_; ++j) {
        for (auto& e : pendentes_[j]) entregar(j, e, e.conteudo);
        algo += static_cast<int>(pendentes_[j].size());
        pendentes_[j].clear();
      }
      for (std::size_t i = 0; i < n_; ++i) algo += receber(i);
      if (algo == 0) return;
    }
    ADD_FAILURE() << "ainda havia o que enviar ou aplicar";
  }

  void conferir() {
    // Told as the lines one computer has and the other has not.
    const auto linhas = [](const std::string& despejo) {
      std::multiset<std::string> saida;
      std::string tabela;
      for (std::size_t inicio = 0; inicio < despejo.size();) {
        auto fim = despejo.find('\n', inicio);
        const auto linha = despejo.substr(inicio, fim - inicio);
        if (linha.rfind("[", 0) == 0) tabela = linha;
        saida.insert(tabela + " " + linha);
        inicio = fim + 1;
      }
      return saida;
    };
    const auto referencia = linhas(casa_.computador(0).despejo());
    for (std::size_t i = 1; i < n_; ++i) {
      const auto outro = linhas(casa_.computador(i).despejo());
      std::vector<std::string> so0, soI;
      std::set_difference(referencia.begin(), referencia.end(), outro.begin(), outro.end(),
                          std::back_inserter(so0));
      std::set_difference(outro.begin(), outro.end(), referencia.begin(), referencia.end(),
                          std::back_inserter(soI));
      std::string diferenca;
      for (const auto& l : so0) diferenca += "  só no 0: " + l + "\n";
      for (const auto& l : soI) diferenca += "  só no " + std::to_string(i) + ": " + l + "\n";
      EXPECT_TRUE(diferenca.empty()) << "computadores 0 e " << i << " diferem:\n"
                                     << diferenca << avisos(0) << avisos(i);
    }
    for (std::size_t i = 0; i < n_; ++i) {
      auto& c = casa_.computador(i);
      EXPECT_EQ(c.contar("SELECT count(*) AS n FROM sincronia_saida"), 0) << "computador " << i;
      EXPECT_EQ(c.contar("SELECT count(*) AS n FROM pragma_foreign_key_check"), 0);
    }
    // Categories made on two computers under one name are one: no two
    // active ones read the same, and nothing refers to one joined into another.
    auto& primeiro = casa_.computador(0);
    std::vector<CategoriaExistente> categorias;
    for (const auto& l : primeiro.sel("SELECT id, tipo, nome, ativa FROM categorias"))
      categorias.push_back({inteiro(l, "id"), *host::comoTexto(host::campo(l, "tipo")),
                            *host::comoTexto(host::campo(l, "nome")), inteiro(l, "ativa") == 1});
    for (const auto& j : juncoesDeCategorias(categorias)) {
      EXPECT_FALSE(j.desativar) << "categorias " << j.fica << " e " << j.juntada
                                << " seguem separadas";
      for (const char* tabela : store::kTabelasComCategoria)
        EXPECT_EQ(primeiro.contar(std::string("SELECT count(*) AS n FROM ") + tabela +
                                      " WHERE categoria_id = $1",
                                  {j.juntada}),
                  0)
            << tabela << " ainda usa a categoria " << j.juntada << ", juntada à " << j.fica;
    }
    std::set<std::int64_t> presentes;
    for (const auto& l : casa_.computador(0).sel("SELECT id FROM lancamentos"))
      presentes.insert(inteiro(l, "id"));
    for (const auto id : criados_) {
      if (!apagados_.count(id)) {
        EXPECT_TRUE(presentes.count(id)) << "lançamento " << id << " sumiu";
      }
    }
  }

  // What each computer was told: which rules settled its conflicts.
  std::string avisos(std::size_t i) {
    std::string saida = "avisos do " + std::to_string(i) + ":";
    for (const auto& a : casa_.computador(i).sinc->avisosPendentes()) saida += " " + a.tipo;
    return saida + "\n";
  }

  std::int64_t operacoes() const { return operacoes_; }
  std::int64_t esquecidas() const { return esquecidas_; }
  // Categories made under one name on two computers and joined, as told.
  std::int64_t juntadas() {
    std::int64_t n = 0;
    for (std::size_t i = 0; i < n_; ++i)
      for (const auto& a : casa_.computador(i).sinc->avisosPendentes())
        n += a.tipo == "categorias_juntadas";
    return n;
  }

 private:
  using Valores = std::vector<Valor>;

  std::int64_t numero(std::int64_t de, std::int64_t ate) {
    return de + static_cast<std::int64_t>(sorteio_() % static_cast<std::uint64_t>(ate - de + 1));
  }
  std::string mes() { return "2026-0" + std::to_string(numero(1, 3)); }
  std::string data() {
    const auto dia = numero(1, 28);
    return mes() + (dia < 10 ? "-0" : "-") + std::to_string(dia);
  }
  // A row of the table picked at random, as this computer has it.
  std::optional<std::int64_t> umId(Computador& c, const std::string& tabela,
                                   const std::string& onde = "1") {
    const auto linhas = c.sel("SELECT id FROM " + tabela + " WHERE " + onde + " ORDER BY id");
    if (linhas.empty()) return std::nullopt;
    return inteiro(linhas[sorteio_() % linhas.size()], "id");
  }
  Valor opcional(const std::optional<std::int64_t>& v) { return v ? Valor(*v) : Valor(); }
  std::int64_t novoId(Computador& c, const char* tabela) {
    return inteiro(c.sel("SELECT novo_id($1) AS id", {std::string(tabela)}).at(0), "id");
  }

  std::int64_t lancar(Computador& c, const std::string& colunas, const std::string& marcas,
                      Valores valores) {
    valores.insert(valores.begin(), {numero(1, 90'000), data(), std::string("nota")});
    const auto id =
        c.exe("INSERT INTO lancamentos (id, tipo, valor_centavos, data, nota" + colunas +
                  ") VALUES (novo_id('lancamentos'), 'saiu', $1, $2, $3" + marcas + ")",
              valores)
            .lastInsertId;
    criados_.insert(id);
    return id;
  }

  void operar(Computador& c) {
    ++operacoes_;
    const auto categoria = [&] { return opcional(umId(c, "categorias", "ativa = 1")); };
    try {
      switch (sorteio_() % 19) {
        case 0:
        case 1:
          lancar(c, ", categoria_id", ", $4", {categoria()});
          break;
        case 2:
          if (auto id = umId(c, "lancamentos"))
            c.exe("UPDATE lancamentos SET valor_centavos = $1 WHERE id = $2",
                  {numero(1, 90'000), *id});
          break;
        case 3:
          if (auto id = umId(c, "lancamentos"))
            c.exe("UPDATE lancamentos SET nota = $1, data = $2 WHERE id = $3",
                  {std::string("nota ") + std::to_string(numero(1, 9)), data(), *id});
          break;
        case 4:
          if (auto id = umId(c, "lancamentos")) {
            c.exe("DELETE FROM lancamentos WHERE id = $1", {*id});
            apagados_.insert(*id);
          }
          break;
        case 5: {
          // Saved and undone a moment later.
          const auto id = lancar(c, "", "", {});
          c.exe("DELETE FROM lancamentos WHERE id = $1", {id});
          apagados_.insert(id);
          break;
        }
        case 6: {
          // As the screen does: a name no active category of this kind here
          // reads the same as, within the limit. Other computers may be
          // making the same one meanwhile, written their own way.
          static const char* nomes[] = {"Pets",     "pets",     "Farmácia",  "FARMACIA",
                                        "Academia", "academia", "Presentes", "Presentes"};
          const std::string nome = nomes[sorteio_() % 8];
          bool repetido = false;
          for (const auto& l :
               c.sel("SELECT nome FROM categorias WHERE ativa = 1 AND tipo = 'saiu'"))
            repetido =
                repetido || store::nomeParaComparar(*host::comoTexto(host::campo(l, "nome"))) ==
                                store::nomeParaComparar(nome);
          if (!repetido && c.contar("SELECT count(*) AS n FROM categorias WHERE ativa = 1 AND "
                                    "padrao = 0 AND tipo = 'saiu'") < 12)
            c.exe(
                "INSERT INTO categorias (id, nome, tipo) VALUES (novo_id('categorias'), $1, "
                "'saiu')",
                {nome});
          break;
        }
        case 7:
          if (auto id = umId(c, "categorias", "padrao = 0"))
            c.exe("UPDATE categorias SET ativa = 1 - ativa WHERE id = $1", {*id});
          break;
        case 8:
          // Only a category nothing here uses can go; elsewhere something may.
          if (auto id = umId(c, "categorias", "padrao = 0"))
            c.exe("DELETE FROM categorias WHERE id = $1", {*id});
          break;
        case 9:
          c.exe(
              "INSERT INTO recorrentes (id, nome, valor_centavos, dia_vencimento, mes_inicio, "
              "categoria_id) VALUES (novo_id('recorrentes'), $1, $2, $3, '2026-01', $4)",
              {std::string("Conta ") + std::to_string(numero(1, 5)), numero(100, 50'000),
               numero(1, 28), categoria()});
          break;
        case 10:
          if (auto id = umId(c, "recorrentes")) {
            // A fixed bill changed from a month on.
            const auto desde = mes();
            c.exe(
                "BEGIN IMMEDIATE; DELETE FROM recorrentes_valores WHERE recorrente_id = $1 AND "
                "desde_mes = $2; INSERT INTO recorrentes_valores (id, recorrente_id, desde_mes, "
                "valor_centavos, dia_vencimento) VALUES (novo_id('recorrentes_valores'), $1, $2, "
                "$3, $4); COMMIT;",
                {*id, desde, numero(100, 50'000), numero(1, 28)});
          }
          break;
        case 11:
          if (auto id = umId(c, "recorrentes", "ativo = 1"))
            lancar(c, ", recorrente_id, mes_referencia", ", $4, $5", {*id, mes()});
          break;
        case 12: {
          const auto compra = novoId(c, "parcelamentos");
          std::string sql =
              "BEGIN IMMEDIATE; INSERT INTO parcelamentos (id, descricao, valor_parcela_centavos, "
              "quantidade, categoria_id) VALUES ($1, 'Geladeira', $2, $3, $4);";
          const auto quantidade = numero(1, 4);
          for (std::int64_t k = 1; k <= quantidade; ++k)
            sql +=
                "INSERT INTO parcelas (id, parcelamento_id, numero, vencimento, valor_centavos) "
                "VALUES (novo_id('parcelas'), $1, " +
                std::to_string(k) + ", '2026-0" + std::to_string(k) + "-10', $2);";
          c.exe(sql + "COMMIT;", {compra, numero(100, 20'000), quantidade, categoria()});
          break;
        }
        case 13:
          if (auto id = umId(c, "parcelas")) lancar(c, ", parcela_id", ", $4", {*id});
          break;
        case 14:
          c.exe(
              "INSERT INTO dividas (id, nome, quanto_falta_centavos, data_base, "
              "lancamento_base_id) VALUES (novo_id('dividas'), 'Empréstimo', $1, $2, "
              "(SELECT COALESCE(MAX(id), 0) FROM lancamentos))",
              {numero(1000, 900'000), data()});
          break;
        case 15:
          if (auto id = umId(c, "dividas")) {
            if (sorteio_() % 2) {
              lancar(c, ", divida_id, mes_referencia", ", $4, $5", {*id, mes()});
            } else {
              c.exe(
                  "UPDATE dividas SET quanto_falta_centavos = $1, lancamento_base_id = "
                  "(SELECT COALESCE(MAX(id), 0) FROM lancamentos) WHERE id = $2",
                  {numero(0, 900'000), *id});
            }
          }
          break;
        case 16: {
          // A statement's import: its entries and the ids of its lines.
          const auto importacao = novoId(c, "importacoes");
          const auto quantidade = numero(1, 3);
          std::string sql =
              "BEGIN IMMEDIATE; INSERT INTO importacoes (id, formato, nome_arquivo, "
              "conta_extrato, quantidade) VALUES ($1, 'ofx', 'extrato.ofx', 'cc', $2);";
          Valores valores{importacao, quantidade};
          for (std::int64_t k = 0; k < quantidade; ++k) {
            valores.emplace_back(std::in_place_type<std::int64_t>, numero(1, 90'000));
            valores.emplace_back(std::in_place_type<std::string>,
                                 "T" + std::to_string(numero(1, 12)));
            const auto v = std::to_string(valores.size() - 1);
            const auto t = std::to_string(valores.size());
            sql +=
                "INSERT INTO lancamentos (id, tipo, valor_centavos, data, importacao_id) VALUES "
                "(novo_id('lancamentos'), 'saiu', $" +
                v +
                ", '2026-02-02', $1);"
                "INSERT OR IGNORE INTO transacoes_importadas (id, importacao_id, conta_extrato, "
                "id_transacao) VALUES (novo_id('transacoes_importadas'), $1, 'cc', $" +
                t + ");";
          }
          c.exe(sql + "COMMIT;", valores);
          for (const auto& l :
               c.sel("SELECT id FROM lancamentos WHERE importacao_id = $1", {importacao}))
            criados_.insert(inteiro(l, "id"));
          break;
        }
        case 17:
          if (auto id = umId(c, "importacoes", "desfeita = 0")) {
            for (const auto& l :
                 c.sel("SELECT id FROM lancamentos WHERE importacao_id = $1", {*id}))
              apagados_.insert(inteiro(l, "id"));
            c.exe(
                "BEGIN IMMEDIATE; DELETE FROM lancamentos WHERE importacao_id = $1;"
                "DELETE FROM transacoes_importadas WHERE importacao_id = $1;"
                "UPDATE importacoes SET desfeita = 1 WHERE id = $1 AND desfeita = 0; COMMIT;",
                {*id});
          }
          break;
        case 18:
          c.exe(
              "INSERT INTO configuracoes (chave, valor) VALUES ($1, $2) ON CONFLICT (chave) DO "
              "UPDATE SET valor = excluded.valor",
              {std::string(sorteio_() % 2 ? "tema" : "renda_esperada_centavos"),
               std::to_string(numero(1, 9))});
          break;
      }
    } catch (const host::ErroBanco&) {
      // Refused here as the screens would refuse it (paid already, in use):
      // nothing was written.
    }
  }

  // What the computer's own folder holds that the others have not got yet.
  int publicar(std::size_t i) {
    auto& c = casa_.computador(i);
    const int escritos = c.sinc->publicar();
    if (fora_[i]) return escritos;
    const auto minha = casa_.pastaDoComputador(i);
    for (const auto& e : fs::directory_iterator(minha)) {
      const auto nome = e.path().filename().string();
      if (e.path().extension() != ".changeset" || !coletados_[i].insert(nome).second) continue;
      const auto conteudo = ler(e.path().string());
      for (std::size_t j = 0; j < n_; ++j)
        if (j != i) pendentes_[j].push_back({i, nome, conteudo, sorteio_() % 20 == 0});
    }
    return escritos;
  }

  void entregar(std::size_t j, const Entrega& e, const std::string& conteudo) {
    const auto origem = std::to_string(*casa_.computador(e.origem).sinc->computador());
    escrever((fs::path(casa_.computador(j).pasta) / "lareo" / origem / e.nome).string(), conteudo);
  }

  // One file reaches computer j: any of those on their way, whole, cut short
  // (the rest comes later) or once more.
  void entregarAlgo(std::size_t j) {
    if (fora_[j] || pendentes_[j].empty()) return;
    const auto k = sorteio_() % pendentes_[j].size();
    auto& e = pendentes_[j][k];
    if (e.perdida) return;
    const auto dado = sorteio_() % 10;
    if (dado == 0) {
      entregar(j, e, e.conteudo.substr(0, sorteio_() % e.conteudo.size()));
      return;
    }
    entregar(j, e, e.conteudo);
    if (dado == 1) return;  // it will come again
    pendentes_[j].erase(pendentes_[j].begin() + static_cast<std::ptrdiff_t>(k));
  }

  int receber(std::size_t i) {
    const auto r = casa_.computador(i).sinc->receber();
    EXPECT_TRUE(r.recusas.empty()) << r.recusas.front();
    esquecidas_ += r.esquecidas;
    return r.aplicados;
  }

  // The computer's view of the folder goes away (a network drive, a sync
  // program stopped) or comes back.
  void alternarFora(std::size_t i) {
    const auto pasta = casa_.computador(i).pasta;
    if (fora_[i]) {
      fs::rename(pasta + "-longe", pasta);
    } else {
      fs::rename(pasta, pasta + "-longe");
    }
    fora_[i] = !fora_[i];
  }

  void carregarBase(std::size_t i) {
    // Files written while the household formed are in every folder already.
    const auto minha = casa_.pastaDoComputador(i);
    for (const auto& e : fs::directory_iterator(minha))
      coletados_[i].insert(e.path().filename().string());
  }

  std::mt19937_64 sorteio_;
  Casa casa_;
  std::size_t n_ = 0;
  std::vector<bool> fora_;
  std::vector<std::set<std::string>> coletados_;
  std::vector<std::vector<Entrega>> pendentes_;
  std::set<std::int64_t> criados_;
  std::set<std::int64_t> apagados_;
  std::int64_t operacoes_ = 0;
  std::int64_t esquecidas_ = 0;
};

std::vector<std::uint64_t> sementes() {
  if (const char* uma = std::getenv("LAREO_SEMENTE")) return {std::stoull(uma)};
  std::uint64_t quantas = 1000;
  if (const char* n = std::getenv("LAREO_SEMENTES")) quantas = std::stoull(n);
  std::vector<std::uint64_t> lista;
  for (std::uint64_t s = 1; s <= quantas; ++s) lista.push_back(s);
  return lista;
}

TEST(Simulacao, TodosOsComputadoresTerminamComOsMesmosDadosENadaSalvoSome) {
  std::int64_t operacoes = 0, juntadas = 0, esquecidas = 0;
  const auto lista = sementes();
  for (const auto semente : lista) {
    SCOPED_TRACE("semente " + std::to_string(semente) +
                 " (LAREO_SEMENTE=" + std::to_string(semente) + " repete só ela)");
    Simulacao simulacao(semente);
    simulacao.rodar(40);
    simulacao.terminar();
    simulacao.conferir();
    operacoes += simulacao.operacoes();
    juntadas += simulacao.juntadas();
    esquecidas += simulacao.esquecidas();
    if (::testing::Test::HasFailure()) {
      std::fprintf(stderr, "falhou com a semente %llu\n", static_cast<unsigned long long>(semente));
      break;
    }
  }
  EXPECT_GT(operacoes, 0);
  // Many seeds make the same category on two computers more than once.
  if (lista.size() >= 100) {
    EXPECT_GT(juntadas, 0);
    // And let go of versions every computer had seen while files were still late.
    EXPECT_GT(esquecidas, 0);
  }
  std::fprintf(stderr, "%zu sementes, %lld operações, %lld categorias juntadas, %lld versões "
               "esquecidas\n", lista.size(), static_cast<long long>(operacoes),
               static_cast<long long>(juntadas), static_cast<long long>(esquecidas));
}

}  // namespace
}  // namespace lareo::sincronia::teste
