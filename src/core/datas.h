#pragma once
// Date texts "AAAA-MM-DD" and month texts "AAAA-MM", checked and stepped.
#include <string>
#include <string_view>

namespace lareo {

std::string dataDeHoje();  // local date of the computer's clock
void validarData(std::string_view data);
int diasNoMes(std::string_view data);
int diasRestantesNoMes(std::string_view data);
std::string mesDaData(std::string_view data);
std::string somarMeses(std::string_view mes, int n);
int compararMeses(std::string_view a, std::string_view b);
std::string dataCompleta(std::string_view data);

}  // namespace lareo
