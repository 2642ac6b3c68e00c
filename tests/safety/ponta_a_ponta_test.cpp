// The whole path of a person's copy: saved, chosen back, scheduled, applied at
// the next start, and undone with the safety copy at the start after that.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "apoio/ambiente.h"
#include "host/arquivos.h"
#include "safety/agendamento.h"
#include "safety/guardar_copia.h"
#include "safety/operacoes_teste.h"
#include "safety/recuperacao.h"
#include "safety/rotina_inicio.h"
#include "store/conexao.h"

namespace lareo::safety {
namespace {

namespace fs = std::filesystem;

using teste::DialogoDeTeste;
using teste::nomesEm;

// Builds an instant from local calendar fields. `tm_isdst = -1` lets `mktime` decide summer time,
// so the routine's local date and hour match these arguments in any time zone.
Instante horaLocal(int ano, int mes, int dia, int hora, int minuto) {
  std::tm t{};
  t.tm_year = ano - 1900;
  t.tm_mon = mes - 1;
  t.tm_mday = dia;
  t.tm_hour = hora;
  t.tm_min = minuto;
  t.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// The host's start-up routine with the clock of the start it plays.
store::RotinaInicio rotinaAs(Instante instante) {
  // Wraps the host's sources so every `OperacoesArquivo` built, for either reading mode, reports
  // this fixed instant as `agora`. Folder names made by the start routine become predictable.
  return [instante]() -> std::optional<std::string> {
    FontesRotina fontes = fontesDoHost();
    auto base = fontes.operacoes;
    fontes.operacoes = [base, instante](LeituraTexto leitura) {
      OperacoesArquivo ops = base(leitura);
      ops.agora = [instante] { return instante; };
      return ops;
    };
    // A routine error is returned as its text; `std::nullopt` signals success to the store.
    const auto r = rotinaInicio(fontes);
    if (r.erro) return textoDoErro(*r.erro);
    return std::nullopt;
  };
}

class PontaAPontaTest : public teste::AmbienteTeste {
 protected:
  // Installs the scripted dialog and a restart counter on the host before handing the store the
  // start routine to use.
  void iniciar(store::RotinaInicio rotina) {
    host_->dialogos = dialogo_;
    host_->reiniciar = [this] { ++reinicios_; };
    store::definirRotinaInicio(std::move(rotina));
  }

  // Notes of every entry in insertion order; a null note reads as an empty string.
  std::vector<std::string> notas() {
    std::vector<std::string> r;
    for (const auto& l :
         store::obterBanco()->selecionar("SELECT nota FROM lancamentos ORDER BY id"))
      r.push_back(host::comoTexto(host::campo(l, "nota")).value_or(""));
    return r;
  }

  std::shared_ptr<DialogoDeTeste> dialogo_ = std::make_shared<DialogoDeTeste>();
  int reinicios_ = 0;
};

TEST_F(PontaAPontaTest, GuardarRecuperarEDesfazer) {
  // First start: the real routine, then the person records two entries.
  iniciar(rotinaInicioDoHost());
  auto banco = store::obterBanco();
  banco->executar(
      "INSERT INTO lancamentos (tipo, valor_centavos, data, nota, categoria_id, conta_id) VALUES "
      "('entrou', 350000, '2026-03-05', 'salário', 9, 2), ('saiu', 4590, '2026-03-06', 'feira', 1, "
      "1)");

  // Save a copy on the "USB stick".
  fs::create_directories(temp_.caminho() / "pendrive");
  const std::string copia = (temp_.caminho() / "pendrive" / "Lareo - copia.db").string();
  // The dialog answers with this path, so the copy is saved there and later chosen back from the
  // same path.
  dialogo_->resposta = copia;
  // The date is taken before and after saving, so the check holds even if the run crosses
  // midnight.
  const std::string hojeAntes = dataHoraLocal(std::chrono::system_clock::now()).dataISO;
  const auto guardada = guardarCopia();
  const std::string hojeDepois = dataHoraLocal(std::chrono::system_clock::now()).dataISO;
  ASSERT_EQ(guardada.resultado, ResultadoGuardarCopia::Tipo::ok) << guardada.detalhe;
  EXPECT_TRUE(guardada.estadoGravado);
  const auto ultima = lerUltimaCopia();
  ASSERT_TRUE(ultima);
  EXPECT_TRUE(*ultima == hojeAntes || *ultima == hojeDepois) << *ultima;

  // The data changes afterwards.
  banco->executar(
      "INSERT INTO lancamentos (tipo, valor_centavos, data, nota, categoria_id, conta_id) VALUES "
      "('saiu', 12000, '2026-03-07', 'farmácia', 4, 1)");
  // Changes the amount of "feira" from 4590 to 4000, which the restore must bring back.
  banco->executar("UPDATE lancamentos SET valor_centavos = 4000 WHERE nota = 'feira'");
  ASSERT_EQ(notas(), (std::vector<std::string>{"salário", "feira", "farmácia"}));

  // Choose that copy back: it inspects as ok and is scheduled.
  const auto pronta = prepararRecuperacao();
  ASSERT_EQ(pronta.resultado, SituacaoRecuperacao::pronta) << pronta.detalhe;
  EXPECT_EQ(pronta.classificacao, Veredito::ok);
  EXPECT_EQ(pronta.nomeEscolhido, "Lareo - copia.db");
  ASSERT_EQ(agendarRecuperacao(pronta.arquivoRelativo).resultado, SituacaoRecuperacao::ok);
  EXPECT_EQ(lerAgendamento().tipo, LeituraAgendamento::Tipo::agendada);
  // `reinicios_` reaching 1 shows `reiniciarAgora` asked the host to restart instead of swapping
  // files in place.
  ASSERT_EQ(reiniciarAgora().resultado, SituacaoRecuperacao::ok);
  EXPECT_EQ(reinicios_, 1);

  // Next start: the routine swaps the files before the database is opened.
  novaExecucao();
  // The clock is fixed at 2026-03-15 09:30, so the safety copy folder is named `2026-03-15_0930`,
  // date then hour and minute.
  iniciar(rotinaAs(horaLocal(2026, 3, 15, 9, 30)));
  // "farmácia" is gone and "feira" has its old 4590, so the chosen copy replaced the live data.
  EXPECT_EQ(notas(), (std::vector<std::string>{"salário", "feira"}));
  EXPECT_EQ(host::comoInteiro(host::campo(
                store::obterBanco()
                    ->selecionar("SELECT valor_centavos FROM lancamentos WHERE nota = 'feira'")
                    .at(0),
                "valor_centavos")),
            4590);
  const auto resultado = interpretarResultado(host::arquivos::lerTexto(dados(kArquivoResultado)));
  ASSERT_TRUE(resultado);
  EXPECT_EQ(resultado->resultado, "ok");
  EXPECT_EQ(resultado->codigo, std::nullopt);
  EXPECT_EQ(resultado->copiaSeguranca, "2026-03-15_0930");
  EXPECT_EQ(nomesEm(dados("backups/antes-de-recuperar")),
            std::vector<std::string>{"2026-03-15_0930"});
  // After a finished swap the work folder is empty and the schedule file is removed, so the next
  // start does nothing.
  EXPECT_TRUE(nomesEm(dados("trabalho")).empty());
  EXPECT_FALSE(fs::exists(dados(kArquivoAgendamento)));
  EXPECT_EQ(lerAgendamento().tipo, LeituraAgendamento::Tipo::nenhuma);

  // Undo: the safety copy goes the same way.
  const auto seguranca = buscarUltimaCopiaDeSeguranca().copia;
  ASSERT_TRUE(seguranca);
  EXPECT_EQ(seguranca->nomePasta, "2026-03-15_0930");
  // Undoing is scheduled from the safety copy's folder name, through the same inspection and
  // scheduling as a chosen file.
  const auto desfazer = prepararDesfazerTroca(seguranca->nomePasta);
  ASSERT_EQ(desfazer.resultado, SituacaoRecuperacao::pronta) << desfazer.detalhe;
  // The label shown to the person is the folder's date and time as `dd/mm/yyyy às hh:mm`.
  EXPECT_EQ(desfazer.nomeEscolhido, "15/03/2026 às 09:30");
  ASSERT_EQ(agendarRecuperacao(desfazer.arquivoRelativo).resultado, SituacaoRecuperacao::ok);
  ASSERT_EQ(reiniciarAgora().resultado, SituacaoRecuperacao::ok);

  novaExecucao();
  // A start the next day at 08:00 swaps back and sets aside the data it replaces as
  // `2026-03-16_0800`.
  iniciar(rotinaAs(horaLocal(2026, 3, 16, 8, 0)));
  // All three entries return, including "farmácia", which the first restore had removed.
  EXPECT_EQ(notas(), (std::vector<std::string>{"salário", "feira", "farmácia"}));
  const auto desfeito = interpretarResultado(host::arquivos::lerTexto(dados(kArquivoResultado)));
  ASSERT_TRUE(desfeito);
  EXPECT_EQ(desfeito->resultado, "ok");
  EXPECT_EQ(desfeito->copiaSeguranca, "2026-03-16_0800");
  // The undo can itself be undone: it put the restored data aside too.
  const auto maisNova = buscarUltimaCopiaDeSeguranca().copia;
  ASSERT_TRUE(maisNova);
  EXPECT_EQ(rotulo(maisNova->dataISO, maisNova->hhmm), "16/03/2026 às 08:00");
  EXPECT_TRUE(nomesEm(dados("trabalho")).empty());
}

}  // namespace
}  // namespace lareo::safety
