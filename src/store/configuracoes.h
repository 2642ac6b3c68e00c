#pragma once
// The settings kept in the key/value table configuracoes: the theme, the
// welcome flag and the expected monthly income. A stored value that cannot be
// read as its type reads as the setting's default.
#include <optional>
#include <string>
#include <string_view>

#include "core/dinheiro.h"

namespace lareo::store {

// The value of a key, or nothing when it has no row. Database errors propagate.
std::optional<std::string> lerConfiguracao(const std::string& chave);
// Upsert: one row per key, atualizado_em moved on every write.
void gravarConfiguracao(const std::string& chave, const std::string& valor);

// Nothing when unset or not plain decimal digits of a safe integer.
std::optional<Centavos> lerRendaEsperada();
// Throws ErroRegra unless the value is a safe, non-negative whole number.
void gravarRendaEsperada(double centavos);
void gravarRendaEsperada(Centavos centavos);

bool lerBoasVindasVistas();
void marcarBoasVindasVistas();

// "automatico", "claro" or "escuro".
std::string lerTema();
void gravarTema(std::string_view tema);
std::string normalizarTema(std::optional<std::string_view> tema);
// "claro" or "escuro": automatico follows the computer.
std::string temaEfetivo(std::string_view preferencia, bool computadorEscuro);

}  // namespace lareo::store
