#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks what it holds: exactly the program,
# its manual page, the copyright notice and the changelog, a program that runs, the version of
# the project and of the changelog, and ICU among the dependencies.
#
#   pacote.sh CPACK CPACK-CONFIG VERSION MANUAL PACKAGING-DIRECTORY EXAMPLES-DIRECTORY
set -euo pipefail
export LC_ALL=C

cpack=$1
configuracao=$2
versao=$3
manual=$4
pacote=$5
exemplos=$6

for ferramenta in dpkg-deb dpkg-shlibdeps dpkg-parsechangelog file; do
    command -v "$ferramenta" > /dev/null ||
        { echo "$ferramenta não encontrado: rode scripts/setup" >&2; exit 1; }
done

temporario=$(mktemp -d)
trap 'rm -rf "$temporario"' EXIT
falhou=0
falha() { echo "$*" >&2; falhou=1; }

if ! "$cpack" -G DEB --config "$configuracao" -B "$temporario/pacote" \
    > "$temporario/cpack" 2>&1; then
    cat "$temporario/cpack" >&2
    echo "cpack falhou" >&2
    exit 1
fi
pacotes=("$temporario"/pacote/apurix_*.deb)
if [ ${#pacotes[@]} -ne 1 ] || [ ! -f "${pacotes[0]}" ]; then
    ls -l "$temporario/pacote" >&2
    echo "esperado um único apurix_*.deb" >&2
    exit 1
fi
deb=${pacotes[0]}
[ "$(basename "$deb")" = "apurix_${versao}_$(dpkg --print-architecture).deb" ] ||
    falha "nome do pacote inesperado: $(basename "$deb")"

# Modes, owners and paths; nothing else may be installed.
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' | sort -k 3 > "$temporario/conteudo"
cat > "$temporario/esperado" <<'LISTA'
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/apurix
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/apurix/
-rw-r--r-- root/root ./usr/share/doc/apurix/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/apurix/copyright
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/apurix.1.gz
LISTA
diff -u "$temporario/esperado" "$temporario/conteudo" ||
    falha "o conteúdo (+) difere do esperado (-)"

campo() { dpkg-deb -f "$deb" "$1"; }
[ "$(campo Package)" = apurix ] || falha "Package: $(campo Package)"
[ "$(campo Version)" = "$versao" ] || falha "Version: $(campo Version), esperada $versao"
entrada=$(dpkg-parsechangelog -l "$pacote/changelog" -S Version)
[ "$entrada" = "$versao" ] ||
    falha "a última entrada de pacote/changelog é $entrada, não $versao"
[[ "$(campo Depends)" =~ (^|[ ,])libicu72([ ,]|$) ]] ||
    falha "Depends sem libicu72: $(campo Depends)"

mkdir "$temporario/raiz"
dpkg-deb -x "$deb" "$temporario/raiz"
gzip -dc "$temporario/raiz/usr/share/man/man1/apurix.1.gz" | cmp - "$manual" ||
    falha "a página de manual do pacote não é man/apurix.1"
cmp "$temporario/raiz/usr/share/doc/apurix/copyright" "$pacote/copyright" ||
    falha "o copyright do pacote não é pacote/copyright"
gzip -dc "$temporario/raiz/usr/share/doc/apurix/changelog.gz" | cmp - "$pacote/changelog" ||
    falha "o changelog do pacote não é pacote/changelog"

# The packaged program, stripped, still answers the example with its report.
exemplo=camara-municipal-sao-bento-das-aguas
(cd "$exemplos" && echo "$exemplo.csv" | "$temporario/raiz/usr/bin/apurix") > "$temporario/saida" ||
    falha "o programa do pacote terminou com erro"
cmp "$exemplos/$exemplo.saida.txt" "$temporario/saida" ||
    falha "o programa do pacote não dá o relatório do exemplo"
exit "$falhou"
