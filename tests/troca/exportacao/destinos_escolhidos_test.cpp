// The places a person may name in a save dialog, met by the two procedures
// that write there: saving a copy of the data and exporting the spreadsheet
// (as a workbook or as CSV).
// Both resolve a link once and write its target, replace only a regular file
// that may be written, refuse the rest with a reason the screen turns into a
// sentence, and leave nothing of their own beside the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "safety/guardar_copia.h"
#include "safety/operacoes_teste.h"
#include "store/conexao.h"
#include "troca/exportacao/exportar_planilha.h"

namespace lareo {
namespace {

namespace fs = std::filesystem;
using safety::MotivoGuardar;
using safety::ResultadoGuardarCopia;
using exportacao::MotivoExportar;
using exportacao::ResultadoExportar;

enum class Desfecho { gravado, dentroDaPasta, naoEArquivo, somenteLeitura };

class DestinosEscolhidos : public teste::AmbienteTeste {
 protected:
  void SetUp() override {
    AmbienteTeste::SetUp();
    teste::fusoUtc();
    dialogo_ = std::make_shared<teste::DialogoDeTeste>();
    host_->dialogos = dialogo_;
    store::obterBanco()->executar(
        "INSERT INTO lancamentos (tipo, valor_centavos, data, nota, categoria_id) VALUES "
        "('saiu', 1250, '2026-03-10', 'pão', 1)");
    fs::create_directories(pendrive_);
    fs::create_directories(mesa_);
  }

  Desfecho copiar(const std::string& caminho) {
    dialogo_->resposta = caminho;
    const auto r = safety::guardarCopia();
    if (r.resultado == ResultadoGuardarCopia::Tipo::ok) return Desfecho::gravado;
    EXPECT_EQ(r.resultado, ResultadoGuardarCopia::Tipo::erro);
    EXPECT_TRUE(r.detalhe.empty()) << r.detalhe;
    switch (r.motivo.value_or(MotivoGuardar::falha_ao_preparar)) {
      case MotivoGuardar::destino_dentro_da_pasta_do_app:
        return Desfecho::dentroDaPasta;
      case MotivoGuardar::destino_nao_e_arquivo:
        return Desfecho::naoEArquivo;
      case MotivoGuardar::destino_somente_leitura:
        return Desfecho::somenteLeitura;
      default:
        ADD_FAILURE() << safety::codigo(*r.motivo) << ": " << r.detalhe;
        return Desfecho::gravado;
    }
  }

  Desfecho exportar(const std::string& caminho,
                    exportacao::FormatoPlanilha formato = exportacao::FormatoPlanilha::csv) {
    dialogo_->resposta = caminho;
    const auto r = exportacao::exportarPlanilha({"Exportar", "Planilha"}, std::nullopt, formato);
    if (r.resultado == ResultadoExportar::Tipo::ok) return Desfecho::gravado;
    EXPECT_EQ(r.resultado, ResultadoExportar::Tipo::erro);
    EXPECT_TRUE(r.detalhe.empty()) << r.detalhe;
    switch (r.motivo.value_or(MotivoExportar::falha_ao_preparar)) {
      case MotivoExportar::destino_dentro_da_pasta_do_app:
        return Desfecho::dentroDaPasta;
      case MotivoExportar::destino_nao_e_arquivo:
        return Desfecho::naoEArquivo;
      case MotivoExportar::destino_somente_leitura:
        return Desfecho::somenteLeitura;
      default:
        ADD_FAILURE() << exportacao::codigo(*r.motivo) << ": " << r.detalhe;
        return Desfecho::gravado;
    }
  }

  // Every entry of a folder with what it is: "nome" for a file, "nome/" for
  // a folder, "nome -> alvo" for a link, "nome (outro)" for the rest.
  static std::vector<std::string> retrato(const fs::path& pasta) {
    std::vector<std::string> r;
    for (const auto& nome : teste::nomesEm(pasta)) {
      const fs::path p = pasta / nome;
      const auto s = fs::symlink_status(p);
      if (fs::is_symlink(s)) {
        r.push_back(nome + " -> " + fs::read_symlink(p).string());
      } else if (fs::is_directory(s)) {
        r.push_back(nome + "/");
      } else if (fs::is_regular_file(s)) {
        r.push_back(nome);
      } else {
        r.push_back(nome + " (outro)");
      }
    }
    return r;
  }

