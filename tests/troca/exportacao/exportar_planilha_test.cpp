/*
 * Tests exporting entries to a spreadsheet. The fixture puts the test dialog on the host, fixes
 * UTC and stores two entries. operacoes() builds an OperacoesExportar with real destination
 * checks, a fixed clock and that dialog, and a test may break or redirect it before calling
 * exportarPlanilhaCom. The tests check the dialog request, the exact CSV bytes, the default name,
 * refusals for places inside the data folder, the reason given for each failing step, and the case
 * with no host.
 */
#include "troca/exportacao/exportar_planilha.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "apoio/avisos.h"
#include "safety/guardar_copia.h"
#include "safety/operacoes_teste.h"
#include "store/conexao.h"
#include "troca/exportacao/planilha.h"

namespace lareo::exportacao {
namespace {

namespace fs = std::filesystem;

using teste::DialogoDeTeste;

class ExportarPlanilhaTest : public teste::AmbienteTeste {
 protected:
  void SetUp() override {
    AmbienteTeste::SetUp();
    // UTC keeps the fixed instant's date and hour, and so the suggested file name, the same on
    // every machine.
    teste::fusoUtc();
    dialogo_ = std::make_shared<DialogoDeTeste>();
    host_->dialogos = dialogo_;
    fs::create_directories(temp_.caminho() / "pendrive");
    // Only the "saiu" entry holds "pão", which the first test's filter picks out; the other entry
    // has no note.
    store::obterBanco()->executar(
        "INSERT INTO lancamentos (tipo, valor_centavos, data, nota, categoria_id) VALUES "
        "('saiu', 1250, '2026-03-10', 'pão; leite', 1), ('entrou', 300000, '2026-03-05', NULL, 9)");
  }
  std::string pendrive(const std::string& nome) const {
    return (temp_.caminho() / "pendrive" / nome).string();
  }
  // Real files, a fixed clock, the test's dialog.
  OperacoesExportar operacoes() {
    OperacoesExportar ops;
    ops.destino = safety::operacoesDeDestino(dados());
    ops.agora = [] { return teste::instanteFixo(); };
    auto dialogo = dialogo_;
    // Copies the shared pointer so the lambda keeps the dialog alive; the suggested name reaches
    // the dialog as its default path.
    ops.escolherDestino = [dialogo](const std::string& nome) {
      host::OpcoesDialogo o;
      o.caminhoPadrao = nome;
      return dialogo->salvar(o);
    };
    ops.gerarPlanilha = [] { return planilhaDosRegistros(); };
    ops.escreverTexto = [](const std::string& a, const std::string& t) {
      host::arquivos::escreverTexto(a, t);
    };
    return ops;
  }
  std::shared_ptr<DialogoDeTeste> dialogo_;
};

TEST_F(ExportarPlanilhaTest, GravaOArquivoPeloDialogoComOsTextosDados) {
  const std::string destino = pendrive("registros.csv");
  dialogo_->resposta = destino;
  // A file already at the destination must be replaced, not refused.
  teste::escrever(destino, "o que havia antes");

  store::FiltroBusca filtro;
  // Upper case without the accent still matches "pão", so only that entry is written and the
  // 3000,00 income is left out.
  filtro.texto = "PAO";
  const auto r =
      exportarPlanilha({"Exportar para planilha", "Planilha"}, filtro, FormatoPlanilha::csv);

  ASSERT_EQ(r.resultado, ResultadoExportar::Tipo::ok) << r.detalhe;
  ASSERT_EQ(dialogo_->pedidos.size(), 1u);
  const auto& pedido = dialogo_->pedidos[0];
  EXPECT_EQ(pedido.titulo, "Exportar para planilha");
  ASSERT_EQ(pedido.filtros.size(), 1u);
  EXPECT_EQ(pedido.filtros[0].nome, "Planilha");
  EXPECT_EQ(pedido.filtros[0].extensoes, std::vector<std::string>{"csv"});
  // rfind from position 0 only tests that the suggested name begins with "Lareo - ".
  EXPECT_EQ(pedido.caminhoPadrao.rfind("Lareo - ", 0), 0u);
  EXPECT_EQ(teste::ler(destino),
            "\xEF\xBB\xBF"
            "Data;Tipo;Valor;Categoria;Anotação;Conta\r\n"
            "10/03/2026;Saiu;-12,50;Mercado;\"pão; leite\";\r\n");
  // Only the target remains: no temporary file stays beside it.
  EXPECT_EQ(teste::nomesEm(temp_.caminho() / "pendrive"),
            std::vector<std::string>{"registros.csv"});
}

TEST_F(ExportarPlanilhaTest, NomePadraoLevaAMarcaADataEAHoraDoInicio) {
  auto ops = operacoes();
  // A nullopt answer is a cancel: nothing is written, but the request and its suggested name are
  // still recorded.
  dialogo_->resposta = std::nullopt;
  const auto r = exportarPlanilhaCom(ops);
  EXPECT_EQ(r.resultado, ResultadoExportar::Tipo::cancelado);
  ASSERT_EQ(dialogo_->pedidos.size(), 1u);
  const auto quando = safety::dataHoraLocal(teste::instanteFixo());
  // An hhmm of "1405" becomes "14h05".
  const std::string hora = quando.hhmm.substr(0, 2) + "h" + quando.hhmm.substr(2, 2);
  // With no format set the suggestion ends in .xlsx; setting csv below changes only the extension.
  EXPECT_EQ(dialogo_->pedidos[0].caminhoPadrao, "Lareo - 2026-03-15 " + hora + ".xlsx");
  EXPECT_EQ(nomePadraoDaPlanilha("2026-12-13", "1405", FormatoPlanilha::csv),
            "Lareo - 2026-12-13 14h05.csv");
  EXPECT_TRUE(teste::nomesEm(temp_.caminho() / "pendrive").empty());
  ops.formato = FormatoPlanilha::csv;
  exportarPlanilhaCom(ops);
  ASSERT_EQ(dialogo_->pedidos.size(), 2u);
  EXPECT_EQ(dialogo_->pedidos[1].caminhoPadrao, "Lareo - 2026-03-15 " + hora + ".csv");
}

TEST_F(ExportarPlanilhaTest, DestinoDentroDaPastaDeDadosEhRecusado) {
  fs::create_directory_symlink(dados(), temp_.caminho() / "atalho");
  std::string maiusculas = dados("planilha.csv");
  // Upper case must still count as inside, so the comparison ignores letter case.
  for (char& c : maiusculas) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Each path reaches the data folder another way: the file itself, with case changed, a
  // subfolder, the folder itself, a folder link, and "..".
  for (const std::string& destino :
       {dados("planilha.csv"), maiusculas, dados("backups/auto/x.csv"), dados(),
        (temp_.caminho() / "atalho" / "planilha.csv").string(),
        (temp_.caminho() / "pendrive" / ".." / "dados" / "p.csv").string()}) {
    dialogo_->resposta = destino;
    const auto r = exportarPlanilhaCom(operacoes());
    ASSERT_EQ(r.resultado, ResultadoExportar::Tipo::erro) << destino;
    EXPECT_EQ(r.motivo, MotivoExportar::destino_dentro_da_pasta_do_app) << destino;
    EXPECT_TRUE(r.detalhe.empty());
    // The refused place must not have been created as a file.
    EXPECT_FALSE(fs::exists(destino) && fs::is_regular_file(destino)) << destino;
  }
  // A sibling whose name merely begins with the data folder's is outside.
  dialogo_->resposta = dados() + "2.csv";
  EXPECT_EQ(exportarPlanilhaCom(operacoes()).resultado, ResultadoExportar::Tipo::ok);
}

TEST_F(ExportarPlanilhaTest, CadaFalhaDaSeuMotivoENaoDeixaArquivoPelaMetade) {
  const std::string destino = pendrive("p.csv");
  struct Caso {
    const char* nome;
    std::function<void(OperacoesExportar&)> estragar;
    MotivoExportar motivo;
  } casos[] = {
      {"diálogo",
       [](OperacoesExportar& o) {
         o.escolherDestino = [](const std::string&) -> std::optional<std::string> {
           throw std::runtime_error("sem janela");
         };
       },
       MotivoExportar::falha_ao_preparar},
      {"leitura",
       [](OperacoesExportar& o) {
         o.gerarPlanilha = []() -> std::string { throw std::runtime_error("disk I/O error"); };
       },
       MotivoExportar::falha_ao_ler_registros},
      {"gravação",
       [](OperacoesExportar& o) {
         o.escreverTexto = [](const std::string&, const std::string&) {
           throw host::ErroArquivo("sem espaço");
         };
       },
       MotivoExportar::falha_ao_gravar},
  };
  // Each case breaks one operation on fresh operations. The reason must name that step, the detail
  // must carry the error text, and a warning tagged exportar-planilha must be logged.
  for (const auto& c : casos) {
    teste::CapturaAvisos avisos;
    dialogo_->resposta = destino;
    auto ops = operacoes();
    c.estragar(ops);
    const auto r = exportarPlanilhaCom(ops);
    ASSERT_EQ(r.resultado, ResultadoExportar::Tipo::erro) << c.nome;
    EXPECT_EQ(r.motivo, c.motivo) << c.nome;
    EXPECT_FALSE(r.detalhe.empty()) << c.nome;
    EXPECT_TRUE(avisos.contem("exportar-planilha")) << c.nome;
  }
  // The failures left nothing behind.
  EXPECT_TRUE(teste::nomesEm(temp_.caminho() / "pendrive").empty());
}

TEST_F(ExportarPlanilhaTest, SemHostNaoHaPastaParaComparar) {
  // Without a host there is no data folder to compare the destination with, so the export ends as
  // falha_ao_preparar.
  host::instalarHost(nullptr);
  teste::CapturaAvisos avisos;
  const auto r = exportarPlanilha({"t", "f"}, std::nullopt);
  EXPECT_EQ(r.resultado, ResultadoExportar::Tipo::erro);
  EXPECT_EQ(r.motivo, MotivoExportar::falha_ao_preparar);
}

}  // namespace
}  // namespace lareo::exportacao
