#!/usr/bin/env bash
# Configures and builds the program preset twice, one build after the other in two scratch build
# directories of different names and lengths, makes the Debian package in each, and fails unless
# the two packages are the same bytes: neither the build directory nor the time of the build may
# leak into the package, whose times come from the last commit.
#
#   reproduzivel.sh CMAKE CPACK SOURCE-DIRECTORY
set -euo pipefail
export LC_ALL=C

cmake=$1
cpack=$2
fonte=$3

temporario=$(mktemp -d)
trap 'rm -rf "$temporario"' EXIT
diretorios=("$temporario/a" "$temporario/um-diretorio-de-construcao-bem-mais-longo/b")

constroi() {
    local diretorio=$1
    (cd "$fonte" && "$cmake" --preset program -B "$diretorio" &&
        "$cmake" --build "$diretorio" &&
        "$cpack" -G DEB --config "$diretorio/CPackConfig.cmake" -B "$diretorio/pacote") \
        > "$diretorio.log" 2>&1 || { cat "$diretorio.log" >&2; echo "a construção em $diretorio falhou" >&2; return 1; }
}
mkdir -p "$(dirname "${diretorios[1]}")"
constroi "${diretorios[0]}"
# Files made in another second would carry another time, were the times not clamped.
sleep 1
constroi "${diretorios[1]}"

debs=()
for diretorio in "${diretorios[@]}"; do
    debs+=("$diretorio"/pacote/apurix_*.deb)
done
if ! cmp "${debs[0]}" "${debs[1]}"; then
    for i in 0 1; do
        mkdir "$temporario/raiz$i"
        dpkg-deb -R "${debs[i]}" "$temporario/raiz$i"
    done
    diff -r "$temporario/raiz0" "$temporario/raiz1" >&2 || true
    echo "os dois pacotes diferem" >&2
    exit 1
fi
echo "dois pacotes iguais: $(basename "${debs[0]}"), $(stat -c %s "${debs[0]}") bytes"
