// The clocks and deleted rows a computer keeps to weigh the others' changes
// are let go once every computer of the household had applied the change
// they came from, and not before: a computer that has not shown what it saw,
// or that left with files still on their way, holds them.
#include "casa_teste.h"

namespace lareo::sincronia::teste {
namespace {

constexpr std::int64_t kDia = 24LL * 60 * 60 * 1000;

class Esquecimento : public CasaTeste {
 protected:
  Esquecimento() { guardaMs_ = 0; }
  // What the computer keeps of changes made on computer `origem`.
  static std::int64_t guardadas(Computador& c, Computador& origem) {
    const auto n = *origem.sinc->computador();
    return c.contar("SELECT count(*) AS n FROM sincronia_versoes WHERE computador >> 40 = $1",
                    {n}) +
           c.contar("SELECT count(*) AS n FROM sincronia_apagados WHERE origem >> 40 = $1", {n});
  }
  void avancar(std::int64_t ms) {
    for (std::size_t i = 0; i < quantos(); ++i) *computador(i).relogio += ms;
  }
  // A round a second after the last one.
  void rodada(Computador& c) {
    avancar(1000);
    c.sinc->sincronizar();
  }
  // A edits one entry and deletes another: a clock and a deleted row.
  void editarEApagar(Computador& a) {
    const auto fica = a.lancar(100, "mercado");
    const auto sai = a.lancar(200, "farmácia");
    sincronizarTodos();
    a.exe("UPDATE lancamentos SET valor_centavos = 150 WHERE id = $1", {fica});
    a.exe("DELETE FROM lancamentos WHERE id = $1", {sai});
    ASSERT_EQ(guardadas(a, a), 2);
  }
};

TEST_F(Esquecimento, CadaComputadorEsqueceSoDepoisQueTodosOsOutrosViram) {
  formarCasa(3);
  auto &a = computador(0), &b = computador(1), &c = computador(2);
  editarEApagar(a);
  rodada(a);
  rodada(b);
  // B has applied A's change, but C has not shown that it saw it.
  EXPECT_EQ(guardadas(a, a), 2);
  EXPECT_EQ(guardadas(b, a), 2);
  rodada(c);
  c.lancar(300);
  rodada(c);
  rodada(b);
  // B has seen C's file written after C applied A's: whatever comes now was
  // made knowing A's change.
  EXPECT_EQ(guardadas(b, a), 0);
  EXPECT_EQ(guardadas(c, a), 2);  // B has not written since
  rodada(a);
  EXPECT_EQ(guardadas(a, a), 2);
  b.lancar(400);
  rodada(b);
  rodada(a);
  rodada(c);
  for (auto* x : {&a, &c}) EXPECT_EQ(guardadas(*x, a), 0);
  // What went changes no outcome.
  EXPECT_EQ(a.despejo(), b.despejo());
  EXPECT_EQ(a.despejo(), c.despejo());
}

TEST_F(Esquecimento, OQueTodosViramFicaAindaTrintaDias) {
  guardaMs_.reset();  // as the app keeps them
  formarCasa(2);
  auto &a = computador(0), &b = computador(1);
  editarEApagar(a);
  sincronizarTodos();
  b.lancar(300);
  sincronizarTodos();
  EXPECT_EQ(guardadas(a, a), 2);
  avancar(29 * kDia);
  b.lancar(301);
  sincronizarTodos();
  EXPECT_EQ(guardadas(a, a), 2);
  // No new file needed: time alone lets them go at the next look.
  avancar(2 * kDia);
  a.sinc->sincronizar();
  EXPECT_EQ(guardadas(a, a), 0);
}

TEST_F(Esquecimento, QuemSaiuContaAteSeuUltimoArquivoChegar) {
  pastaPropria_ = true;  // each computer's folder, carried by the test
  formarCasa(3);
  auto &a = computador(0), &b = computador(1), &c = computador(2);
  const auto fica = a.lancar(100, "mercado");
  const auto sai = a.lancar(200, "farmácia");
  rodada(a);
  copiarPasta(a.pasta, b.pasta);
  copiarPasta(a.pasta, c.pasta);
  rodada(b);
  rodada(c);
  a.exe("UPDATE lancamentos SET valor_centavos = 150 WHERE id = $1", {fica});
  a.exe("DELETE FROM lancamentos WHERE id = $1", {sai});
  rodada(a);
  // C writes one file without having seen that, and leaves; the farewell
  // reaches A before the file.
  c.lancar(400);
  rodada(c);
  const auto daC = fs::path(pastaDoComputador(2));
  c.sinc->sair();
  const auto guardado = fs::path(c.dados) / "guardado.changeset";
  fs::rename(daC / "1.changeset", guardado);
  copiarPasta(a.pasta, b.pasta);
  rodada(b);
  b.lancar(300);
  rodada(b);
  copiarPasta(b.pasta, a.pasta);
  const auto daCEmA = fs::path(a.pasta) / "lareo" / daC.filename();
  fs::copy_file(daC / "membro.json", daCEmA / "membro.json",
                fs::copy_options::overwrite_existing);
  rodada(a);
  EXPECT_EQ(guardadas(a, a), 2);
  fs::rename(guardado, daCEmA / "1.changeset");
  rodada(a);
  EXPECT_EQ(guardadas(a, a), 0);
  EXPECT_EQ(a.contar("SELECT count(*) AS n FROM lancamentos WHERE valor_centavos = 400"), 1);
}

}  // namespace
}  // namespace lareo::sincronia::teste
