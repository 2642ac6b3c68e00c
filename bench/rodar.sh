#!/bin/sh
# Runs every benchmark built in <build>/bench (or the ones named after it),
# then prints one table of all their verdicts. Exits non-zero when a target is
# missed, when a benchmark fails, or when one judges nothing at all.
#   bench/rodar.sh build [busca_bench ...]
set -u
build=${1:?uso: bench/rodar.sh <pasta de build> [benchmark ...]}
shift

pasta=$(mktemp -d "${TMPDIR:-/tmp}/lareo-vereditos-XXXXXX")
trap 'rm -rf "$pasta"' EXIT INT TERM
resumo="$pasta/resumo"
: >"$resumo"

if [ $# -eq 0 ]; then
  set -- $(cd "$build/bench" && ls -- *_bench 2>/dev/null)
fi
if [ $# -eq 0 ]; then
  echo "nenhum benchmark em $build/bench" >&2
  exit 1
fi

tab=$(printf '\t')
for nome in "$@"; do
  programa="$build/bench/$nome"
  echo "== $nome"
  proprio="$pasta/$nome"
  : >"$proprio"
  LAREO_BENCH_VEREDITOS="$proprio" "$programa"
  codigo=$?
  if [ ! -s "$proprio" ]; then
    echo "$nome${tab}nenhum veredito${tab}uma meta julgada${tab}NÃO ATINGIDA" >>"$proprio"
  elif [ "$codigo" -ne 0 ] && ! grep -q "${tab}NÃO ATINGIDA\$" "$proprio"; then
    echo "$nome${tab}terminou com código $codigo${tab}terminar bem${tab}NÃO ATINGIDA" >>"$proprio"
  fi
  cat "$proprio" >>"$resumo"
done

# The table; widths counted in characters, not bytes (the texts have accents).
echo
echo "== resumo dos benchmarks"
awk -F '\t' '
  function largura(s,  t) { t = s; return length(s) - gsub(/[\200-\277]/, "", t) }
  function campo(s, n) { return s sprintf("%" (n - largura(s) + 2) "s", "") }
  BEGIN { c[1] = "medida"; c[2] = "valor"; c[3] = "meta"; c[4] = "veredito"
          for (i = 1; i <= 4; i++) w[i] = largura(c[i]); linhas = 1
          for (i = 1; i <= 4; i++) l[1, i] = c[i] }
  { linhas++; for (i = 1; i <= 4; i++) { l[linhas, i] = $i; if (largura($i) > w[i]) w[i] = largura($i) } }
  END { for (k = 1; k <= linhas; k++)
          print campo(l[k, 1], w[1]) campo(l[k, 2], w[2]) campo(l[k, 3], w[3]) l[k, 4] }
' "$resumo"

falhas=$(grep -c "${tab}NÃO ATINGIDA\$" "$resumo")
total=$(wc -l <"$resumo")
echo
if [ "$falhas" -gt 0 ]; then
  echo "$falhas de $total metas NÃO ATINGIDAS"
  exit 1
fi
echo "todas as $total metas atingidas"
