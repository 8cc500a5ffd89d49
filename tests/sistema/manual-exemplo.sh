#!/usr/bin/env bash
# The manual page shows a candidate file and, under EXEMPLOS, the program's whole output for it;
# runs the program on that file and compares, so that the page never shows a report the program
# does not write.
#
#   manual-exemplo.sh PROGRAM MANUAL
set -euo pipefail

programa=$1
manual=$2
temporario=$(mktemp -d)
trap 'rm -rf "$temporario"' EXIT

# The page's examples are roff: \- is a hyphen-minus, and \& only keeps a trailing blank.
texto() { sed 's/\\-/-/g; s/\\&//g'; }
# The file: the example block that starts with the header line, up to its .EE.
sed -n '/^ordem;número;/,/^\.EE/p' "$manual" | sed '$d' | texto > "$temporario/resultado.csv"
# The output: what follows the command line of EXEMPLOS, up to its .EE.
sed -n '/^\.SH EXEMPLOS/,/^\.SH/p' "$manual" |
    sed -n '/^\$ echo resultado.csv | apurix$/,/^\.EE/p' | sed '1d;$d' |
    texto > "$temporario/esperada"
[ -s "$temporario/resultado.csv" ] && [ -s "$temporario/esperada" ] ||
    { echo "o exemplo não foi achado na página" >&2; exit 1; }

(cd "$temporario" && echo resultado.csv | "$programa") > "$temporario/saida"
diff -u "$temporario/esperada" "$temporario/saida" ||
    { echo "a saída do programa (+) difere da mostrada na página (-)" >&2; exit 1; }
