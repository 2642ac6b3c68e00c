/*
 * Holds the bills screen's texts as plain C++ values for the form and list logic, apart from Qt.
 * The fixed texts are inline constexpr std::string_view over literals, so every file that includes
 * this header shares one definition. The few texts that take values are inline functions that
 * build a std::string by concatenation. cancelar, salvar and salvo exist only here, with no
 * matching property in TextosContas.
 */
#pragma once
// Texts of the bills screen and of its three forms.
#include <cstdint>
#include <string>
#include <string_view>

namespace lareo::ui::textos::contas {

// Bills screen.
inline constexpr std::string_view titulo = "Contas do mês";
// Shown when the list fails to load, next to the tentarDeNovo button text.
inline constexpr std::string_view erroCarregar = "Não deu para abrir as contas. Tente de novo.";
inline constexpr std::string_view tentarDeNovo = "Tentar de novo";
inline constexpr std::string_view jaPago = "Já pago";
inline constexpr std::string_view faltaPagar = "Falta pagar";
inline constexpr std::string_view resumoRotulo = "Já pago / Falta pagar";
inline constexpr std::string_view nenhumaNoMes = "Nenhuma conta neste mês. Toque num botão abaixo para cadastrar.";
// The check mark is part of the literal, so no icon is needed beside it.
inline constexpr std::string_view pago = "✓ Pago";
inline constexpr std::string_view paguei = "Paguei";
inline constexpr std::string_view apagar = "Apagar";
// Shared button text for the confirmation dialogs.
inline constexpr std::string_view cancelar = "Cancelar";
inline constexpr std::string_view novaContaFixa = "Nova conta fixa";
inline constexpr std::string_view novaCompraParcelada = "Nova compra parcelada";
inline constexpr std::string_view proximosMeses = "Nos próximos meses";
inline constexpr std::string_view nenhumaConta = "Nenhuma conta";
// Title of the confirmation for stopping a fixed bill. pararTexto explains that past payments
// stay.
inline constexpr std::string_view pararTitulo = "Parar de contar esta conta?";
inline constexpr std::string_view pararTexto = "Os pagamentos já registrados continuam em Registros.";
inline constexpr std::string_view apagarCompraTitulo = "Apagar esta compra parcelada?";
inline constexpr std::string_view apagarCompraTexto = "As parcelas que faltam saem da lista.";
inline constexpr std::string_view apagado = "Apagado.";
inline constexpr std::string_view erroApagar = "Não deu para apagar. Tente de novo.";
// The day is inserted as given; linha in contas_logica.cpp decides whether it is padded.
inline std::string venceDia(std::string_view dia) { return "vence dia " + std::string(dia); }
inline std::string dividaVenceDia(std::string_view dia) { return "Dívida · vence dia " + std::string(dia); }
// Numbers are written with std::to_string and no padding: 3, 10 and "05" give "parcela 3 de 10 ·
// vence dia 05".
inline std::string parcelaVenceDia(std::int64_t numero, std::int64_t total, std::string_view dia) {
  return "parcela " + std::to_string(numero) + " de " + std::to_string(total) + " · vence dia " + std::string(dia);
}
// Joins the name and the due line with " · " for the payment form's subtitle.
inline std::string nomeEParcela(std::string_view nome, std::string_view linha) {
  return std::string(nome) + " · " + std::string(linha);
}

// Forms.
inline constexpr std::string_view nomeDaConta = "Nome da conta";
inline constexpr std::string_view nomeDaContaExemplo = "Ex.: Luz, aluguel";
inline constexpr std::string_view quantoCostuma = "Quanto costuma ser?";
inline constexpr std::string_view exemploValor150 = "Ex.: 150,00";
inline constexpr std::string_view venceTodoDia = "Vence todo dia";
// Hint for the day field, matching the 1–31 range that numeroDigitado enforces for fixed bills.
inline constexpr std::string_view umA31 = "1 a 31";
inline constexpr std::string_view ajudaDia = "Se o mês não tiver esse dia, vale o último dia do mês.";
inline constexpr std::string_view oQueFoiComprado = "O que foi comprado?";
inline constexpr std::string_view oQueFoiCompradoExemplo = "Ex.: Celular, geladeira";
inline constexpr std::string_view valorDaParcela = "Valor de cada parcela";
inline constexpr std::string_view exemploValor300 = "Ex.: 300,00";
inline constexpr std::string_view quantasParcelas = "Quantas parcelas ainda faltam?";
// Hint for the quantity field, matching the 1–120 range enforced in checarCompraParcelada.
inline constexpr std::string_view umA120 = "1 a 120";
inline constexpr std::string_view quandoVence = "Quando vence a próxima?";
inline constexpr std::string_view quantoPagou = "Quanto você pagou?";
inline constexpr std::string_view quandoPagou = "Quando pagou?";
inline constexpr std::string_view erroNomeConta = "Escreva o nome da conta.";
// Used for empty, unparsable and zero amounts alike, since valorPositivo does not tell them apart.
inline constexpr std::string_view erroValor = "Digite um valor maior que zero.";
inline constexpr std::string_view erroDia = "Escolha um dia de 1 a 31.";
// erroTipo covers a missing category choice. erroCategorias is used when the caller flags a
// category problem of its own.
inline constexpr std::string_view erroTipo = "Escolha um tipo.";
inline constexpr std::string_view erroCategorias = "Escolha com o quê foi o gasto.";
inline constexpr std::string_view erroDescricao = "Escreva o que foi comprado.";
inline constexpr std::string_view erroQuantidade = "Escolha um número de 1 a 120.";
inline constexpr std::string_view erroData = "Escolha uma data válida.";
inline constexpr std::string_view salvar = "Salvar";
inline constexpr std::string_view salvo = "Salvo!";
inline constexpr std::string_view erroSalvar = "Não deu para salvar. Tente de novo.";
inline constexpr std::string_view jaFoiPaga = "Essa conta já foi paga.";
// Appends the detail after a space and "Detalhe: ". An empty detail still leaves the label at the
// end.
inline std::string erroSalvarComDetalhe(std::string_view detalhe) {
  return std::string(erroSalvar) + " Detalhe: " + std::string(detalhe);
}

}  // namespace lareo::ui::textos::contas
