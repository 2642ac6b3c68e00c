// Exporting over an older spreadsheet through a link on the desktop, in a
// child process that ends abruptly right after each file step in turn: the
// stick holds the old file or the new one, whole; the link stays a link; and
// the next export there leaves nothing of the cut one behind (a hidden copy
// of every entry of the household would otherwise stay on the stick).
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "apoio/ambiente.h"
#include "safety/operacoes_teste.h"
#include "store/conexao.h"
#include "troca/exportacao/exportar_planilha.h"
#include "troca/exportacao/planilha.h"

namespace lareo::exportacao {
namespace {

namespace fs = std::filesystem;

class ExportacaoInterrompida : public teste::AmbienteTeste {};

TEST_F(ExportacaoInterrompida, PlanilhaVelhaOuNovaInteiraENadaEsquecido) {
  auto banco = store::obterBanco();
  for (int i = 0; i < 50; ++i)
    banco->executar(
        "INSERT INTO lancamentos (tipo, valor_centavos, data, nota, categoria_id) "
        "VALUES ('saiu', 1250, '2026-03-10', 'pão', 1)");
  const std::string nova = planilhaDosRegistros();
  const fs::path pendrive = temp_.caminho() / "pendrive";
  const fs::path mesa = temp_.caminho() / "mesa";
  const fs::path alvo = pendrive / "Lareo.csv";
  const fs::path atalho = mesa / "Lareo.csv";
  fs::create_directories(mesa);
  teste::escrever(alvo, "planilha antiga");
  fs::create_symlink(alvo, atalho);
  const std::string restoAntigo = ".Lareo.csv.tmp-1-2-3";

  const auto exportar = [&] {
    OperacoesExportar ops;
    ops.destino = safety::operacoesDeDestino(dados());
    ops.agora = [] { return teste::instanteFixo(); };
    ops.escolherDestino = [&](const std::string&) { return std::optional(atalho.string()); };
    ops.gerarPlanilha = [&] { return nova; };
    ops.escreverTexto = [](const std::string& a, const std::string& t) {
      host::arquivos::escreverTexto(a, t);
    };
    return exportarPlanilhaCom(ops);
  };

  bool terminou = false;
  int limite = 1;
  for (; !terminou && limite < 100; ++limite) {
    SCOPED_TRACE("interrompida depois do passo " + std::to_string(limite));
    teste::escrever(alvo, "planilha antiga");
    teste::escrever(pendrive / restoAntigo, "resto de uma exportação cortada");
    const int codigo = teste::interromperDepois(limite, [&] {
      if (exportar().resultado != ResultadoExportar::Tipo::ok)
        throw std::runtime_error("não exportou");
    });
    ASSERT_TRUE(codigo == 0 || codigo == teste::kInterrompido) << codigo;
    terminou = codigo == 0;

    const std::string agora = teste::ler(alvo);
    EXPECT_TRUE(agora == "planilha antiga" || agora == nova);
    EXPECT_TRUE(fs::is_symlink(atalho));
    if (terminou) {
      EXPECT_EQ(agora, nova);
      EXPECT_EQ(teste::nomesEm(pendrive), std::vector<std::string>{"Lareo.csv"});
    }

    // The next export there clears what the cut one left.
    ASSERT_EQ(exportar().resultado, ResultadoExportar::Tipo::ok);
    EXPECT_EQ(teste::ler(alvo), nova);
    EXPECT_EQ(teste::nomesEm(pendrive), std::vector<std::string>{"Lareo.csv"});
    EXPECT_EQ(teste::nomesEm(mesa), std::vector<std::string>{"Lareo.csv"});
    EXPECT_TRUE(fs::is_symlink(atalho));
  }
  EXPECT_TRUE(terminou);
  EXPECT_GT(limite, 4);  // cut at every step of the clean-up and the write
}

}  // namespace
}  // namespace lareo::exportacao
