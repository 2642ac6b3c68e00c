#pragma once
// Bills' codes built by the tests with their check digits worked out the long
// way (not with the code under test): boletos, arrecadação codes and Pix
// payloads, as printed and as in their barcodes.
#include <cstdio>
#include <string>

#include "core/codigo_conta.h"

namespace lareo::teste {

inline int digitoMod10(const std::string& s) {
  // Weights 2 and 1 alternate leftwards from the last digit.
  int soma = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool dobra = (s.size() - i) % 2 == 1;
    int p = (s[i] - '0') * (dobra ? 2 : 1);
    soma += p > 9 ? p - 9 : p;
  }
  return soma % 10 == 0 ? 0 : 10 - soma % 10;
}

inline int restoMod11(const std::string& s) {
  static const int pesos[] = {2, 3, 4, 5, 6, 7, 8, 9};
  int soma = 0;
  for (std::size_t i = 0; i < s.size(); ++i) soma += (s[s.size() - 1 - i] - '0') * pesos[i % 8];
  return soma % 11;
}

inline std::string comZeros(long long v, int largura) {
  std::string s = std::to_string(v);
  return std::string(static_cast<std::size_t>(largura) - s.size(), '0') + s;
}

// A boleto's 44-digit barcode: bank, currency 9, general digit, factor,
// amount, 25 digits of the bank's own field.
inline std::string barrasBoleto(const std::string& banco, int fator, long long valor,
                                const std::string& livre, char moeda = '9') {
  const std::string sem = banco + moeda + comZeros(fator, 4) + comZeros(valor, 10) + livre;
  int dv = 11 - restoMod11(sem);
  if (dv == 0 || dv >= 10) dv = 1;
  return sem.substr(0, 4) + std::to_string(dv) + sem.substr(4);
}

// The 47-digit line, printed with dots and spaces as on the slip.
inline std::string linhaBoleto(const std::string& b) {
  std::string c1 = b.substr(0, 4) + b.substr(19, 5);
  std::string c2 = b.substr(24, 10);
  std::string c3 = b.substr(34, 10);
  c1 += std::to_string(digitoMod10(c1));
  c2 += std::to_string(digitoMod10(c2));
  c3 += std::to_string(digitoMod10(c3));
  return c1.substr(0, 5) + "." + c1.substr(5) + " " + c2.substr(0, 5) + "." + c2.substr(5) + " " +
         c3.substr(0, 5) + "." + c3.substr(5) + " " + b.substr(4, 1) + " " + b.substr(5, 14);
}

inline std::string soDigitos(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

inline int digitoArrecadacao(const std::string& s, int identificador) {
  if (identificador == 6 || identificador == 7) return digitoMod10(s);
  const int r = restoMod11(s);
  return r <= 1 ? 0 : 11 - r;
}

inline std::string barrasArrecadacao(int segmento, int identificador, long long valor,
                                     const std::string& resto29) {
  const std::string sem = "8" + std::to_string(segmento) + std::to_string(identificador) +
                          comZeros(valor, 11) + resto29;
  return sem.substr(0, 3) + std::to_string(digitoArrecadacao(sem, identificador)) + sem.substr(3);
}

inline std::string linhaArrecadacao(const std::string& b) {
  const int id = b[2] - '0';
  std::string r;
  for (int i = 0; i < 4; ++i) {
    const std::string bloco = b.substr(static_cast<std::size_t>(i) * 11, 11);
    if (i) r += ' ';
    r += bloco + "-" + std::to_string(digitoArrecadacao(bloco, id));
  }
  return r;
}

// One digit of `codigo` (counting digits only) moved on by one.
inline std::string trocarDigito(std::string codigo, int n) {
  int visto = 0;
  for (char& c : codigo) {
    if (c < '0' || c > '9') continue;
    if (visto++ == n) {
      c = static_cast<char>('0' + (c - '0' + 1) % 10);
      break;
    }
  }
  return codigo;
}

// ---- Pix ----

inline std::string campo(const std::string& id, const std::string& valor, int tamanho = -1) {
  if (tamanho < 0) {
    // Characters, not bytes.
    tamanho = 0;
    for (unsigned char c : valor)
      if ((c & 0xC0) != 0x80) ++tamanho;
  }
  return id + comZeros(tamanho, 2) + valor;
}

inline std::string fecharPix(const std::string& corpo) {
  const std::string ate = corpo + "6304";
  char crc[8];
  std::snprintf(crc, sizeof crc, "%04X", codigo::crc16(ate));
  return ate + crc;
}

inline std::string pixEstatico(const std::string& chave, const std::string& valor,
                               const std::string& nome, const std::string& cidade,
                               const std::string& txid = "***") {
  std::string c = campo("00", "01") +
                  campo("26", campo("00", "br.gov.bcb.pix") + campo("01", chave)) +
                  campo("52", "0000") + campo("53", "986");
  if (!valor.empty()) c += campo("54", valor);
  c += campo("58", "BR") + campo("59", nome) + campo("60", cidade) +
       campo("62", campo("05", txid));
  return fecharPix(c);
}

}  // namespace lareo::teste