  std::shared_ptr<teste::DialogoDeTeste> dialogo_;
  fs::path pendrive_ = temp_.caminho() / "pendrive";
  fs::path mesa_ = temp_.caminho() / "Área de trabalho";
};

TEST_F(DestinosEscolhidos, CadaLugarTemOMesmoDesfechoNaCopiaENaPlanilha) {
  struct Caso {
    const char* nome;
    // Makes the place in pendrive_/mesa_ and gives the path typed in the dialog.
    std::function<std::string(const std::string& arquivo)> preparar;
    Desfecho desfecho;
    // Where the written file must be (or the refused place stay as it was).
    std::function<fs::path(const std::string& arquivo)> alvo;
  };
  const auto noPendrive = [this](const std::string& a) { return pendrive_ / a; };
  // A valid name of 244 bytes, in letters of two bytes, so a shortened
  // temporary name must not cut one in half.
  const auto nomeLongo = [](const std::string& extensao) {
    std::string nome;
    while (nome.size() + extensao.size() + 2 <= 244) nome += "ç";
    nome.resize(244 - extensao.size(), 'x');
    return nome + extensao;
  };
  const std::vector<Caso> casos = {
      {"arquivo novo", [&](const std::string& a) { return noPendrive(a).string(); },
       Desfecho::gravado, noPendrive},
      {"arquivo que já existe",
       [&](const std::string& a) {
         teste::escrever(noPendrive(a), "antigo");
         return noPendrive(a).string();
       },
       Desfecho::gravado, noPendrive},
      {"link na área de trabalho para o pendrive",
       [&](const std::string& a) {
         teste::escrever(noPendrive(a), "antigo");
         fs::create_symlink(noPendrive(a), mesa_ / a);
         return (mesa_ / a).string();
       },
       Desfecho::gravado, noPendrive},
      {"link para um arquivo que ainda não existe",
       [&](const std::string& a) {
         fs::create_symlink(noPendrive(a), mesa_ / a);
         return (mesa_ / a).string();
       },
       Desfecho::gravado, noPendrive},
      {"link para a pasta do app",
       [&](const std::string& a) {
         fs::create_symlink(dados("app.db"), mesa_ / a);
         return (mesa_ / a).string();
       },
       Desfecho::dentroDaPasta, [&](const std::string&) { return fs::path(dados("app.db")); }},
      {"pasta",
       [&](const std::string& a) {
         fs::create_directories(noPendrive(a));
         return noPendrive(a).string();
       },
       Desfecho::naoEArquivo, noPendrive},
      {"pipe com nome",
       [&](const std::string& a) {
         EXPECT_EQ(::mkfifo(noPendrive(a).c_str(), 0600), 0);
         return noPendrive(a).string();
       },
       Desfecho::naoEArquivo, noPendrive},
      {"link para um pipe",
       [&](const std::string& a) {
         EXPECT_EQ(::mkfifo(noPendrive(a).c_str(), 0600), 0);
         fs::create_symlink(noPendrive(a), mesa_ / a);
         return (mesa_ / a).string();
       },
       Desfecho::naoEArquivo, noPendrive},
      {"arquivo protegido contra mudanças",
       [&](const std::string& a) {
         teste::escrever(noPendrive(a), "antigo");
         fs::permissions(noPendrive(a), fs::perms::owner_read | fs::perms::group_read);
         return noPendrive(a).string();
       },
       Desfecho::somenteLeitura, noPendrive},
      {"nome de 244 bytes", [&](const std::string& a) { return noPendrive(a).string(); },
       Desfecho::gravado, noPendrive},
  };

  enum class Tipo { copia, csv, xlsx };
  for (const Tipo tipo : {Tipo::copia, Tipo::csv, Tipo::xlsx}) {
    for (const auto& c : casos) {
      const std::string extensao = tipo == Tipo::copia ? ".db" : tipo == Tipo::csv ? ".csv" : ".xlsx";
      const std::string arquivo =
          std::string(c.nome) == "nome de 244 bytes" ? nomeLongo(extensao) : "Lareo" + extensao;
      SCOPED_TRACE(std::string(tipo == Tipo::copia ? "cópia: " : "planilha: ") + c.nome + " " +
                   extensao);
      const std::string escolhido = c.preparar(arquivo);
      const fs::path alvo = c.alvo(arquivo);
      const auto antes = retrato(alvo.parent_path());
      const auto antesNaMesa = retrato(mesa_);
      const auto conteudoAntes =
          fs::is_regular_file(alvo) ? teste::ler(alvo) : std::string("(nenhum)");

      const Desfecho d = tipo == Tipo::copia ? copiar(escolhido)
                         : tipo == Tipo::csv ? exportar(escolhido)
                                             : exportar(escolhido, exportacao::FormatoPlanilha::xlsx);
      EXPECT_EQ(d, c.desfecho);
      // A link stays a link, whatever happened.
      EXPECT_EQ(retrato(mesa_), antesNaMesa);
      if (d == Desfecho::gravado) {
        ASSERT_TRUE(fs::is_regular_file(alvo));
        if (tipo == Tipo::copia) {
          EXPECT_EQ(teste::contarLinhas(alvo.string(), "SELECT count(*) FROM lancamentos"), 1);
        } else if (tipo == Tipo::csv) {
          EXPECT_NE(teste::ler(alvo).find("10/03/2026;Saiu;-12,50;Mercado;pão;"),
                    std::string::npos);
        } else {
          EXPECT_EQ(teste::ler(alvo).substr(0, 4), std::string("PK\x03\x04", 4));  // a zip: the workbook
        }
        // Nothing beside it but what was there and the file itself.
        auto esperado = antes;
        if (std::find(esperado.begin(), esperado.end(), alvo.filename().string()) ==
            esperado.end())
          esperado.push_back(alvo.filename().string());
        std::sort(esperado.begin(), esperado.end());
        EXPECT_EQ(retrato(alvo.parent_path()), esperado);
      } else {
        EXPECT_EQ(retrato(alvo.parent_path()), antes);
        if (fs::is_regular_file(alvo)) {
          EXPECT_EQ(teste::ler(alvo), conteudoAntes);
        }
      }
      fs::remove_all(pendrive_);
      fs::remove_all(mesa_);
      fs::create_directories(pendrive_);
      fs::create_directories(mesa_);
    }
  }
}

// A device node is never replaced by a file, even by an administrator.
// Made in the test's folder (a null device), never the system's own.
TEST_F(DestinosEscolhidos, DispositivoNuncaEhSubstituido) {
  const fs::path dispositivo = pendrive_ / "nulo";
  if (::mknod(dispositivo.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "sem permissão para criar um dispositivo";
  const fs::path atalho = mesa_ / "Lareo.csv";
  fs::create_symlink(dispositivo, atalho);
  EXPECT_EQ(copiar(dispositivo.string()), Desfecho::naoEArquivo);
  EXPECT_EQ(exportar(dispositivo.string()), Desfecho::naoEArquivo);
  EXPECT_EQ(exportar(atalho.string()), Desfecho::naoEArquivo);
  EXPECT_EQ(exportar(atalho.string(), exportacao::FormatoPlanilha::xlsx), Desfecho::naoEArquivo);
  EXPECT_TRUE(fs::is_character_file(dispositivo));
  EXPECT_EQ(teste::nomesEm(pendrive_), std::vector<std::string>{"nulo"});
}

// An export cut short leaves a hidden full copy of the household's entries
// beside the file; the next export there removes ours, and nothing else.
TEST_F(DestinosEscolhidos, ProximaExportacaoLimpaOsTemporariosDoApp) {
  const std::vector<std::string> nossos = {".Lareo.csv.tmp-123-0-456789",
                                           ".Lareo - 2026-03-14.csv.tmp-9-1-2",
                                           ".Lareo - 2026-03-14.xlsx.tmp-9-1-2"};
  const std::vector<std::string> alheios = {".Lareo.csv.tmp-abc", ".foto.jpg.tmp-1-2-3",
                                            "notas.tmp-1-2-3", ".x.db.tmp-1-2-3"};
  for (const auto& n : nossos) teste::escrever(pendrive_ / n, "resto");
  for (const auto& n : alheios) teste::escrever(pendrive_ / n, "de outro programa");
  EXPECT_EQ(exportar((pendrive_ / "Lareo.csv").string()), Desfecho::gravado);
  auto esperados = alheios;
  esperados.push_back("Lareo.csv");
  std::sort(esperados.begin(), esperados.end());
  EXPECT_EQ(teste::nomesEm(pendrive_), esperados);
}

}  // namespace
}  // namespace lareo
