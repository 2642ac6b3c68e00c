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

// Checks that never throw, for texts read from files and the database.
// "AAAA-MM" of ASCII digits (month not checked).
bool temFormaDeMes(std::string_view texto);
// "AAAA-MM" with a month 01 to 12.
bool ehMesValido(std::string_view texto);
// "AAAA-MM-DD" of ASCII digits (date not checked).
bool temFormaDeData(std::string_view texto);
// "AAAA-MM-DD" that is a real Gregorian date.
bool ehDataReal(std::string_view texto);
// Days of a month (1 to 12) of a year.
int diasDoMes(int ano, int mes);
// year * 12 + (month - 1) of a text with the shape of a month.
int indiceDoMes(std::string_view mes);

}  // namespace lareo
