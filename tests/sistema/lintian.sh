#!/usr/bin/env bash
# Builds the Debian package from the build tree and runs lintian on it, pedantic tags and
# information included; fails on any error, warning or hardening tag.
# Every unit must also be compiled with fortify on: lintian sees only the calls the compiler
# could check, and a program with none would pass it without the flag.
#
#   lintian.sh CPACK CPACK-CONFIG COMPILE-COMMANDS
set -euo pipefail
export LC_ALL=C

cpack=$1
configuracao=$2
comandos=$3

command -v lintian > /dev/null || { echo "lintian não encontrado: rode scripts/setup testes" >&2; exit 1; }
temporario=$(mktemp -d)
trap 'rm -rf "$temporario"' EXIT

if ! "$cpack" -G DEB --config "$configuracao" -B "$temporario" > "$temporario/cpack" 2>&1; then
    cat "$temporario/cpack" >&2
    echo "cpack falhou" >&2
    exit 1
fi
deb=("$temporario"/apurix_*.deb)

# Lintian warns on standard error when run as root; its tags come on standard output.
status=0
lintian --pedantic --display-info --display-experimental --color never "${deb[0]}" \
    > "$temporario/tags" 2> "$temporario/erros" || status=$?
cat "$temporario/tags"
if [ "$status" -ne 0 ] && [ ! -s "$temporario/tags" ]; then
    cat "$temporario/erros" >&2
    echo "lintian terminou com status $status" >&2
    exit 1
fi

fortificado() {
    # Every compile command of the build, the program's units among them, asks for fortify.
    local total com
    total=$(grep -c '"command":' "$comandos")
    com=$(grep '"command":' "$comandos" | grep -c -- '-D_FORTIFY_SOURCE=2')
    [ "$total" -gt 0 ] && [ "$com" -eq "$total" ]
}

falhou=0
fortificado || { echo "sem -D_FORTIFY_SOURCE=2 em todas as unidades" >&2; falhou=1; }
while read -r tipo pacote etiqueta resto; do
    case "$tipo $etiqueta" in
        "E: "* | "W: "* | *" hardening-"*)
            echo "recusado: $tipo $pacote $etiqueta $resto" >&2; falhou=1 ;;
    esac
done < "$temporario/tags"
exit "$falhou"
